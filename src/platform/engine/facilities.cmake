# The engine's standard facilities: log, settings, user folders, key-value store, random numbers.
target_sources(chess3d_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyValueStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalClock.cpp)
target_link_libraries(chess3d_engine PUBLIC spdlog::spdlog fmt::fmt)
