# The browser's program (included by src/CMakeLists.txt in an Emscripten build): `sploof` is the
# page's (sploof.js, sploof.wasm, sploof.data with the assets and the font, beside index.html);
# `sploof-node` is the same program for Node.js, on the machine's own files (NODERAWFS), for
# headless runs checked against the native build.
set(WEB_PAGE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/backend/web/page)
# The link keeps the audio context's resumption at the first touch and the dynamic calls SDL
# makes from JavaScript (page/library_functions.json): without them the page stays black. The
# network client's fetch (fetch_transport.cpp) keeps nothing in IndexedDB.
set(WEB_COMMON_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_PAGE_DIR}/library_functions.json -sFETCH=1 -sFETCH_SUPPORT_INDEXEDDB=0)

target_link_options(sploof PRIVATE ${WEB_COMMON_LINK_OPTIONS} -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--pre-js ${WEB_PAGE_DIR}/sploof_pre.js"
  "SHELL:--preload-file ${SPLOOF_ASSET_DIR}@/assets" "SHELL:--exclude-file '*.py'"
  "SHELL:--preload-file ${SPLOOF_WEB_FONT}@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set_property(TARGET sploof APPEND PROPERTY LINK_DEPENDS ${WEB_PAGE_DIR}/sploof_pre.js)
add_custom_command(TARGET sploof POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_PAGE_DIR}/index.html $<TARGET_FILE_DIR:sploof>/index.html)

add_executable(sploof-node app/main.cpp)
target_link_libraries(sploof-node PRIVATE sploof_app)
target_link_options(sploof-node PRIVATE ${WEB_COMMON_LINK_OPTIONS} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set_target_properties(sploof PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
set_target_properties(sploof-node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
