# The board scene, the menus and their procedural models.
target_sources(chess3d_scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BoardScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PieceModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MenuScenes.cpp)
target_link_libraries(chess3d_scenes PUBLIC chess3d_board chess3d_ui chess3d_meshes chess3d_analytics chess3d_ads)
