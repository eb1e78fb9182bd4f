/*
 * Turns FEN text into a FenPosition or a readable error, and writes a board back as FEN. Parsing
 * goes field by field and stops at the first error; placement comes first, because the castling
 * and en passant checks look up the pieces it stored, and the moved flags come last, because they
 * depend on the castling rights. Both directions share one mirrored layout: row 0 is rank 8 and
 * column 0 is the h-file, so a king on its starting e-file stands on column 3 and a queen on
 * column 4.
 */
#include "rules/Fen.h"

#include <charconv>
#include <optional>

#include "platform/engine/Printable.h"
#include "rules/BoardState.h"
#include "rules/Notation.h"

namespace rules {

namespace {

// The words are views into text, so they are valid only as long as the caller's text is. Runs of
// blanks count as one gap and never give an empty word.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        // Nothing is left after trailing blanks, so no word is added then.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Unlike SplitWords this keeps empty parts: "8//8" gives "8", "" and "8", so a missing rank still
// counts and is refused later for its 0 squares.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The index runs one past the last character so that the final part, which no separator ends,
    // is added too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::optional<PieceKind> KindOfLetter(char lower) {
    switch (lower) {
    case 'k':
        return PieceKind::King;
    case 'q':
        return PieceKind::Queen;
    case 'r':
        return PieceKind::Rook;
    case 'b':
        return PieceKind::Bishup;
    case 'n':
        return PieceKind::Knight;
    case 'p':
        return PieceKind::Pawn;
    default:
        return std::nullopt;
    }
}

char LetterOfKind(PieceKind kind, bool white) {
    char letter = '?';
    switch (kind) {
    case PieceKind::King:
        letter = 'k';
        break;
    case PieceKind::Queen:
        letter = 'q';
        break;
    case PieceKind::Rook:
        letter = 'r';
        break;
    case PieceKind::Bishup:
        letter = 'b';
        break;
    case PieceKind::Knight:
        letter = 'n';
        break;
    case PieceKind::Pawn:
        letter = 'p';
        break;
    }
    // Shifts to the capital at the same place in the alphabet, 'k' to 'K'; capitals are white.
    return white ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::optional<int> ParseCounter(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops early at the x, and a value too large for int
    // gives an error. from_chars accepts a minus sign, so negative values are refused separately.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// Starting squares of knights, bishops and queens (column on the back row), to tell whether such
// a piece can still be unmoved.
bool OnOwnStartSquare(PieceKind kind, bool white, int x, int y) {
    if (y != (white ? 7 : 0)) return false;
    switch (kind) {
    case PieceKind::Knight:
        return x == 1 || x == 6;
    case PieceKind::Bishup:
        return x == 2 || x == 5;
    case PieceKind::Queen:
        return x == 4;
    default:
        return false;
    }
}

// The message quotes the text it refuses, whatever bytes that holds.
FenError Error(std::string message) {
    return FenError { engine::Printable(message) };
}

// The pointer leads into position.pieces and holds only until that vector changes.
const FenPiece* PieceOn(const FenPosition& position, int x, int y) {
    for (const FenPiece& piece : position.pieces) {
        if (piece.x == x && piece.y == y) return &piece;
    }
    return nullptr;
}

bool Holds(const FenPosition& position, int x, int y, PieceKind kind, bool white) {
    const FenPiece* piece = PieceOn(position, x, y);
    return piece && piece->kind == kind && piece->white == white;
}

[[nodiscard]] std::optional<FenError> ParsePlacement(
    std::string_view field, FenPosition& position) {
    const std::vector<std::string_view> ranks = Split(field, '/');
    if (ranks.size() != 8) {
        return Error("piece placement has " + std::to_string(ranks.size()) + " ranks, 8 expected");
    }
    // Ranks are written from 8 down to 1, so the first part is row 0.
    for (int row = 0; row < 8; ++row) {
        const int rankNumber = 8 - row;
        const std::string rankName = "rank " + std::to_string(rankNumber);
        int file = 0;
        for (const char c : ranks[row]) {
            if (c >= '1' && c <= '8') {
                // A digit may carry file past 8, as "88" does to 16; the total is checked once the
                // rank is read.
                file += c - '0';
            } else {
                const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                const std::optional<PieceKind> kind = KindOfLetter(lower);
                if (!kind) return Error(std::string("bad piece letter '") + c + "' in " + rankName);
                // Pieces beyond the eighth square are counted but not stored, so no negative
                // column arises and the error can still give the full count.
                if (file < 8) {
                    const bool white = c != lower;
                    if (*kind == PieceKind::Pawn && (rankNumber == 1 || rankNumber == 8)) {
                        return Error("pawn on " + SquareName(7 - file, row)
                            + ": pawns never stand on rank 1 or 8");
                    }
                    // Text runs from the a-file to the h-file while columns run the other way: the
                    // first character goes to column 7, the last to column 0. The moved flag is a
                    // placeholder until DeriveMovedFlags sets it.
                    position.pieces.push_back(FenPiece { *kind, white, 7 - file, row, false });
                }
                ++file;
            }
        }
        if (file != 8) return Error(rankName + " has " + std::to_string(file) + " squares");
    }
    // Exactly one king a side is required.
    for (const bool white : { true, false }) {
        int kings = 0;
        for (const FenPiece& piece : position.pieces) {
            if (piece.kind == PieceKind::King && piece.white == white) ++kings;
        }
        const std::string side = white ? "white" : "black";
        if (kings == 0) return Error("no " + side + " king");
        if (kings > 1) return Error(std::to_string(kings) + " " + side + " kings, one expected");
    }
    return std::nullopt;
}

// Needs the pieces already placed. The letters may come in any order, but each only once, and '-'
// is accepted only on its own.
[[nodiscard]] std::optional<FenError> ParseCastling(std::string_view field, FenPosition& position) {
    if (field == "-") return std::nullopt;
    for (const char c : field) {
        bool* right = nullptr;
        switch (c) {
        case 'K':
            right = &position.castleWK;
            break;
        case 'Q':
            right = &position.castleWQ;
            break;
        case 'k':
            right = &position.castleBK;
            break;
        case 'q':
            right = &position.castleBQ;
            break;
        default:
            return Error(
                "bad castling field '" + std::string(field) + "': use '-' or letters of KQkq");
        }
        // A flag that is already set means the letter came before, since these flags start out
        // false.
        if (*right) return Error("castling right '" + std::string(1, c) + "' given twice");
        *right = true;
    }
    struct Right {
        bool granted;
        char letter;
        bool white;
        int rookX;
    };
    // The rook columns follow the mirrored layout: the king's side (K, k) has its rook on column
    // 0, the queen's side (Q, q) on column 7.
    const Right rights[4] = {
        { position.castleWK, 'K', true, 0 },
        { position.castleWQ, 'Q', true, 7 },
        { position.castleBK, 'k', false, 0 },
        { position.castleBQ, 'q', false, 7 },
    };
    for (const Right& right : rights) {
        if (!right.granted) continue;
        const int row = right.white ? 7 : 0;
        // A right is refused unless king and rook stand on their starting squares, so later code
        // can take a granted right as proof of both.
        if (!Holds(position, 3, row, PieceKind::King, right.white)
            || !Holds(position, right.rookX, row, PieceKind::Rook, right.white)) {
            const std::string side = right.white ? "white" : "black";
            return Error(std::string("castling right '") + right.letter + "' needs the " + side
                + " king on " + SquareName(3, row) + " and a " + side + " rook on "
                + SquareName(right.rookX, row));
        }
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<FenError> ParseEnPassant(
    std::string_view field, FenPosition& position) {
    if (field == "-") return std::nullopt;
    const std::optional<BoardSquare> square = ParseSquareName(field);
    if (!square) return Error("bad en passant square '" + std::string(field) + "'");
    const std::string name(field);
    const int rank = 8 - square->y;
    if (rank != 3 && rank != 6)
        return Error("en passant square " + name + " is not on rank 3 or 6");
    // The square lies behind the pawn that just moved, so with white to move it must be black's
    // double step, on rank 6, and with black to move white's, on rank 3.
    if ((rank == 6) != position.whiteToMove) {
        return Error("en passant square " + name + " does not fit "
            + (position.whiteToMove ? "white" : "black") + " to move");
    }
    // The pawn that has just made its double step stands one row further from its own side.
    const bool pawnWhite = rank == 3;
    // For e3 the square is row 5 and the white pawn stands on row 4, which is rank 4; for e6 it is
    // row 2 and the black pawn stands on row 3, rank 5.
    const int pawnY = pawnWhite ? square->y - 1 : square->y + 1;
    if (PieceOn(position, square->x, square->y)) {
        return Error("en passant square " + name + " is not empty");
    }
    if (!Holds(position, square->x, pawnY, PieceKind::Pawn, pawnWhite)) {
        return Error("en passant square " + name + " has no " + (pawnWhite ? "white" : "black")
            + " pawn in front of it");
    }
    position.enPassant = { square->x, square->y };
    return std::nullopt;
}

// FEN does not say which pieces have moved, so this infers it from castling rights and starting
// squares. It must run after ParseCastling, or every king and rook would count as moved.
void DeriveMovedFlags(FenPosition& position) {
    for (FenPiece& piece : position.pieces) {
        const int backRow = piece.white ? 7 : 0;
        switch (piece.kind) {
        case PieceKind::King: {
            const bool anyRight = piece.white ? (position.castleWK || position.castleWQ)
                                              : (position.castleBK || position.castleBQ);
            // One right on either side is enough for an unmoved king; the rooks below tell which
            // side it may use.
            piece.isMoved = !(piece.x == 3 && piece.y == backRow && anyRight);
            break;
        }
        // A rook on its corner without the matching right counts as moved. With white's K but not
        // Q, the rook on column 0 is unmoved and the one on column 7 is moved.
        case PieceKind::Rook: {
            bool right = false;
            if (piece.y == backRow && piece.x == 0)
                right = piece.white ? position.castleWK : position.castleBK;
            if (piece.y == backRow && piece.x == 7)
                right = piece.white ? position.castleWQ : position.castleBQ;
            piece.isMoved = !right;
            break;
        }
        case PieceKind::Pawn:
            // White pawns start on row 6 (rank 2), black ones on row 1 (rank 7); pawns never go
            // back, so on that row they are unmoved.
            piece.isMoved = piece.y != (piece.white ? 6 : 1);
            break;
        default:
            // For these pieces the flag is only a best guess: a knight that went out and returned
            // to its starting square reads as unmoved.
            piece.isMoved = !OnOwnStartSquare(piece.kind, piece.white, piece.x, piece.y);
            break;
        }
    }
}

} // namespace

// The first four fields are required. The two counters may be left out, together or the last
// alone, and then keep the defaults of FenPosition.
std::variant<FenPosition, FenError> ParseFen(std::string_view text) {
    const std::vector<std::string_view> fields = SplitWords(text);
    if (fields.size() < 4) {
        return Error("FEN has " + std::to_string(fields.size())
            + " fields, at least 4 expected (placement, side to move, castling, en passant)");
    }
    if (fields.size() > 6) {
        return Error("FEN has " + std::to_string(fields.size()) + " fields, at most 6 expected");
    }

    FenPosition position;
    if (auto error = ParsePlacement(fields[0], position)) return *error;

    if (fields[1] == "w" || fields[1] == "b") {
        position.whiteToMove = fields[1] == "w";
    } else {
        return Error("side to move must be 'w' or 'b', got '" + std::string(fields[1]) + "'");
    }
    if (auto error = ParseCastling(fields[2], position)) return *error;
    if (auto error = ParseEnPassant(fields[3], position)) return *error;

    if (fields.size() > 4) {
        const std::optional<int> halfmove = ParseCounter(fields[4]);
        if (!halfmove) return Error("bad halfmove clock '" + std::string(fields[4]) + "'");
        position.halfmove = *halfmove;
    }
    if (fields.size() > 5) {
        const std::optional<int> fullmove = ParseCounter(fields[5]);
        // Move numbers count from 1, so 0 is refused here although the halfmove clock may be 0.
        if (!fullmove || *fullmove < 1) {
            return Error("bad fullmove number '" + std::string(fields[5]) + "'");
        }
        position.fullmove = *fullmove;
    }
    DeriveMovedFlags(position);
    return position;
}

// Columns are read from 7 down to 0 to undo the mirroring of ParsePlacement. A row with a black
// rook on column 7, a black king on column 3 and nothing else becomes "r3k3": the rook, three
// empty squares, the king, three more.
std::string ToFen(const BoardState& board, bool whiteToMove, int halfmove, int fullmove) {
    std::string fen;
    const BoardGrid& grid = *board.Chessmans;
    for (int y = 0; y < 8; ++y) {
        int empty = 0;
        for (int x = 7; x >= 0; --x) {
            const Chessman* piece = grid.At(x, y);
            if (!piece) {
                ++empty;
                continue;
            }
            // A run of empty squares is at most 8 long, so one digit always holds it.
            if (empty) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += LetterOfKind(piece->kind, piece->isWhite);
        }
        // Writes the empty run that reaches the end of the row, which no piece has flushed.
        if (empty) fen += static_cast<char>('0' + empty);
        if (y < 7) fen += '/';
    }
    fen += whiteToMove ? " w " : " b ";

    // The references are set once per set-up and still name a king or rook that has since moved,
    // so kind, colour, square and isMoved are all tested. A captured rook's reference reads none
    // and gives no right.
    auto canCastle = [](const PieceRef& kingRef, const PieceRef& rookRef, bool white, int rookX) {
        const int row = white ? 7 : 0;
        const Chessman* king = kingRef.get();
        const Chessman* rook = rookRef.get();
        return king && king->kind == PieceKind::King && king->isWhite == white && !king->isMoved
            && king->currentX == 3 && king->currentY == row && rook && rook->kind == PieceKind::Rook
            && rook->isWhite == white && !rook->isMoved && rook->currentX == rookX
            && rook->currentY == row;
    };
    std::string castling;
    if (canCastle(board.WhiteKing, board.WhiteRook1, true, 0)) castling += 'K';
    if (canCastle(board.WhiteKing, board.WhiteRook2, true, 7)) castling += 'Q';
    if (canCastle(board.BlackKing, board.BlackRook1, false, 0)) castling += 'k';
    if (canCastle(board.BlackKing, board.BlackRook2, false, 7)) castling += 'q';
    fen += castling.empty() ? "-" : castling;

    const auto& enPassant = *board.EnPassant;
    fen += ' ';
    // The pair (-1, -1) means no square and is off the board, so it becomes "-". A square that is
    // set is written whether or not a pawn could capture there.
    fen += BoardGrid::OnBoard(enPassant[0], enPassant[1]) ? SquareName(enPassant[0], enPassant[1])
                                                          : "-";
    fen += ' ' + std::to_string(halfmove) + ' ' + std::to_string(fullmove);
    return fen;
}

} // namespace rules
