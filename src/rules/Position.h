#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rules/BoardState.h"
#include "rules/Fen.h"

namespace rules {

// A free-standing position that owns its pieces, for tests, the command line and benchmarks.
// It installs itself as BoardState::Current() while it lives (through a ScopedInstall, so
// positions may end in any order) and puts the previous board back when it ends.
class Position : public BoardState {
public:
    using Result = std::variant<std::unique_ptr<Position>, FenError>;

    // An empty board with no references set.
    Position();
    ~Position() override;

    // Builds the position a FEN describes; an error when the text is malformed or the side that
    // is not to move stands in check.
    [[nodiscard]] static Result FromFen(std::string_view fen);
    [[nodiscard]] static Result FromFen(const FenPosition& fen);

    // Puts a new piece on (x, y), replacing (and removing) whatever stood there.
    Chessman* Place(PieceKind kind, bool white, int x, int y, bool moved = false);
    // Takes the piece on (x, y), if any, off the board.
    void Remove(int x, int y);
    // Plays the piece on (fromX, fromY) to (toX, toY), a target of its PossibleMoves, through
    // ApplyMove as the live board and the search do: the capture (en passant too), promotion to a
    // queen, the new en passant square and castling's rook. Passes the turn and advances both
    // counters.
    void Play(int fromX, int fromY, int toX, int toY);
    // The pieces on the board, column by column, row by row.
    std::vector<Chessman*> Pieces() const;

    std::string Fen() const { return ToFen(*this, whiteToMove, halfmove, fullmove); }

    bool whiteToMove = true;
    int halfmove = 0;
    int fullmove = 1;

private:
    std::vector<std::unique_ptr<Chessman>> owned_;
    ScopedInstall install_ { *this };
};

} // namespace rules
