/*
 * Keeps a chess position on a 0x88 array and moves it forward and back for a search. Piece changes
 * go through Put and Remove, which update the hash key, evaluation sums, phase, counts and king
 * squares together. Make saves the old state in the caller's Undo, plays the move and tests the
 * mover's king; Unmake must get the same move and record, newest first. Generate lists moves
 * without that king test, and GenerateLegal filters them by playing each one. FEN text enters
 * through SetFen, and Make and MakeNull push keys to a history that the repetition tests read.
 */
#include "ai/FastBoard.h"

#include <algorithm>
#include <cstdlib>

namespace ai::fast {

namespace {

// A rank is 16 apart and a file 1, so 33 is two ranks up and one file right. A step over an edge
// sets a bit of 0x88: h1 + 1 = 8, and a1 - 1 = -1 has both bits set, so OnBoard rejects them.
constexpr std::array<int, 8> KNIGHT_STEPS { 33, 31, 18, 14, -33, -31, -18, -14 };
// Also the queen's directions, which Generate follows as rays. Each step table holds the negative
// of every step too, so Attacked can walk from the target back to the attacker with the same
// numbers.
constexpr std::array<int, 8> KING_STEPS { 1, -1, 16, -16, 17, 15, -17, -15 };
constexpr std::array<int, 4> BISHOP_STEPS { 17, 15, -17, -15 };
constexpr std::array<int, 4> ROOK_STEPS { 1, -1, 16, -16 };

// Advances the state and returns a scrambled copy of it. The sequence depends on the seed alone,
// so the keys are the same in every run.
constexpr uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Numbers that are XORed into the key, one per fact about the position. Pieces are indexed by
// Piece code and 0x88 square, castling by the whole four-bit set of rights, en passant by file
// alone.
struct Zobrist {
    std::array<std::array<uint64_t, 128>, 16> piece {};
    std::array<uint64_t, 16> castling {};
    std::array<uint64_t, 8> enPassantFile {};
    uint64_t blackToMove = 0;
};

// Filled on first use rather than stored: 16 KB of random numbers that the browser build's page
// would otherwise download (and that compress not at all).
Zobrist MakeZobrist() {
    Zobrist z;
    uint64_t state = 0x2545f4914f6cdd1dULL;
    for (auto& row : z.piece)
        for (auto& v : row) v = SplitMix(state);
    for (auto& v : z.castling) v = SplitMix(state);
    for (auto& v : z.enPassantFile) v = SplitMix(state);
    z.blackToMove = SplitMix(state);
    return z;
}

// A function-local static is built once, on the first call, even when several threads arrive
// together.
const Zobrist& Keys() {
    static const Zobrist keys = MakeZobrist();
    return keys;
}

// The castling rights a move from or to a square keeps (the king's and rooks' squares clear
// theirs).
constexpr std::array<uint8_t, 128> MakeCastleMask() {
    std::array<uint8_t, 128> mask {};
    for (auto& m : mask) m = 0xf;
    // Leaving e1 clears both white rights: 0xf & ~(1 | 2) = 0xc keeps only black's two.
    mask[Square(4, 0)] = static_cast<uint8_t>(0xf & ~(CASTLE_WK | CASTLE_WQ));
    mask[Square(7, 0)] = static_cast<uint8_t>(0xf & ~CASTLE_WK);
    mask[Square(0, 0)] = static_cast<uint8_t>(0xf & ~CASTLE_WQ);
    mask[Square(4, 7)] = static_cast<uint8_t>(0xf & ~(CASTLE_BK | CASTLE_BQ));
    mask[Square(7, 7)] = static_cast<uint8_t>(0xf & ~CASTLE_BK);
    mask[Square(0, 7)] = static_cast<uint8_t>(0xf & ~CASTLE_BQ);
    return mask;
}
constexpr std::array<uint8_t, 128> CASTLE_MASK = MakeCastleMask();

// Table index of a piece on a square: white reads its own rank, black the mirrored one.
int TableIndex(Piece p, int sq) {
    // XOR with 56 flips the rank and keeps the file: a black pawn on e7 has index 52, and 52 ^ 56
    // = 12, which is e2.
    const int index = Index64(sq);
    return ColorOf(p) == WHITE ? index : index ^ 56;
}

// The position of a letter is its Piece code: P is 1, K is 6, p is 9 and k is 14. SetFen searches
// the string and Fen indexes it, so the blanks at 0, 7 and 8 must stay.
constexpr std::string_view PIECE_LETTERS = " PNBRQK  pnbrqk";

} // namespace

// SetFen builds its scratch board with the EmptyBoard constructor; using this one there would
// recurse without end.
FastBoard::FastBoard() {
    const bool ok = SetFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    (void)ok;
}

void FastBoard::Clear() {
    squares_.fill(EMPTY);
    counts_.fill(0);
    kings_ = { NO_SQUARE, NO_SQUARE };
    side_ = WHITE;
    castling_ = 0;
    enPassant_ = NO_SQUARE;
    halfmove_ = 0;
    fullmove_ = 1;
    key_ = 0;
    mg_ = eg_ = phase_ = 0;
    historySize_ = 0;
}

// Places a piece and adds its share to everything kept incrementally. The square must be empty,
// since the share of a piece overwritten here would stay in the key, sums and counts.
void FastBoard::Put(int sq, Piece p) {
    squares_[static_cast<size_t>(sq)] = p;
    key_ ^= Keys().piece[p][static_cast<size_t>(sq)];
    const PieceSquare& t = PieceSquareTables();
    const int index = TableIndex(p, sq);
    const int sign = ColorOf(p) == WHITE ? 1 : -1;
    mg_ += sign * t.mg[p][static_cast<size_t>(index)];
    eg_ += sign * t.eg[p][static_cast<size_t>(index)];
    phase_ += PHASE_WEIGHT[static_cast<size_t>(TypeOf(p))];
    ++counts_[p];
    // Remove leaves this entry alone, so between lifting a king and putting it down it still names
    // the old square.
    if (TypeOf(p) == KING) kings_[ColorOf(p)] = sq;
}

// The exact reverse of Put: XOR with the same number cancels it in the key. The square must hold a
// piece, or the counts and key would change for one that was never there.
void FastBoard::Remove(int sq) {
    const Piece p = squares_[static_cast<size_t>(sq)];
    squares_[static_cast<size_t>(sq)] = EMPTY;
    key_ ^= Keys().piece[p][static_cast<size_t>(sq)];
    const PieceSquare& t = PieceSquareTables();
    const int index = TableIndex(p, sq);
    const int sign = ColorOf(p) == WHITE ? 1 : -1;
    mg_ -= sign * t.mg[p][static_cast<size_t>(index)];
    eg_ -= sign * t.eg[p][static_cast<size_t>(index)];
    phase_ -= PHASE_WEIGHT[static_cast<size_t>(TypeOf(p))];
    --counts_[p];
}

// Parses into a scratch board and copies it over this one only at the end, so each early return
// leaves the position as it was. Success also empties the repetition history. The two move
// counters may be absent and default to 0 and 1; text after the sixth field is ignored.
bool FastBoard::SetFen(std::string_view fen) {
    FastBoard parsed { EmptyBoard {} };
    size_t i = 0;
    // Returns the next run of characters between spaces, or an empty view at the end of the text,
    // which is how missing fields are noticed below.
    auto field = [&]() {
        while (i < fen.size() && fen[i] == ' ') ++i;
        const size_t start = i;
        while (i < fen.size() && fen[i] != ' ') ++i;
        return fen.substr(start, i - start);
    };
    const std::string_view placement = field();
    // FEN lists the eighth rank first, from the a-file to the h-file.
    int rank = 7;
    int file = 0;
    for (char c : placement) {
        if (c == '/') {
            // A rank must be filled exactly before the next one begins, and no rank may follow the
            // first.
            if (file != 8 || rank == 0) return false;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            // The test on file comes before Put, so a ninth piece in a rank is refused instead of
            // landing off the board.
            const size_t letter = PIECE_LETTERS.find(c);
            if (letter == std::string_view::npos || c == ' ' || file > 7) return false;
            parsed.Put(Square(file, rank), static_cast<Piece>(letter));
            ++file;
        }
    }
    if (rank != 0 || file != 8) return false;
    // One king each is required because kings_ holds a single square per colour and the check
    // tests rely on it.
    if (parsed.Count(WHITE, KING) != 1 || parsed.Count(BLACK, KING) != 1) return false;
    const std::string_view side = field();
    if (side == "b") {
        parsed.side_ = BLACK;
        // Only black to move has a key number; white to move is its absence.
        parsed.key_ ^= Keys().blackToMove;
    } else if (side != "w") {
        return false;
    }
    const std::string_view castling = field();
    if (castling.empty()) return false;
    if (castling != "-") {
        for (char c : castling) {
            switch (c) {
            case 'K':
                parsed.castling_ |= CASTLE_WK;
                break;
            case 'Q':
                parsed.castling_ |= CASTLE_WQ;
                break;
            case 'k':
                parsed.castling_ |= CASTLE_BK;
                break;
            case 'q':
                parsed.castling_ |= CASTLE_BQ;
                break;
            default:
                return false;
            }
        }
    }
    // Rights without the king and rook on their squares are dropped.
    auto keep = [&](uint8_t right, int king, int rook, Piece k, Piece r) {
        if (parsed.At(king) != k || parsed.At(rook) != r) parsed.castling_ &= ~right;
    };
    keep(CASTLE_WK, Square(4, 0), Square(7, 0), MakePiece(WHITE, KING), MakePiece(WHITE, ROOK));
    keep(CASTLE_WQ, Square(4, 0), Square(0, 0), MakePiece(WHITE, KING), MakePiece(WHITE, ROOK));
    keep(CASTLE_BK, Square(4, 7), Square(7, 7), MakePiece(BLACK, KING), MakePiece(BLACK, ROOK));
    keep(CASTLE_BQ, Square(4, 7), Square(0, 7), MakePiece(BLACK, KING), MakePiece(BLACK, ROOK));
    // Hashed after the unsupported rights are gone, because the number stands for the final
    // combination. The empty combination has a number as well, which Make and ComputeKey also
    // count.
    parsed.key_ ^= Keys().castling[parsed.castling_];
    const std::string_view ep = field();
    if (ep.empty()) return false;
    if (ep != "-") {
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6'))
            return false;
        parsed.enPassant_ = Square(ep[0] - 'a', ep[1] - '1');
        parsed.key_ ^= Keys().enPassantFile[static_cast<size_t>(ep[0] - 'a')];
    }
    const std::string_view half = field();
    const std::string_view full = field();
    // The limit is tested before each new digit, so the value can reach at most 100000 * 10 + 9
    // and does not overflow an int. An empty field takes the fallback.
    auto number = [](std::string_view text, int fallback, int& out) {
        if (text.empty()) {
            out = fallback;
            return true;
        }
        int value = 0;
        for (char c : text) {
            if (c < '0' || c > '9' || value > 100000) return false;
            value = value * 10 + (c - '0');
        }
        out = value;
        return true;
    };
    if (!number(half, 0, parsed.halfmove_) || !number(full, 1, parsed.fullmove_)) return false;
    // The side not to move may not stand in check.
    if (parsed.Attacked(parsed.kings_[parsed.side_ ^ 1], static_cast<Color>(parsed.side_)))
        return false;
    *this = parsed;
    return true;
}

// Writes all six fields. The en passant square appears whenever one is recorded, whether or not a
// pawn can capture there.
std::string FastBoard::Fen() const {
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
        // Counts the run of empty squares not yet written. A rank with just a white pawn on the
        // e-file gives 4, then P, then 3 after the loop: 4P3.
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece p = At(Square(file, rank));
            if (p == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) out += static_cast<char>('0' + empty);
            empty = 0;
            out += PIECE_LETTERS[p];
        }
        if (empty) out += static_cast<char>('0' + empty);
        if (rank) out += '/';
    }
    out += side_ == WHITE ? " w " : " b ";
    if (!castling_) out += '-';
    if (castling_ & CASTLE_WK) out += 'K';
    if (castling_ & CASTLE_WQ) out += 'Q';
    if (castling_ & CASTLE_BK) out += 'k';
    if (castling_ & CASTLE_BQ) out += 'q';
    out += ' ';
    if (enPassant_ == NO_SQUARE) {
        out += '-';
    } else {
        out += static_cast<char>('a' + FileOf(enPassant_));
        out += static_cast<char>('1' + RankOf(enPassant_));
    }
    out += ' ' + std::to_string(halfmove_) + ' ' + std::to_string(fullmove_);
    return out;
}

// Searches outward from the square for a piece of that colour that could reach it. What stands on
// the square itself is not looked at, so empty squares can be asked about, as castling needs.
bool FastBoard::Attacked(int sq, Color by) const {
    // Pawns: a white pawn attacks up the board, so it stands below the square.
    const int pawnDir = by == WHITE ? -16 : 16;
    const Piece pawn = MakePiece(by, PAWN);
    for (int side : { -1, 1 }) {
        const int from = sq + pawnDir + side;
        if (OnBoard(from) && At(from) == pawn) return true;
    }
    const Piece knight = MakePiece(by, KNIGHT);
    for (int step : KNIGHT_STEPS) {
        const int from = sq + step;
        if (OnBoard(from) && At(from) == knight) return true;
    }
    const Piece king = MakePiece(by, KING);
    for (int step : KING_STEPS) {
        const int from = sq + step;
        if (OnBoard(from) && At(from) == king) return true;
    }
    const Piece bishop = MakePiece(by, BISHOP);
    const Piece rook = MakePiece(by, ROOK);
    const Piece queen = MakePiece(by, QUEEN);
    for (int step : BISHOP_STEPS) {
        for (int from = sq + step; OnBoard(from); from += step) {
            const Piece p = At(from);
            // Empty squares let the ray continue; the first piece met ends it, attacker or not,
            // because it blocks whatever stands behind.
            if (p == EMPTY) continue;
            if (p == bishop || p == queen) return true;
            break;
        }
    }
    for (int step : ROOK_STEPS) {
        for (int from = sq + step; OnBoard(from); from += step) {
            const Piece p = At(from);
            if (p == EMPTY) continue;
            if (p == rook || p == queen) return true;
            break;
        }
    }
    return false;
}

// Appends to the list without clearing it. King safety is left to Make, except for castling, whose
// path is tested here.
void FastBoard::Generate(MoveList& list, bool capturesOnly) const {
    const Color us = static_cast<Color>(side_);
    const Color them = static_cast<Color>(side_ ^ 1);
    const int forward = us == WHITE ? 16 : -16;
    const int startRank = us == WHITE ? 1 : 6;
    const int lastRank = us == WHITE ? 7 : 0;
    for (int sq = 0; sq < 128; ++sq) {
        if (!OnBoard(sq)) {
            // Skips the unused half of the row: from 8 this gives 15, and the loop's increment
            // lands on 16, the a-file of the next rank.
            sq += 7;
            continue;
        }
        const Piece p = At(sq);
        if (p == EMPTY || ColorOf(p) != us) continue;
        const int type = TypeOf(p);
        if (type == PAWN) {
            const int one = sq + forward;
            if (OnBoard(one) && At(one) == EMPTY) {
                if (RankOf(one) == lastRank) {
                    // Added in capturesOnly mode too, because a promotion changes the material
                    // even without a capture.
                    list.Add(MakeMove(sq, one, QUEEN));
                } else if (!capturesOnly) {
                    list.Add(MakeMove(sq, one));
                    // Tried only when the square in front is empty, so a pawn cannot jump over a
                    // piece. The start rank is tested before the board is read at this square.
                    const int two = one + forward;
                    if (RankOf(sq) == startRank && At(two) == EMPTY)
                        list.Add(MakeMove(sq, two, 0, FLAG_DOUBLE_PUSH));
                }
            }
            for (int side : { -1, 1 }) {
                const int to = one + side;
                if (!OnBoard(to)) continue;
                const Piece target = At(to);
                if (target != EMPTY && ColorOf(target) == them) {
                    list.Add(MakeMove(sq, to, RankOf(to) == lastRank ? QUEEN : 0, FLAG_CAPTURE));
                } else if (to == enPassant_) {
                    // NO_SQUARE lies off the board, so it never equals a destination that passed
                    // OnBoard. The captured pawn is not on this square, which is why the move has
                    // its own flag.
                    list.Add(MakeMove(sq, to, 0, FLAG_EN_PASSANT));
                }
            }
            continue;
        }
        // Adds the move if the square allows it and returns whether a sliding piece may go on:
        // past an empty square yes, past any piece no. Knights and kings ignore the result.
        auto target = [&](int to) {
            const Piece t = At(to);
            if (t == EMPTY) {
                if (!capturesOnly) list.Add(MakeMove(sq, to));
                return true;
            }
            if (ColorOf(t) == them) list.Add(MakeMove(sq, to, 0, FLAG_CAPTURE));
            return false;
        };
        switch (type) {
        case KNIGHT:
            for (int step : KNIGHT_STEPS)
                if (OnBoard(sq + step)) target(sq + step);
            break;
        case KING:
            for (int step : KING_STEPS)
                if (OnBoard(sq + step)) target(sq + step);
            break;
        case BISHOP:
            for (int step : BISHOP_STEPS)
                for (int to = sq + step; OnBoard(to) && target(to); to += step) { }
            break;
        case ROOK:
            for (int step : ROOK_STEPS)
                for (int to = sq + step; OnBoard(to) && target(to); to += step) { }
            break;
        case QUEEN:
            for (int step : KING_STEPS)
                for (int to = sq + step; OnBoard(to) && target(to); to += step) { }
            break;
        default:
            break;
        }
    }
    // Castling captures nothing, so the shorter list ends here.
    if (capturesOnly) return;
    // Castling: king and rook on their squares (the rights say so), the squares between empty,
    // and the king's square, the one it crosses and its target not attacked.
    const int rank = us == WHITE ? 0 : 7;
    const int king = Square(4, rank);
    const uint8_t kingSide = us == WHITE ? CASTLE_WK : CASTLE_BK;
    const uint8_t queenSide = us == WHITE ? CASTLE_WQ : CASTLE_BQ;
    // The cheap tests on rights and empty squares come first, so the attack scans run only when
    // castling is otherwise possible.
    if ((castling_ & kingSide) && At(king + 1) == EMPTY && At(king + 2) == EMPTY
        && !Attacked(king, them) && !Attacked(king + 1, them) && !Attacked(king + 2, them))
        list.Add(MakeMove(king, king + 2, 0, FLAG_CASTLE));
    // The b-file square must be empty for the rook to pass, but it may be attacked, since the king
    // does not cross it.
    if ((castling_ & queenSide) && At(king - 1) == EMPTY && At(king - 2) == EMPTY
        && At(king - 3) == EMPTY && !Attacked(king, them) && !Attacked(king - 1, them)
        && !Attacked(king - 2, them))
        list.Add(MakeMove(king, king - 2, 0, FLAG_CASTLE));
}

// Replaces the list with the moves that survive Make. The board is changed and restored on the
// way, so the method is not const.
void FastBoard::GenerateLegal(MoveList& list) {
    MoveList pseudo;
    Generate(pseudo);
    list.count = 0;
    Undo undo;
    for (Move m : pseudo) {
        // A refused move has already been taken back by Make; a second Unmake would corrupt the
        // board.
        if (!Make(m, undo)) continue;
        Unmake(m, undo);
        list.Add(m);
    }
}

// Stores the key of the position about to be left. The size grows even when the array is full, so
// that each Unmake can subtract one and the distances used by the repetition tests stay right.
void FastBoard::PushHistory() {
    if (historySize_ < HISTORY) history_[static_cast<size_t>(historySize_)] = key_;
    ++historySize_;
}

// Expects a move generated for this very position. Old values are saved before anything changes,
// since Unmake copies them back instead of computing them.
bool FastBoard::Make(Move m, Undo& undo) {
    const Zobrist& z = Keys();
    undo.key = key_;
    undo.mg = mg_;
    undo.eg = eg_;
    undo.phase = phase_;
    undo.castling = castling_;
    undo.enPassant = static_cast<uint8_t>(enPassant_);
    undo.halfmove = static_cast<uint16_t>(halfmove_ > 65535 ? 65535 : halfmove_);
    PushHistory();

    const int from = From(m);
    const int to = To(m);
    const uint32_t flags = Flags(m);
    const Piece moving = At(from);
    const Color us = static_cast<Color>(side_);
    // Reset here because callers reuse one record for many moves.
    undo.captured = EMPTY;
    ++halfmove_;
    if (flags & FLAG_EN_PASSANT) {
        // The pawn taken stands behind the target square: for white e5 to d6, the target is 0x53
        // and the victim is on 0x43, d5.
        const int victim = to + (us == WHITE ? -16 : 16);
        undo.captured = At(victim);
        Remove(victim);
    } else if (At(to) != EMPTY) {
        undo.captured = At(to);
        // The captured piece must go before the mover arrives, as Put needs an empty square.
        Remove(to);
    }
    // Captures and pawn moves cannot be reversed, so the count restarts. It also bounds how far
    // back the repetition tests look.
    if (undo.captured != EMPTY || TypeOf(moving) == PAWN) halfmove_ = 0;
    Remove(from);
    Put(to, Promotion(m) ? MakePiece(us, Promotion(m)) : moving);
    if (flags & FLAG_CASTLE) {
        // The first square of the king's rank. For e8 to g8 it is 112, and the rook goes from 119
        // to 117, h8 to f8.
        const int rank = RankOf(from) * 16;
        const bool kingSide = to > from;
        const int rookFrom = rank + (kingSide ? 7 : 0);
        const int rookTo = rank + (kingSide ? 5 : 3);
        const Piece rook = At(rookFrom);
        Remove(rookFrom);
        Put(rookTo, rook);
    }
    // The test is needed because FileOf(NO_SQUARE) is 7, and the h-file's number would be toggled
    // by mistake.
    if (enPassant_ != NO_SQUARE) key_ ^= z.enPassantFile[static_cast<size_t>(FileOf(enPassant_))];
    enPassant_ = NO_SQUARE;
    if (flags & FLAG_DOUBLE_PUSH) {
        // The square passed over is the mean of the two: e2 is 20, e4 is 52, and 36 is e3.
        enPassant_ = (from + to) / 2;
        key_ ^= z.enPassantFile[static_cast<size_t>(FileOf(enPassant_))];
    }
    // Takes out the number of the old rights and puts in that of the new ones; if nothing changed,
    // the two cancel.
    key_ ^= z.castling[castling_];
    // The start square covers a king or rook that moves, the target a rook captured at home. A
    // rook going from a1 to a8 clears both queen-side rights: 15 becomes 5.
    castling_ &= CASTLE_MASK[static_cast<size_t>(from)] & CASTLE_MASK[static_cast<size_t>(to)];
    key_ ^= z.castling[castling_];
    side_ ^= 1;
    key_ ^= z.blackToMove;
    if (us == BLACK) ++fullmove_;
    // Tested with the whole move played, so one check covers pins, king steps and en passant
    // captures that open a line. The side has already changed, which is the state Unmake expects.
    if (Attacked(kings_[us], static_cast<Color>(side_))) {
        Unmake(m, undo);
        return false;
    }
    return true;
}

// Puts the pieces back with Put and Remove, which also restores counts_ and kings_; these two are
// not in the record.
void FastBoard::Unmake(Move m, const Undo& undo) {
    side_ ^= 1;
    const Color us = static_cast<Color>(side_);
    if (us == BLACK) --fullmove_;
    const int from = From(m);
    const int to = To(m);
    const uint32_t flags = Flags(m);
    const Piece arrived = At(to);
    // A promoted piece turns back into the pawn it was.
    const Piece moving = Promotion(m) ? MakePiece(us, PAWN) : arrived;
    Remove(to);
    Put(from, moving);
    if (flags & FLAG_EN_PASSANT) {
        Put(to + (us == WHITE ? -16 : 16), undo.captured);
    } else if (undo.captured != EMPTY) {
        Put(to, undo.captured);
    }
    if (flags & FLAG_CASTLE) {
        const int rank = RankOf(from) * 16;
        const bool kingSide = to > from;
        const int rookFrom = rank + (kingSide ? 7 : 0);
        const int rookTo = rank + (kingSide ? 5 : 3);
        const Piece rook = At(rookTo);
        Remove(rookTo);
        Put(rookFrom, rook);
    }
    // The saved values are written last, because the Put and Remove calls above have altered the
    // key, sums and phase.
    castling_ = undo.castling;
    enPassant_ = undo.enPassant;
    halfmove_ = undo.halfmove;
    key_ = undo.key;
    mg_ = undo.mg;
    eg_ = undo.eg;
    phase_ = undo.phase;
    --historySize_;
}

// Saves just the key, en passant square and half-move count, the values UnmakeNull reads back; no
// piece moves. The en passant right lapses as after any move. Nothing here tests for check, so
// that is up to the caller.
void FastBoard::MakeNull(Undo& undo) {
    const Zobrist& z = Keys();
    undo.key = key_;
    undo.enPassant = static_cast<uint8_t>(enPassant_);
    undo.halfmove = static_cast<uint16_t>(halfmove_ > 65535 ? 65535 : halfmove_);
    PushHistory();
    if (enPassant_ != NO_SQUARE) key_ ^= z.enPassantFile[static_cast<size_t>(FileOf(enPassant_))];
    enPassant_ = NO_SQUARE;
    ++halfmove_;
    side_ ^= 1;
    key_ ^= z.blackToMove;
}

void FastBoard::UnmakeNull(const Undo& undo) {
    side_ ^= 1;
    enPassant_ = undo.enPassant;
    halfmove_ = undo.halfmove;
    key_ = undo.key;
    --historySize_;
}

// Matches the text against the legal moves, so the result carries the generator's flags. For a
// promotion, e7e8 gives a queen and e7e8n has its promotion bits replaced by a knight. A promotion
// letter on any other move matches nothing.
std::optional<Move> FastBoard::ParseUci(std::string_view uci) {
    if (uci.size() < 4 || uci.size() > 5) return std::nullopt;
    auto square = [](char f, char r) {
        if (f < 'a' || f > 'h' || r < '1' || r > '8') return -1;
        return Square(f - 'a', r - '1');
    };
    const int from = square(uci[0], uci[1]);
    const int to = square(uci[2], uci[3]);
    if (from < 0 || to < 0) return std::nullopt;
    int promotion = 0;
    if (uci.size() == 5) {
        switch (uci[4]) {
        case 'q':
            promotion = QUEEN;
            break;
        case 'r':
            promotion = ROOK;
            break;
        case 'b':
            promotion = BISHOP;
            break;
        case 'n':
            promotion = KNIGHT;
            break;
        default:
            return std::nullopt;
        }
    }
    MoveList legal;
    GenerateLegal(legal);
    for (Move m : legal) {
        if (From(m) != from || To(m) != to) continue;
        if (Promotion(m) == 0 && promotion == 0) return m;
        // The generator makes queens; another piece named in the text is played as named.
        if (Promotion(m) != 0 && (promotion != 0 || uci.size() == 4))
            return (m & ~(0xfu << 16)) | static_cast<Move>(promotion ? promotion : QUEEN) << 16;
    }
    return std::nullopt;
}

// Castling comes out as the king's own move, such as e1g1. The promotion type indexes the letters,
// so 5 gives q.
std::string FastBoard::UciText(Move m) {
    std::string out;
    out += static_cast<char>('a' + FileOf(From(m)));
    out += static_cast<char>('1' + RankOf(From(m)));
    out += static_cast<char>('a' + FileOf(To(m)));
    out += static_cast<char>('1' + RankOf(To(m)));
    if (Promotion(m)) out += " pnbrqk"[Promotion(m)];
    return out;
}

// The current key is not in the history. The last entry has the other side to move, so the scan
// starts two back and goes in twos. With 10 entries and a half-move count of 4 it compares entries
// 8 and 6.
bool FastBoard::Repeated() const {
    const int last = std::min(historySize_, HISTORY);
    // A FEN may bring a half-move count larger than the recorded history, hence the floor of 0.
    const int earliest = std::max(0, historySize_ - halfmove_);
    for (int i = historySize_ - 2; i >= earliest; i -= 2)
        if (i < last && history_[static_cast<size_t>(i)] == key_) return true;
    return false;
}

bool FastBoard::ThreefoldRepetition() const {
    const int last = std::min(historySize_, HISTORY);
    const int earliest = std::max(0, historySize_ - halfmove_);
    int seen = 0;
    // Two earlier matches plus the current position make three.
    for (int i = historySize_ - 2; i >= earliest; i -= 2)
        if (i < last && history_[static_cast<size_t>(i)] == key_ && ++seen == 2) return true;
    return false;
}

// Any pawn, rook or queen is enough to play on, and so are two minor pieces, whichever side owns
// them.
bool FastBoard::InsufficientMaterial() const {
    for (Color c : { WHITE, BLACK })
        if (Count(c, PAWN) || Count(c, ROOK) || Count(c, QUEEN)) return false;
    const int minors
        = Count(WHITE, KNIGHT) + Count(WHITE, BISHOP) + Count(BLACK, KNIGHT) + Count(BLACK, BISHOP);
    return minors <= 1;
}

// Must count the same facts as Put, Make and SetFen do, or it would disagree with a correct
// incremental key.
uint64_t FastBoard::ComputeKey() const {
    const Zobrist& z = Keys();
    uint64_t key = 0;
    for (int sq = 0; sq < 128; ++sq)
        if (OnBoard(sq) && At(sq) != EMPTY) key ^= z.piece[At(sq)][static_cast<size_t>(sq)];
    key ^= z.castling[castling_];
    if (enPassant_ != NO_SQUARE) key ^= z.enPassantFile[static_cast<size_t>(FileOf(enPassant_))];
    if (side_ == BLACK) key ^= z.blackToMove;
    return key;
}

// Rebuilds the position from its own FEN and compares the results, so drift in any incremental
// value shows. It is also false when SetFen refuses the text. The history is not compared.
bool FastBoard::Consistent() const {
    FastBoard copy { EmptyBoard {} };
    if (!copy.SetFen(Fen())) return false;
    return copy.key_ == key_ && copy.mg_ == mg_ && copy.eg_ == eg_ && copy.phase_ == phase_
        && copy.kings_ == kings_ && copy.counts_ == counts_ && ComputeKey() == key_;
}

} // namespace ai::fast
