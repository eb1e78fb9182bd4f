# Tests of the engine's standard facilities.
chess3d_test(test_engine_facilities
  ${CMAKE_CURRENT_LIST_DIR}/test_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_stopwatch.cpp)
target_link_libraries(test_engine_facilities PRIVATE chess3d_engine)
