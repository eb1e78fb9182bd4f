// The saved game's reader: any bytes in game.txt give a game that replays move by move to its
// position, or no game with the file set aside; never a crash.
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "board/SavedGame.h"
#include "rules/Position.h"
#include "rules/UciMoves.h"

#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::FreshFile("game.txt", data, size);
    board::SavedGame::SetFile(file);
    const auto game = board::SavedGame::Load();
    if (!game) return 0;
    auto start
        = rules::Position::FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    rules::Position& position = *std::get<std::unique_ptr<rules::Position>>(start);
    for (const std::string& move : game->moves) {
        fuzz::Require(!rules::RefuseUciMove(position, move), "every loaded move is legal in turn");
        rules::PlayUciMove(position, move);
    }
    fuzz::Require(position.Fen() == game->fen, "the loaded moves lead to the loaded position");
    return 0;
}
