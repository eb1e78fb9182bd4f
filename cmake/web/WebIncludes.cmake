# One include folder of symlinks to the header-only libraries under /usr/include, shared by the
# package configs of this folder; their targets pass it with -isystem.
include_guard(GLOBAL)
set(CHESS3D_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${CHESS3D_WEB_INCLUDE})
foreach(lib fmt spdlog glm stb)
  if(NOT EXISTS ${CHESS3D_WEB_INCLUDE}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${CHESS3D_WEB_INCLUDE}/${lib} SYMBOLIC)
  endif()
endforeach()

function(chess3d_web_header_library target)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES ${CHESS3D_WEB_INCLUDE}
      INTERFACE_COMPILE_DEFINITIONS "${ARGN}")
  endif()
endfunction()
