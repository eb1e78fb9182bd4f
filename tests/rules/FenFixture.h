#pragma once
// Small helpers shared by the rules and search tests: positions from FEN, squares by name and
// move grids written as sorted square lists, so failures read like a chess diagram.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Log.h"
#include "rules/Notation.h"
#include "rules/Position.h"

namespace testing_rules {

// One row of a move-generation table: in the position, the piece on `square` gets exactly
// `targets` (sorted square names, space separated).
struct TargetCase {
    const char* name;
    const char* fen;
    const char* square;
    const char* targets;
};

inline void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::unique_ptr<rules::Position> LoadFen(std::string_view fen) {
    rules::Position::Result result = rules::Position::FromFen(fen);
    // gtest reports the exception as the test's failure and skips the rest of the test.
    if (const auto* error = std::get_if<rules::FenError>(&result)) {
        throw std::runtime_error("FEN rejected: " + std::string(fen) + ": " + error->message);
    }
    return std::move(std::get<std::unique_ptr<rules::Position>>(result));
}

inline rules::BoardSquare Sq(std::string_view name);

// A position from a list such as "Ke1 Ra1 ke8 pd7": piece letter (upper case white, lower case
// black) and square; every piece unmoved; kings and corner rooks referenced.
inline std::unique_ptr<rules::Position> FromPieces(std::string_view pieces) {
    auto position = std::make_unique<rules::Position>();
    size_t i = 0;
    while (i < pieces.size()) {
        if (pieces[i] == ' ') {
            ++i;
            continue;
        }
        const std::string_view token = pieces.substr(i, 3);
        i += 3;
        const char letter = token[0];
        const bool white = letter >= 'A' && letter <= 'Z';
        const char lower = white ? static_cast<char>(letter - 'A' + 'a') : letter;
        const std::string_view kinds = "kqrbnp";
        const size_t kind = kinds.find(lower);
        if (kind == std::string_view::npos || token.size() != 3) {
            ADD_FAILURE() << "bad piece '" << token << "' in " << pieces;
            continue;
        }
        const rules::BoardSquare square = Sq(token.substr(1));
        position->Place(static_cast<rules::PieceKind>(kind), white, square.x, square.y);
    }
    position->SetKingAndRookReferences();
    return position;
}

inline rules::BoardSquare Sq(std::string_view name) {
    const std::optional<rules::BoardSquare> square = rules::ParseSquareName(name);
    EXPECT_TRUE(square) << "bad square name " << name;
    return square.value_or(rules::BoardSquare { 0, 0 });
}

inline rules::Chessman* PieceOn(const rules::Position& position, std::string_view name) {
    const rules::BoardSquare square = Sq(name);
    return position.Chessmans->At(square.x, square.y);
}

// "c3 e4" for a grid marking those squares, sorted by name.
inline std::string Names(const rules::MoveGrid& grid) {
    std::vector<std::string> names;
    for (const auto [x, y] : grid) names.push_back(rules::SquareName(x, y));
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// The move grid of the piece on the named square, as Names() text.
inline std::string TargetsOf(const rules::Position& position, std::string_view square) {
    rules::Chessman* piece = PieceOn(position, square);
    EXPECT_NE(piece, nullptr) << "no piece on " << square;
    return piece ? Names(piece->PossibleMoves()) : "";
}

// Turns the rules channel on for the length of a test so its threat texts can be captured.
class RulesLog {
public:
    RulesLog() { engine::log::Configure("info"); }
    ~RulesLog() { engine::log::Configure("info,rules=off"); }
    RulesLog(const RulesLog&) = delete;
    RulesLog& operator=(const RulesLog&) = delete;
    std::vector<std::string> Texts() const { return capture_.texts(); }

private:
    engine::log::Capture capture_;
};

} // namespace testing_rules
