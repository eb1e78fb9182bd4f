# chess3d for the browser: chess3d.js + chess3d.wasm + chess3d.data (the fonts, at the paths the
# renderer reads on the desktop) next to the page index.html (from web/), all in the site folder
# of the build (build/web/site/), which is everything a server publishes.
set(CHESS3D_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(CHESS3D_SITE_DIR ${CMAKE_BINARY_DIR}/site)
add_executable(chess3d ${CMAKE_CURRENT_LIST_DIR}/WebMain.cpp)
target_link_libraries(chess3d PRIVATE chess3d_host_window chess3d_scenes)
set_target_properties(chess3d PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CHESS3D_SITE_DIR})
target_link_options(chess3d PRIVATE
  -sUSE_GLFW=3
  -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=ccall
  "SHELL:--preload-file ${CHESS3D_FONT_DIR}/DejaVuSans.ttf@${CHESS3D_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CHESS3D_FONT_DIR}/DejaVuSans-Bold.ttf@${CHESS3D_FONT_DIR}/DejaVuSans-Bold.ttf")
configure_file(${CMAKE_CURRENT_LIST_DIR}/web/index.html ${CHESS3D_SITE_DIR}/index.html COPYONLY)
