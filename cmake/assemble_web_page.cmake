# Makes a web page from the page's template: its script and style inline, frame 0 inside it, and the way to the
# program. The script and the style are given as visitors download them (minified by the build), and the script
# is parsed by Node.js (NODE) as it stands in the page: a page whose script would not run is not made.
#   cmake -DTEMPLATE=page.html -DPAGE_SCRIPT=page.js -DPAGE_STYLE=page.css -DFIRST_FRAME=frame00.jpg -DCAPTION=TEXT
#         -DLOADER=quillomat.js -DPROGRAM=quillomat.wasm-gzip -DPLAIN_PROGRAM=quillomat.wasm
#         -DFORM=hosted|one-file -DNODE=node -DOUTPUT=page.html -P this file
# hosted: the page names the loader, the compressed program and the plain one, which lie beside it, in its
# script's data attributes. one-file: the compressed program (in base64) and the loader go last in the page's
# body, so that the page is shown before they are read: one file that needs nothing beside it. Either way the
# page holds the two programs' sizes, for its progress bar, and frame 0 as a data: URL, so that it shows it as
# soon as it is there. The caption fills the page's <title> and heading.
cmake_minimum_required(VERSION 3.16)

foreach(required IN ITEMS TEMPLATE PAGE_SCRIPT PAGE_STYLE FIRST_FRAME NODE CAPTION LOADER PROGRAM PLAIN_PROGRAM FORM OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "assemble_web_page: ${required} is not set")
  endif()
endforeach()

find_program(BASE64 base64 REQUIRED)

# Text inside a <script> element ends at the first "</script": a script that holds one in a string keeps
# its meaning with the slash escaped.
function(read_script path out)
  file(READ ${path} text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The file's bytes in base64 (RFC 4648, padded, on one line), as a data: URL holds them.
function(read_base64 path out)
  execute_process(COMMAND ${BASE64} -w0 ${path} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "assemble_web_page: base64 could not read ${path}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as it stands in HTML's text and attributes.
function(html_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_script(${PAGE_SCRIPT} page_script)
file(READ ${PAGE_STYLE} page_style)
string(STRIP "${page_style}" page_style)
# The script as it stands in the page, parsed (not run) by Node.js.
set(script_check ${OUTPUT}.script.js)
file(WRITE ${script_check} "${page_script}")
execute_process(COMMAND ${NODE} --check ${script_check} RESULT_VARIABLE broken ERROR_VARIABLE why)
file(REMOVE ${script_check})
if(broken)
  message(FATAL_ERROR "assemble_web_page: the page's script would not run in ${OUTPUT}:\n${why}")
endif()
read_base64(${FIRST_FRAME} first_frame)
html_text("${CAPTION}" caption)
file(SIZE ${PROGRAM} program_size)
file(SIZE ${PLAIN_PROGRAM} plain_program_size)
set(page_script_attributes " data-program-size=\"${program_size}\" data-plain-program-size=\"${plain_program_size}\"")
if(FORM STREQUAL "hosted")
  get_filename_component(loader_name ${LOADER} NAME)
  get_filename_component(program_name ${PROGRAM} NAME)
  get_filename_component(plain_program_name ${PLAIN_PROGRAM} NAME)
  string(APPEND page_script_attributes
    " data-loader=\"${loader_name}\" data-program=\"${program_name}\" data-plain-program=\"${plain_program_name}\"")
  set(program_loader "")
elseif(FORM STREQUAL "one-file")
  read_base64(${PROGRAM} program)
  read_script(${LOADER} loader)
  set(program_loader
    "<script id=\"program\" type=\"application/octet-stream\">${program}</script>\n<script id=\"loader\">\n${loader}\n</script>")
else()
  message(FATAL_ERROR "assemble_web_page: FORM is hosted or one-file, not ${FORM}")
endif()

file(READ ${TEMPLATE} page)
# The loader last: it is by far the largest, and it may hold "@" signs.
foreach(name IN ITEMS caption page_style page_script_attributes first_frame page_script program_loader)
  string(REPLACE "@${name}@" "${${name}}" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
