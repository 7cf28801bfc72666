# The web page around the program, in its two forms (app/CMakeLists.txt says what each holds): the program
# compressed, the page's script and style minified by esbuild, and the pages assembled from the template by
# assemble_web_page.cmake, which parses the page's script as it stands in the page.
find_program(QUILLOMAT_GZIP gzip REQUIRED)
find_program(QUILLOMAT_ESBUILD esbuild REQUIRED)
find_program(QUILLOMAT_PAGE_NODE node REQUIRED)

set(page_dir ${PROJECT_SOURCE_DIR}/presentation/web/page)
set(page_template ${page_dir}/page.html)
set(first_frame ${PROJECT_SOURCE_DIR}/assets/frames/frame00.jpg)
set(assemble ${PROJECT_SOURCE_DIR}/cmake/assemble_web_page.cmake)
set(loader ${PROJECT_BINARY_DIR}/quillomat.js)
set(plain_program ${PROJECT_BINARY_DIR}/quillomat.wasm)
set(program ${PROJECT_BINARY_DIR}/quillomat.wasm-gzip)

# gzip -9 as DecompressionStream('gzip') takes it; -n: no name or time in it, so a build gives the same bytes.
add_custom_command(
  OUTPUT ${program}
  COMMAND sh -c "\"$1\" -9 -n -c \"$2\" > \"$3\"" sh ${QUILLOMAT_GZIP} ${plain_program} ${program}
  DEPENDS quillomat
  COMMENT "Compressing quillomat.wasm into quillomat.wasm-gzip"
  VERBATIM)

set(minified_dir ${CMAKE_CURRENT_BINARY_DIR}/page)
foreach(part IN ITEMS js css)
  add_custom_command(
    OUTPUT ${minified_dir}/page.${part}
    COMMAND ${QUILLOMAT_ESBUILD} --minify --log-level=warning ${page_dir}/page.${part}
            --outfile=${minified_dir}/page.${part}
    DEPENDS ${page_dir}/page.${part}
    COMMENT "Minifying page.${part}"
    VERBATIM)
endforeach()

set(page_inputs ${page_template} ${minified_dir}/page.js ${minified_dir}/page.css ${first_frame} ${assemble}
                ${program} quillomat)
foreach(form IN ITEMS hosted one-file)
  if(form STREQUAL "hosted")
    set(page ${PROJECT_BINARY_DIR}/index.html)
  else()
    set(page ${PROJECT_BINARY_DIR}/quillomat.html)
  endif()
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${page_template} -DPAGE_SCRIPT=${minified_dir}/page.js
            -DPAGE_STYLE=${minified_dir}/page.css -DFIRST_FRAME=${first_frame} -DCAPTION=${QUILLOMAT_CAPTION}
            -DLOADER=${loader} -DPROGRAM=${program} -DPLAIN_PROGRAM=${plain_program} -DFORM=${form}
            -DNODE=${QUILLOMAT_PAGE_NODE} -DOUTPUT=${page} -P ${assemble}
    DEPENDS ${page_inputs}
    COMMENT "Making ${page} (${form})"
    VERBATIM)
  list(APPEND pages ${page})
endforeach()
add_custom_target(quillomat_pages ALL DEPENDS ${pages})
