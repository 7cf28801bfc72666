# Makes a web page from the page's template: its script inline, frame 0 inside it, and the program's loader.
#   cmake -DTEMPLATE=page.html -DPAGE_SCRIPT=page.js -DFIRST_FRAME=frame00.jpg -DOUTPUT=index.html
#         (-DLOADER_SCRIPT=quillomat.js | -DLOADER_FILE=quillomat.js -DPROGRAM_FILE=quillomat.wasm) -P this file
# LOADER_SCRIPT puts the loader, with the program inside it, last in the page's body, so that the page is
# shown before it runs: one file that needs nothing beside it. LOADER_FILE and PROGRAM_FILE name the loader
# and the program the page fetches from beside it, as the page script's data-loader and data-program. Frame 0 goes into the page as a data: URL, so that the page
# shows it as soon as it is there.
cmake_minimum_required(VERSION 3.16)

foreach(required IN ITEMS TEMPLATE PAGE_SCRIPT FIRST_FRAME OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "assemble_web_page: ${required} is not set")
  endif()
endforeach()

# Text inside a <script> element ends at the first "</script": a script that holds one in a string keeps
# its meaning with the slash escaped.
function(read_script path out)
  file(READ ${path} text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The file's bytes in base64 (RFC 4648, padded), as a data: URL holds them.
function(read_base64 path out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" hex_length)
  set(text "")
  set(at 0)
  while(at LESS hex_length)
    # Three bytes (six hex digits) make four characters; a last group of one or two bytes is padded.
    string(SUBSTRING "${hex}" ${at} 6 group)
    string(LENGTH "${group}" group_length)
    math(EXPR characters "${group_length} / 2 + 1")
    while(group_length LESS 6)
      string(APPEND group "0")
      math(EXPR group_length "${group_length} + 1")
    endwhile()
    math(EXPR bits "0x${group}")
    foreach(shift IN ITEMS 18 12 6 0)
      if(characters GREATER 0)
        math(EXPR index "(${bits} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 character)
        string(APPEND text "${character}")
        math(EXPR characters "${characters} - 1")
      else()
        string(APPEND text "=")
      endif()
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_script(${PAGE_SCRIPT} page_script)
# The comments of the page's script and style are for their readers here, not for every visitor's download:
# the script's comment lines and the comments at the ends of its lines (it has no "//" in a string), the
# style's comments, and the indentation and blank lines of both and of the page (none of its text is
# preformatted across lines).
string(REGEX REPLACE "^[ \t]*//[^\n]*\n" "" page_script "${page_script}")
string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" page_script "${page_script}")
string(REGEX REPLACE " +//[^\n]*" "" page_script "${page_script}")
string(REGEX REPLACE "\n[ \t\n]+" "\n" page_script "${page_script}")
read_base64(${FIRST_FRAME} first_frame)
if(DEFINED LOADER_SCRIPT)
  read_script(${LOADER_SCRIPT} loader)
  set(program_loader "<script id=\"loader\">\n${loader}\n</script>")
  set(page_script_attributes "")
elseif(DEFINED LOADER_FILE AND DEFINED PROGRAM_FILE)
  set(program_loader "")
  set(page_script_attributes " data-program=\"${PROGRAM_FILE}\" data-loader=\"${LOADER_FILE}\"")
else()
  message(FATAL_ERROR "assemble_web_page: set LOADER_SCRIPT, or LOADER_FILE and PROGRAM_FILE")
endif()

file(READ ${TEMPLATE} page)
string(REGEX REPLACE "\n? */\\*[^*]*\\*+([^/*][^*]*\\*+)*/" "" page "${page}")
string(REGEX REPLACE "\n[ \t\n]+" "\n" page "${page}")
# The loader last: it is by far the largest, and the program inside it may hold "@" signs.
foreach(name IN ITEMS page_script_attributes first_frame page_script program_loader)
  string(REPLACE "@${name}@" "${${name}}" page "${page}")
endforeach()
file(WRITE ${OUTPUT} "${page}")
