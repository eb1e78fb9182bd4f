# cmake -DROOT=<sandbox> -DACTION=prepare|check -P SandboxCheck.cmake
#   prepare  empties the sandbox and creates its HOME, tmp/ and the shared shader cache
#   check    fails, naming them, when files appeared under the sandbox's HOME
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(ACTION STREQUAL "prepare")
  file(REMOVE_RECURSE "${ROOT}")
  file(MAKE_DIRECTORY "${ROOT}/home" "${ROOT}/tmp" "${ROOT}/mesa-shader-cache")
elseif(ACTION STREQUAL "check")
  file(GLOB_RECURSE written LIST_DIRECTORIES true RELATIVE "${ROOT}/home" "${ROOT}/home/*")
  if(written)
    list(JOIN written "\n  " shown)
    message(FATAL_ERROR "tests wrote under HOME (${ROOT}/home); a test must use its own "
                        "XDG folders:\n  ${shown}")
  endif()
else()
  message(FATAL_ERROR "SandboxCheck.cmake: ACTION must be prepare or check")
endif()
