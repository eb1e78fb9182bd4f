# Initial cache of the browser build (emcmake cmake -C cmake/web/Cache.cmake ...).
# Debian's fmt, spdlog and glm are header-only here: the package configs in this folder give
# their targets an include folder of symlinks into /usr/include, so em++ never sees the glibc
# headers that an -I/usr/include would bring in. GLFW and GLES come from emscripten itself;
# pkgconfig/ describes them for the window host's and renderer's pkg-config look-ups (the
# Makefile points PKG_CONFIG_LIBDIR there).
set(fmt_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE PATH "header-only fmt for the browser build")
set(spdlog_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE PATH "header-only spdlog for the browser build")
set(glm_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE PATH "glm for the browser build")
set(CHESS3D_TESTS OFF CACHE BOOL "")
set(CHESS3D_BENCH OFF CACHE BOOL "")
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
# clang 14 calls <experimental/coroutine> deprecated; it is the only one this libc++ has.
set(CMAKE_CXX_FLAGS "-Wno-deprecated-experimental-coroutine" CACHE STRING "")
