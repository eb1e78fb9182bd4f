# chess3d for the browser: chess3d.js + chess3d.wasm + chess3d.data (the fonts, at the paths the
# renderer reads on the desktop) next to the page index.html, its manifest and its icons (from
# web/), all in the site folder of the build (build/web/site/), which is everything a server
# publishes.
#
# The fonts are cut down at build time (fonttools' pyftsubset) to the characters the game draws,
# which makes them a small part of the first download. Of their tables only what the renderer's
# stb_truetype reads is kept (outlines, metrics, the character map, kerning), not the formula
# layout (MATH, which would keep glyphs of its own), substitutions or glyph classes. After the
# link, terser shrinks the script, and make-worker.py writes the service worker (sw.js) for
# whatever the site folder then holds, with each file's hash, so the list it keeps offline
# follows the build; terser then shrinks the worker too. Last, zopfli writes a gzip copy
# (NAME.gz) of each file that compresses, some 5% smaller than gzip -9 makes it, for a server
# to send as it is to whoever accepts gzip (tools/web-test/serve.mjs does, as nginx's
# gzip_static does).
find_program(CHESS3D_PYFTSUBSET pyftsubset REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CHESS3D_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(CHESS3D_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(CHESS3D_SUBSET_DIR ${CMAKE_BINARY_DIR}/font-subset)
# Printable ASCII; the plus-minus, middle dot and multiplication signs, the en and em dashes,
# the ellipsis and the minus; the fold and unfold marks (small triangles); the replacement
# character; and in the regular face, which writes the move list, the chess figurines. A label
# with anything else would show the font's empty box.
set(CHESS3D_FONT_COMMON "U+0020-007E,U+00B1,U+00B7,U+00D7,U+2013,U+2014,U+2026,U+2212,U+25B4,U+25BE,U+FFFD")
set(CHESS3D_FONT_UNICODES_DejaVuSans "${CHESS3D_FONT_COMMON},U+2654-265F")
set(CHESS3D_FONT_UNICODES_DejaVuSans-Bold "${CHESS3D_FONT_COMMON}")

set(CHESS3D_SUBSET_FONTS)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(subset ${CHESS3D_SUBSET_DIR}/${font}.ttf)
  add_custom_command(OUTPUT ${subset}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CHESS3D_SUBSET_DIR}
    COMMAND ${CHESS3D_PYFTSUBSET} ${CHESS3D_FONT_DIR}/${font}.ttf
            --unicodes=${CHESS3D_FONT_UNICODES_${font}} --layout-features=kern
            --drop-tables+=MATH,GSUB,GDEF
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
# The fonts go to the page in one data file, to be read at the paths the renderer reads them
# from on the desktop (web/data-files.js writes them there before main).
set(CHESS3D_DATA ${CHESS3D_SITE_DIR}/chess3d.data)
add_custom_command(OUTPUT ${CHESS3D_DATA}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/web/make-data.py ${CHESS3D_DATA}
          ${CHESS3D_SUBSET_DIR}/DejaVuSans.ttf@${CHESS3D_FONT_DIR}/DejaVuSans.ttf
          ${CHESS3D_SUBSET_DIR}/DejaVuSans-Bold.ttf@${CHESS3D_FONT_DIR}/DejaVuSans-Bold.ttf
  DEPENDS ${CHESS3D_SUBSET_FONTS} ${CMAKE_CURRENT_LIST_DIR}/web/make-data.py
  COMMENT "Data file of the web app"
  VERBATIM)
add_custom_target(chess3d_site_files DEPENDS ${CHESS3D_DATA} ${CHESS3D_ICONS})

add_executable(chess3d ${CMAKE_CURRENT_LIST_DIR}/WebMain.cpp)
target_link_libraries(chess3d PRIVATE chess3d_host_window chess3d_scenes chess3d_app)
add_dependencies(chess3d chess3d_site_files)
set(CHESS3D_PAGE_FILES
  ${CMAKE_CURRENT_LIST_DIR}/web/index.html
  ${CMAKE_CURRENT_LIST_DIR}/web/manifest.webmanifest
  ${CMAKE_CURRENT_LIST_DIR}/web/sw.js
  ${CMAKE_CURRENT_LIST_DIR}/web/make-worker.py
  ${CMAKE_CURRENT_LIST_DIR}/web/minify.cjs)
set_target_properties(chess3d PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CHESS3D_SITE_DIR}
  LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/web/fs-fixes.js;${CMAKE_CURRENT_LIST_DIR}/web/data-files.js;${CHESS3D_PAGE_FILES}")
# The runtime carries only what a web page needs. (The search stays at -O3, the rest of the page
# is compiled for size: see the end of this file and bench/README.md.) The renderer uses no WebGL
# extension (everything it needs is WebGL 2 itself), so none is switched on at start: asking for
# each one the browser has costs the first frame tens of milliseconds. No GL error of the
# runtime's own making is kept beside the browser's, and no full-screen or pointer-lock request
# waits for a gesture (the page makes none).
target_link_options(chess3d PRIVATE
  -sENVIRONMENT=web
  -sMAX_WEBGL_VERSION=2
  -sMIN_WEBGL_VERSION=2
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sGL_SUPPORT_SIMPLE_ENABLE_EXTENSIONS=0
  -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0
  -sGL_TRACK_ERRORS=0
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  -sMALLOC=emmalloc
  -sTEXTDECODER=2
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/web/fs-fixes.js"
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/web/data-files.js"
  -sEXPORTED_RUNTIME_METHODS=ccall,FS,addRunDependency,removeRunDependency,UTF8ToString)
configure_file(${CMAKE_CURRENT_LIST_DIR}/web/manifest.webmanifest
  ${CHESS3D_SITE_DIR}/manifest.webmanifest COPYONLY)
find_program(CHESS3D_NODE node REQUIRED)
find_program(CHESS3D_ZOPFLI zopfli REQUIRED)
add_custom_command(TARGET chess3d POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${CHESS3D_NODE} ${CMAKE_CURRENT_LIST_DIR}/web/minify.cjs ${CHESS3D_SITE_DIR}/chess3d.js
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${CHESS3D_NODE} ${CMAKE_CURRENT_LIST_DIR}/web/minify.cjs --page
          ${CMAKE_CURRENT_LIST_DIR}/web/index.html ${CHESS3D_SITE_DIR}/index.html
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/web/make-worker.py ${CHESS3D_SITE_DIR}
          ${CMAKE_CURRENT_LIST_DIR}/web/sw.js
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
          ${CHESS3D_NODE} ${CMAKE_CURRENT_LIST_DIR}/web/minify.cjs ${CHESS3D_SITE_DIR}/sw.js
  COMMAND ${CHESS3D_ZOPFLI} ${CHESS3D_SITE_DIR}/index.html ${CHESS3D_SITE_DIR}/chess3d.js
          ${CHESS3D_SITE_DIR}/chess3d.wasm ${CHESS3D_SITE_DIR}/chess3d.data
          ${CHESS3D_SITE_DIR}/manifest.webmanifest ${CHESS3D_SITE_DIR}/sw.js
  COMMENT "Script and page minified, service worker written, gzip copies made"
  VERBATIM)

# Size first where speed does not matter: the page's code off the computer's search is compiled
# for size (-Oz). The search stays at -O3: the ai library, the rules' move generation and the
# board's move execution (BoardManager.cpp, which NPCMove runs through).
set(CHESS3D_WEB_SIZE_LIBRARIES
  chess3d_engine chess3d_audio chess3d_render chess3d_render_assets chess3d_meshes
  chess3d_host_headless chess3d_host_window chess3d_ads_sdk chess3d_analytics_sdk
  chess3d_highlights chess3d_ads chess3d_analytics chess3d_ui chess3d_scenes chess3d_app chess3d)
foreach(library ${CHESS3D_WEB_SIZE_LIBRARIES})
  target_compile_options(${library} PRIVATE -Oz)
endforeach()
set(CHESS3D_WEB_SIZE_SOURCES
  rules/Notation.cpp rules/Fen.cpp rules/San.cpp rules/Pgn.cpp rules/UciMoves.cpp
  board/BoardCommands.cpp board/GameRecord.cpp board/GameResume.cpp board/GameStatus.cpp
  board/HintMove.cpp board/Hints.cpp board/PieceMotion.cpp board/PlayedMove.cpp
  board/SavedGame.cpp board/Takeback.cpp)
list(TRANSFORM CHESS3D_WEB_SIZE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/src/)
set_source_files_properties(${CHESS3D_WEB_SIZE_SOURCES}
  TARGET_DIRECTORY chess3d_rules chess3d_board PROPERTIES COMPILE_OPTIONS -Oz)
# The link's wasm-opt -O3 copies every function of up to 20 instructions without loops or calls
# into each of its callers, which undoes much of -Oz in the rest of the page. At 12 the functions
# of the computer's search come out of the link instruction for instruction as they do at 20
# (compare the two links' code with --profiling-funcs); the page's wasm is 7 KB smaller gzipped.
target_link_options(chess3d PRIVATE
  -sBINARYEN_EXTRA_PASSES=--flexible-inline-max-function-size=12)
