# Makes a web page from the page's template: its script inline, and the program's loader.
#   cmake -DTEMPLATE=page.html -DPAGE_SCRIPT=page.js -DOUTPUT=index.html
#         (-DLOADER_SCRIPT=quillomat.js | -DLOADER_FILE=quillomat.js -DPROGRAM_FILE=quillomat.wasm) -P this file
# LOADER_SCRIPT puts the loader, with the program inside it, in the page: one file that needs nothing beside
# it. LOADER_FILE and PROGRAM_FILE name the loader and the program the page fetches from beside it. The page's
# script finds the loader as the element "loader", and the program's file, where there is one, in its
# data-program.
cmake_minimum_required(VERSION 3.16)

foreach(required IN ITEMS TEMPLATE PAGE_SCRIPT OUTPUT)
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

read_script(${PAGE_SCRIPT} page_script)
if(DEFINED LOADER_SCRIPT)
  read_script(${LOADER_SCRIPT} loader)
  set(program_loader "<script id=\"loader\">\n${loader}\n</script>")
elseif(DEFINED LOADER_FILE AND DEFINED PROGRAM_FILE)
  set(program_loader "<script id=\"loader\" src=\"${LOADER_FILE}\" data-program=\"${PROGRAM_FILE}\" defer></script>")
else()
  message(FATAL_ERROR "assemble_web_page: set LOADER_SCRIPT, or LOADER_FILE and PROGRAM_FILE")
endif()

file(READ ${TEMPLATE} page)
string(REPLACE "@page_script@" "${page_script}" page "${page}")
string(REPLACE "@program_loader@" "${program_loader}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
