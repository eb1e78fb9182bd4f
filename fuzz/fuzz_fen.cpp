// The FEN reader: any bytes give a position or one readable error. A position it accepts is
// written back to a FEN that reads to the same FEN, and its moves can be generated.
#include "FuzzCheck.h"
#include "platform/engine/Printable.h"
#include "rules/Position.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = rules::Position::FromFen(text);
    if (auto* error = std::get_if<rules::FenError>(&parsed)) {
        fuzz::Require(!error->message.empty(), "a refused FEN says why");
        fuzz::Require(engine::Printable(error->message) == error->message,
            "an error message holds no raw bytes");
        return 0;
    }
    auto& position = *std::get<std::unique_ptr<rules::Position>>(parsed);
    const std::string fen = position.Fen();
    {
        auto again = rules::Position::FromFen(fen);
        auto* reread = std::get_if<std::unique_ptr<rules::Position>>(&again);
        fuzz::Require(reread != nullptr, "a FEN we write reads back");
        fuzz::Require((*reread)->Fen() == fen, "a FEN we write reads back to itself");
    }
    size_t moves = 0;
    for (rules::Chessman* piece : position.Pieces())
        if (piece->isWhite == position.whiteToMove)
            moves += static_cast<size_t>(piece->PossibleMoves().Count());
    fuzz::Require(moves <= 218, "no position has more than 218 legal moves");
    return 0;
}
