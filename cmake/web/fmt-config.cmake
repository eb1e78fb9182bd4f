include(${CMAKE_CURRENT_LIST_DIR}/WebIncludes.cmake)
chess3d_web_header_library(fmt::fmt FMT_HEADER_ONLY)
set(fmt_FOUND TRUE)
