# The GLFW window host (desktop; the browser build reuses it with Emscripten's GLFW).
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
add_library(chess3d_host_window STATIC ${CMAKE_CURRENT_LIST_DIR}/GlfwHost.cpp)
target_link_libraries(chess3d_host_window PUBLIC chess3d_host_headless chess3d_render PkgConfig::GLFW3)
