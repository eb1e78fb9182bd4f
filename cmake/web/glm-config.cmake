include(${CMAKE_CURRENT_LIST_DIR}/WebIncludes.cmake)
chess3d_web_header_library(glm::glm)
set(glm_FOUND TRUE)
