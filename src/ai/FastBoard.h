#pragma once
// The board of the stronger levels' search: a 0x88 mailbox in standard chess squares (a1 = 0,
// h1 = 7, a8 = 0x70), its own move generator, make/unmake with records on a stack the caller
// owns, a Zobrist key and the piece-square sums the evaluation keeps up to date. It is separate
// from the rules' piece objects because the search visits millions of nodes: nothing here
// allocates, and a node costs a few array writes. Pawns promote to a queen when this board
// generates moves (the game's rule); a promotion to another piece read from outside (a UCI move)
// is played as written.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ai::fast {

enum Color : int { WHITE = 0, BLACK = 1 };
enum PieceType : int { NO_TYPE = 0, PAWN = 1, KNIGHT, BISHOP, ROOK, QUEEN, KING };

// A square's content: 0 when empty, else type | colour << 3 (white 1..6, black 9..14).
using Piece = uint8_t;
constexpr Piece EMPTY = 0;
constexpr Piece MakePiece(Color c, int type) {
    return static_cast<Piece>(type | (c << 3));
}
constexpr int TypeOf(Piece p) {
    return p & 7;
}
constexpr Color ColorOf(Piece p) {
    return static_cast<Color>(p >> 3);
}

constexpr int NO_SQUARE = 0x7f; // off the board (0x7f & 0x88 != 0)
constexpr bool OnBoard(int sq) {
    return (sq & 0x88) == 0;
}
constexpr int Square(int file, int rank) {
    return rank * 16 + file;
}
constexpr int FileOf(int sq) {
    return sq & 7;
}
constexpr int RankOf(int sq) {
    return sq >> 4;
}
// The 0..63 index of a 0x88 square, for tables.
constexpr int Index64(int sq) {
    return (sq >> 4) * 8 + (sq & 7);
}

// Move flags.
enum : uint32_t {
    FLAG_CAPTURE = 1,
    FLAG_EN_PASSANT = 2,
    FLAG_CASTLE = 4,
    FLAG_DOUBLE_PUSH = 8,
};

// from | to << 8 | promotion type << 16 | flags << 20; 0 is no move.
using Move = uint32_t;
constexpr Move NO_MOVE = 0;
constexpr Move MakeMove(int from, int to, int promotion = 0, uint32_t flags = 0) {
    return static_cast<Move>(from) | static_cast<Move>(to) << 8 | static_cast<Move>(promotion) << 16
        | flags << 20;
}
constexpr int From(Move m) {
    return static_cast<int>(m & 0xff);
}
constexpr int To(Move m) {
    return static_cast<int>((m >> 8) & 0xff);
}
constexpr int Promotion(Move m) {
    return static_cast<int>((m >> 16) & 0xf);
}
constexpr uint32_t Flags(Move m) {
    return m >> 20;
}
constexpr bool IsCapture(Move m) {
    return (Flags(m) & (FLAG_CAPTURE | FLAG_EN_PASSANT)) != 0;
}

// The moves of one position; more than any legal position has (218).
struct MoveList {
    std::array<Move, 256> moves {};
    int count = 0;
    void Add(Move m) { moves[static_cast<size_t>(count++)] = m; }
    Move* begin() { return moves.data(); }
    Move* end() { return moves.data() + count; }
};

// What Unmake needs to take a move back; the caller keeps one per ply.
struct Undo {
    uint64_t key = 0;
    int32_t mg = 0;
    int32_t eg = 0;
    int32_t phase = 0;
    Piece captured = EMPTY;
    uint8_t castling = 0;
    uint8_t enPassant = NO_SQUARE;
    uint16_t halfmove = 0;
};

// Castling rights bits.
enum : uint8_t { CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8 };

// Piece values and piece-square tables (middle game and end game), indexed [piece][0..63] from
// white's side; black reads them mirrored. Defined in FastEval.cpp.
struct PieceSquare {
    std::array<std::array<int16_t, 64>, 16> mg;
    std::array<std::array<int16_t, 64>, 16> eg;
};
const PieceSquare& PieceSquareTables();
// Phase weight of a piece type (knight, bishop 1, rook 2, queen 4; 24 at the start).
constexpr std::array<int, 7> PHASE_WEIGHT { 0, 0, 1, 1, 2, 4, 0 };

class FastBoard {
public:
    // The start position.
    FastBoard();

    // Sets the position from a FEN; nothing (and the board unchanged) when it is malformed.
    [[nodiscard]] bool SetFen(std::string_view fen);
    std::string Fen() const;

    // Pseudo-legal moves (a move may leave the own king attacked; Make reports it). With
    // capturesOnly, captures and promotions only (for quiescence).
    void Generate(MoveList& list, bool capturesOnly = false) const;
    // The legal moves.
    void GenerateLegal(MoveList& list);

    // Plays m and stores what Unmake needs in undo; false (and the move already taken back)
    // when m leaves the mover's king attacked.
    bool Make(Move m, Undo& undo);
    void Unmake(Move m, const Undo& undo);
    // Passes the turn (null move), for the search's null-move pruning.
    void MakeNull(Undo& undo);
    void UnmakeNull(const Undo& undo);

    bool Attacked(int sq, Color by) const;
    bool InCheck() const { return Attacked(kings_[side_], static_cast<Color>(side_ ^ 1)); }
    // The move with this UCI text among the legal moves, or nothing.
    std::optional<Move> ParseUci(std::string_view uci);
    static std::string UciText(Move m);

    // Whether the position has occurred before since the last irreversible move (counting one
    // earlier occurrence as a repetition, as a search does).
    bool Repeated() const;
    // Whether it has occurred twice before: a draw by threefold repetition.
    bool ThreefoldRepetition() const;
    // Neither side can mate: bare kings, or a king and one minor piece against a bare king.
    bool InsufficientMaterial() const;

    Piece At(int sq) const { return squares_[static_cast<size_t>(sq)]; }
    Color SideToMove() const { return static_cast<Color>(side_); }
    int KingSquare(Color c) const { return kings_[c]; }
    int EnPassant() const { return enPassant_; }
    uint8_t Castling() const { return castling_; }
    int Halfmove() const { return halfmove_; }
    int Fullmove() const { return fullmove_; }
    uint64_t Key() const { return key_; }
    // Piece-square sums from white's side, and the game phase (24 at the start, 0 with no pieces).
    int32_t MiddleGame() const { return mg_; }
    int32_t EndGame() const { return eg_; }
    int32_t Phase() const { return phase_; }
    // Number of pieces of this colour and type on the board.
    int Count(Color c, int type) const { return counts_[static_cast<size_t>(MakePiece(c, type))]; }
    // Recomputes key and sums from the squares; for checking the incremental ones.
    uint64_t ComputeKey() const;
    bool Consistent() const;

private:
    struct EmptyBoard { };
    explicit FastBoard(EmptyBoard) { }
    void Put(int sq, Piece p);
    void Remove(int sq);
    void Clear();
    void PushHistory();

    std::array<Piece, 128> squares_ {};
    std::array<int, 2> kings_ { NO_SQUARE, NO_SQUARE };
    std::array<int, 16> counts_ {};
    int side_ = WHITE;
    uint8_t castling_ = 0;
    int enPassant_ = NO_SQUARE;
    int halfmove_ = 0;
    int fullmove_ = 1;
    uint64_t key_ = 0;
    int32_t mg_ = 0;
    int32_t eg_ = 0;
    int32_t phase_ = 0;
    // Keys of the positions played so far, for repetitions; a game longer than this stops
    // recording (the search then sees fewer repetitions, never a wrong one).
    static constexpr int HISTORY = 1024;
    std::array<uint64_t, HISTORY> history_ {};
    int historySize_ = 0;
};

} // namespace ai::fast
