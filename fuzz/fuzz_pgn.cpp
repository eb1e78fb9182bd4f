// The PGN reader: any bytes give a replayed game or one fault naming a line of the text and the
// reason. A game it replays, written out again by our writer, reads back to the same moves and
// the same position.
#include "FuzzCheck.h"
#include "rules/Pgn.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    auto read = rules::ReplayPgn(text);
    if (auto* error = std::get_if<rules::PgnError>(&read)) {
        fuzz::Require(
            error->line >= 1 && error->line <= lines + 1, "a fault names a line of the text");
        fuzz::Require(!error->reason.empty(), "a fault says why");
        return 0;
    }
    const auto& game = std::get<rules::PgnReplay>(read);
    rules::PgnGame again;
    again.moves = game.moves;
    again.result = game.result;
    for (const auto& [tag, value] : game.tags)
        if (tag == "FEN") again.setUpFen = value;
    auto written = rules::WritePgn(again);
    fuzz::Require(std::holds_alternative<std::string>(written), "a game we read, we can write");
    auto reread = rules::ReplayPgn(std::get<std::string>(written));
    auto* back = std::get_if<rules::PgnReplay>(&reread);
    fuzz::Require(back != nullptr, "what we write reads back");
    fuzz::Require(
        back->moves == game.moves && back->fen == game.fen, "to the same moves and position");
    return 0;
}
