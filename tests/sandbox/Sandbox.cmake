# Every test runs in a sandbox under the build tree, never in the player's folders: HOME is one
# folder that must stay empty (the test sandbox_home_untouched fails otherwise), and each test
# gets config, data, state and cache folders of its own. Temporary files go to the sandbox's
# tmp/ (TMPDIR, and TEST_TMPDIR for GoogleTest's TempDir()), so runs in other build trees on
# the same machine never meet them. The graphics driver's shader cache (Mesa's) is one folder of
# the sandbox for all tests: a software-rendered window compiles its shaders once a run, not once
# a launch (the game's own cache folder stays each test's). The functions serve both CMake (tests
# added with add_test) and CTest (the tests gtest_discover_tests finds when the build runs).
#   CHESS3D_SANDBOX_ROOT  the sandbox's folder; sandbox_prepare empties it before every run

# The environment of one test: its folders are named after the test.
function(chess3d_sandbox_environment out test)
  string(MAKE_C_IDENTIFIER "${test}" folder)
  string(LENGTH "${folder}" length)
  if(length GREATER 100)
    string(MD5 digest "${test}")
    string(SUBSTRING "${folder}" 0 90 folder)
    string(SUBSTRING "${digest}" 0 8 digest)
    string(APPEND folder "_${digest}")
  endif()
  set(dir ${CHESS3D_SANDBOX_ROOT}/tests/${folder})
  set(${out}
    "CHESS3D_LOG=info"
    "HOME=${CHESS3D_SANDBOX_ROOT}/home"
    "XDG_CONFIG_HOME=${dir}/config"
    "XDG_DATA_HOME=${dir}/data"
    "XDG_STATE_HOME=${dir}/state"
    "XDG_CACHE_HOME=${dir}/cache"
    "TMPDIR=${CHESS3D_SANDBOX_ROOT}/tmp"
    "TEST_TMPDIR=${CHESS3D_SANDBOX_ROOT}/tmp"
    "MESA_SHADER_CACHE_DIR=${CHESS3D_SANDBOX_ROOT}/mesa-shader-cache"
    PARENT_SCOPE)
endfunction()

# Puts each named test into the sandbox; they run after sandbox_prepare, before the check.
function(chess3d_sandbox)
  foreach(test IN LISTS ARGN)
    chess3d_sandbox_environment(environment "${test}")
    set_tests_properties("${test}" PROPERTIES
      ENVIRONMENT "${environment}"
      FIXTURES_REQUIRED chess3d_sandbox)
  endforeach()
endfunction()
