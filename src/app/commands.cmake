# The chess commands of chess3d-cli (moves, perft), kept apart so tests can link them alone.
add_library(chess3d_cli_commands STATIC ${CMAKE_CURRENT_LIST_DIR}/ChessCommands.cpp)
target_link_libraries(chess3d_cli_commands PUBLIC chess3d_rules chess3d_ai)
