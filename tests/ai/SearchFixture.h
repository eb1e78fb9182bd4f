#pragma once
// A position from FEN with a search board copied from it and installed, as the computer's
// search runs: the rules judge the copy until the fixture restores the position.
#include "tests/rules/FenFixture.h"

#include <algorithm>
#include <optional>

#include "ai/SearchBoard.h"

namespace testing_ai {

using namespace testing_rules;

class SearchFixture {
public:
    explicit SearchFixture(std::string_view fen)
        : position_(LoadFen(fen)) {
        search.CopyFrom(*position_);
        installed_.emplace(search, *position_);
    }
    SearchFixture(const SearchFixture&) = delete;
    SearchFixture& operator=(const SearchFixture&) = delete;

    rules::Chessman* At(std::string_view square) const {
        const rules::BoardSquare s = Sq(square);
        return search.Chessmans->At(s.x, s.y);
    }
    // Plays from → to (square names) at the given depth; the piece must be there.
    void Play(std::string_view from, std::string_view to, int depth) {
        rules::Chessman* piece = At(from);
        ASSERT_NE(piece, nullptr) << "no piece on " << from;
        const rules::BoardSquare target = Sq(to);
        ASSERT_TRUE(piece->PossibleMoves().At(target.x, target.y)) << from << to << " is illegal";
        search.Move(piece, target.x, target.y, depth);
    }
    rules::Position& position() { return *position_; }

    ai::SearchBoard search;

private:
    std::unique_ptr<rules::Position> position_;
    std::optional<ai::SearchBoard::Installation> installed_;
};

// Everything Move and Undo may change: each square's piece, each piece's square and flags, the
// en passant pair and the set (not the order) of active pieces.
struct Snapshot {
    struct PieceState {
        rules::Chessman* piece;
        int32_t x;
        int32_t y;
        bool isMoved;
        bool isRemoved;
        bool operator==(const PieceState&) const = default;
    };
    std::array<rules::Chessman*, 64> squares {};
    std::vector<PieceState> pieces;
    std::array<int32_t, 2> enPassant {};
    std::vector<rules::Chessman*> active;
    bool operator==(const Snapshot&) const = default;

    explicit Snapshot(const ai::SearchBoard& search) {
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                rules::Chessman* piece = search.Chessmans->At(x, y);
                squares[x * 8 + y] = piece;
                if (piece) {
                    pieces.push_back({ piece, piece->currentX, piece->currentY, piece->isMoved,
                        piece->isRemoved });
                }
            }
        }
        enPassant = *search.EnPassant;
        active = search.ActiveChessmans;
        std::sort(active.begin(), active.end());
    }
};

} // namespace testing_ai
