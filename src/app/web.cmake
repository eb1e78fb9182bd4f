# chess3d for the browser: chess3d.js + chess3d.wasm + chess3d.data (the fonts, at the paths the
# renderer reads on the desktop) next to the page index.html, its manifest and its icons (from
# web/), all in the site folder of the build (build/web/site/), which is everything a server
# publishes.
#
# The fonts are cut down at build time (fonttools' pyftsubset) to Latin-1 and the few other
# characters the game draws, which makes them a small part of the first download.
find_program(CHESS3D_PYFTSUBSET pyftsubset REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CHESS3D_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(CHESS3D_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(CHESS3D_SUBSET_DIR ${CMAKE_BINARY_DIR}/font-subset)
# Printable ASCII and Latin-1, dashes, quotes, the ellipsis, the bullet, arrows, the geometric
# shapes (the fold and unfold marks) and the chess symbols.
set(CHESS3D_FONT_UNICODES "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+2190-2195,U+2212,U+25A0-25FF,U+2654-265F,U+FFFD")

set(CHESS3D_SUBSET_FONTS)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(subset ${CHESS3D_SUBSET_DIR}/${font}.ttf)
  add_custom_command(OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CHESS3D_SUBSET_DIR}
    COMMAND ${CHESS3D_PYFTSUBSET} ${CHESS3D_FONT_DIR}/${font}.ttf
            --unicodes=${CHESS3D_FONT_UNICODES} --layout-features=kern,liga
            --no-hinting --desubroutinize --output-file=${subset}
    DEPENDS ${CHESS3D_FONT_DIR}/${font}.ttf
    COMMENT "Font subset ${font}.ttf"
    VERBATIM)
  list(APPEND CHESS3D_SUBSET_FONTS ${subset})
endforeach()

set(CHESS3D_ICONS ${CHESS3D_SITE_DIR}/icon-192.png ${CHESS3D_SITE_DIR}/icon-512.png)
add_custom_command(OUTPUT ${CHESS3D_ICONS}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/web/make-icons.py ${CHESS3D_SITE_DIR}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/web/make-icons.py
  COMMENT "Icons of the web app"
  VERBATIM)
add_custom_target(chess3d_site_files DEPENDS ${CHESS3D_SUBSET_FONTS} ${CHESS3D_ICONS})

add_executable(chess3d ${CMAKE_CURRENT_LIST_DIR}/WebMain.cpp)
target_link_libraries(chess3d PRIVATE chess3d_host_window chess3d_scenes chess3d_app)
add_dependencies(chess3d chess3d_site_files)
set_target_properties(chess3d PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CHESS3D_SITE_DIR}
  LINK_DEPENDS "${CHESS3D_SUBSET_FONTS};${CMAKE_CURRENT_LIST_DIR}/web/fs-fixes.js")
target_link_options(chess3d PRIVATE
  -sUSE_GLFW=3
  -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/web/fs-fixes.js"
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,addRunDependency,removeRunDependency,UTF8ToString
  "SHELL:--preload-file ${CHESS3D_SUBSET_DIR}/DejaVuSans.ttf@${CHESS3D_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${CHESS3D_SUBSET_DIR}/DejaVuSans-Bold.ttf@${CHESS3D_FONT_DIR}/DejaVuSans-Bold.ttf")
foreach(file index.html manifest.webmanifest)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/web/${file} ${CHESS3D_SITE_DIR}/${file} COPYONLY)
endforeach()
