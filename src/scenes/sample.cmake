# The window's sample scene (until the board scene takes its place).
target_sources(chess3d_scenes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SampleScene.cpp)
target_link_libraries(chess3d_scenes PUBLIC chess3d_meshes)
