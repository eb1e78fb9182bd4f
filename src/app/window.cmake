# chess3d: the game in a window; in the browser build, the game on a page's canvas.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web.cmake)
  return()
endif()
add_executable(chess3d ${CMAKE_CURRENT_LIST_DIR}/WindowMain.cpp)
target_link_libraries(chess3d PRIVATE chess3d_host_window chess3d_scenes chess3d_cli_glue)
