# The computer opponent's component. It lives in the board library because it plays through the
# board manager, and the board manager calls it on black's turn.
if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/ChessAI.cpp)
  target_sources(chess3d_board PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChessAI.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChessAIMove.cpp)
  target_link_libraries(chess3d_board PUBLIC chess3d_ai)
endif()
