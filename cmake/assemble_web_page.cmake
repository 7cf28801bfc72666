# Makes a web page from the page's template: its script inline, and the program's loader.
#   cmake -DTEMPLATE=page.html -DPAGE_SCRIPT=page.js -DOUTPUT=index.html
#         (-DLOADER_SCRIPT=quillomat.js | -DLOADER_FILE=quillomat.js [-DPRELOAD=quillomat.wasm]) -P this file
# LOADER_SCRIPT puts the loader inside the page (one file that needs nothing beside it); LOADER_FILE names the
# loader the page fetches beside it, and PRELOAD a file the page starts fetching as it arrives.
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
  set(program_loader "<script>\n${loader}\n</script>")
elseif(DEFINED LOADER_FILE)
  set(program_loader "")
  if(DEFINED PRELOAD)
    set(program_loader "<link rel=\"preload\" href=\"${PRELOAD}\" as=\"fetch\" crossorigin>\n")
  endif()
  string(APPEND program_loader "<script src=\"${LOADER_FILE}\" defer></script>")
else()
  message(FATAL_ERROR "assemble_web_page: neither LOADER_SCRIPT nor LOADER_FILE is set")
endif()

file(READ ${TEMPLATE} page)
string(REPLACE "@page_script@" "${page_script}" page "${page}")
string(REPLACE "@program_loader@" "${program_loader}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
