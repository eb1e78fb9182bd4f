/*
 * Turns a recorded game into PGN text, and PGN text back into a replayed game, by playing the
 * moves on a Position in both directions. WritePgn names each move before playing it and adds the
 * check mark afterwards, then wraps the tokens beneath the tags. PgnReader moves one cursor
 * through the text and picks a step by the next character; the first movetext token builds the
 * Position from the tags gathered so far, and ResolveSan then matches moves against the pieces'
 * own move grids. Those rule queries take no position, so the game's Position must be the
 * installed board meanwhile.
 */
#include "rules/Pgn.h"

#include <memory>
#include <optional>
#include <unordered_set>

#include "rules/Notation.h"
#include "rules/Position.h"
#include "rules/QuietRulesLog.h"
#include "rules/San.h"
#include "rules/UciMoves.h"

namespace rules {

namespace {

constexpr const char* STANDARD_START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Export form: no line of movetext longer than this.
constexpr size_t LINE_WIDTH = 79;

std::string SideName(bool white) {
    return white ? "white" : "black";
}

// --- Writing ---

// [Name "value"] on a line of its own: '\\' and '"' escaped, line breaks (which a tag cannot
// hold) as spaces.
void AppendTag(std::string& text, std::string_view name, std::string_view value) {
    text += '[';
    text += name;
    text += " \"";
    for (char c : value) {
        if (c == '\\' || c == '"') text += '\\';
        text += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    text += "\"]\n";
}

// Joins the movetext's tokens with single spaces, breaking lines before they grow too long.
std::string WrapTokens(const std::vector<std::string>& tokens) {
    std::string text;
    size_t lineLength = 0;
    for (const std::string& token : tokens) {
        // The 1 is the space that would join the token to the line: at length 75 a token of 3
        // makes 79 and stays, one of 4 starts a new line. The test for a non-empty line prevents a
        // break before the first token.
        if (lineLength > 0 && lineLength + 1 + token.size() > LINE_WIDTH) {
            text += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            text += ' ';
            ++lineLength;
        }
        text += token;
        lineLength += token.size();
    }
    return text + '\n';
}

std::unique_ptr<Position> LoadStart(const std::string& fen, std::string& problem) {
    Position::Result loaded = Position::FromFen(fen);
    if (auto* error = std::get_if<FenError>(&loaded)) {
        problem = error->message;
        return nullptr;
    }
    // Ownership leaves the variant here, so the caller holds the only pointer. A null return means
    // `problem` has been filled in; on success it is left untouched.
    return std::move(std::get<std::unique_ptr<Position>>(loaded));
}

} // namespace

std::variant<std::string, PgnError> WritePgn(const PgnGame& game) {
    const QuietRulesLog quiet;
    // A set-up equal to the standard start counts as none, so the SetUp and FEN tags are left out
    // for it. The comparison is of text, character by character.
    const bool setUp = !game.setUpFen.empty() && game.setUpFen != STANDARD_START;
    std::string problem;
    // Declared after `quiet`, and therefore destroyed before it: the log guard still stands while
    // the position is torn down.
    const std::unique_ptr<Position> position
        = LoadStart(setUp ? game.setUpFen : STANDARD_START, problem);
    if (!position) return PgnError { 0, "the set-up FEN does not load: " + problem };

    std::vector<std::string> tokens;
    for (size_t i = 0; i < game.moves.size(); ++i) {
        const std::string& uci = game.moves[i];
        // Each move is checked against the position left by the moves before it, so the check has
        // to sit inside the loop. The unchecked dereferences of ParseSquareName below rely on it
        // to turn away text without two squares.
        if (std::optional<std::string> reason = RefuseUciMove(*position, uci))
            return PgnError { 0, "move " + std::to_string(i + 1) + " (" + uci + "): " + *reason };
        if (position->whiteToMove) {
            tokens.push_back(std::to_string(position->fullmove) + ".");
        } else if (i == 0) {
            // Black's move gets a number only when it opens the movetext: a set-up at move 12 with
            // black to move begins "12... Kd7 13. Ra1".
            tokens.push_back(std::to_string(position->fullmove) + "...");
        }
        const BoardSquare from = *ParseSquareName(uci.substr(0, 2));
        const BoardSquare to = *ParseSquareName(uci.substr(2, 2));
        // The move's name depends on where the pieces stand before it, so it is taken before
        // PlayUciMove. The check mark concerns the opponent, who is the side to move once the move
        // is played, so CheckMark comes after.
        std::string san = SanWithoutMark(from.x, from.y, to.x, to.y);
        PlayUciMove(*position, uci);
        tokens.push_back(san + CheckMark(position->whiteToMove));
    }
    if (!game.endComment.empty()) {
        std::string comment = game.endComment;
        for (char& c : comment) {
            if (c == '}') c = ')'; // a brace would close the comment early
        }
        tokens.push_back("{" + comment + "}");
    }
    tokens.push_back(game.result);

    std::string text;
    // Pointers into `game`, so that the roster copies no strings; the array's order is the order
    // of the tags in the text.
    const std::pair<const char*, const std::string*> roster[] = { { "Event", &game.event },
        { "Site", &game.site }, { "Date", &game.date }, { "Round", &game.round },
        { "White", &game.white }, { "Black", &game.black }, { "Result", &game.result } };
    for (const auto& [name, value] : roster) AppendTag(text, name, *value);
    if (setUp) {
        AppendTag(text, "SetUp", "1");
        AppendTag(text, "FEN", game.setUpFen);
    }
    text += '\n';
    text += WrapTokens(tokens);
    return text;
}

// --- Reading ---

namespace {

bool IsSymbolChar(char c) {
    // These characters make up one token, in tag names as well as movetext. '/' is needed for
    // "1/2-1/2"; '.' is left out so that "12.e4" splits after the number, and '*' because it is a
    // token by itself.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
        || c == '+' || c == '#' || c == '=' || c == ':' || c == '-' || c == '/' || c == '!'
        || c == '?';
}

bool IsResult(std::string_view token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

std::optional<PieceKind> PieceOfLetter(char c) {
    // Only capitals count, which tells the bishop in "Bxc3" from the b pawn in "bxc3".
    switch (c) {
    case 'K':
        return PieceKind::King;
    case 'Q':
        return PieceKind::Queen;
    case 'R':
        return PieceKind::Rook;
    case 'B':
        return PieceKind::Bishup;
    case 'N':
        return PieceKind::Knight;
    case 'P':
        return PieceKind::Pawn;
    default:
        return std::nullopt;
    }
}

const char* KindWord(PieceKind kind) {
    switch (kind) {
    case PieceKind::King:
        return "king";
    case PieceKind::Queen:
        return "queen";
    case PieceKind::Rook:
        return "rook";
    case PieceKind::Bishup:
        return "bishop";
    case PieceKind::Knight:
        return "knight";
    case PieceKind::Pawn:
        break;
    }
    return "pawn";
}

struct ResolvedMove {
    BoardSquare from;
    BoardSquare to;
    bool promotion = false;
};

// The legal move a SAN token names in `position`, or why there is none.
[[nodiscard]] std::variant<ResolvedMove, std::string> ResolveSan(
    const Position& position, std::string_view token) {
    // Kept whole for the messages, since `san` is cut down from both ends as its parts are read.
    const std::string shown(token);
    const std::string side = SideName(position.whiteToMove);
    std::string_view san = token;
    while (!san.empty() && std::string_view("+#!?").find(san.back()) != std::string_view::npos)
        san.remove_suffix(1);
    if (san.empty()) return "'" + shown + "' is not a move";
    if (san == "--" || san == "Z0") return "'" + shown + "' is a null move, which is no chess move";
    // Asked before the move is parsed, so that a move written after mate or stalemate is reported
    // as coming too late rather than as illegal.
    if (!HasLegalMove(position.whiteToMove))
        return shown + " follows the end of the game: " + side + " has no legal move";

    // Castling: the king goes two files toward its rook (files run against columns).
    if (san == "O-O" || san == "0-0" || san == "O-O-O" || san == "0-0-0") {
        Chessman* king = (position.whiteToMove ? position.WhiteKing : position.BlackKing).get();
        // "O-O" has three characters and "O-O-O" five, with zeros as with letters. From column 3
        // the king goes to column 1 (the g file) or column 5 (the c file), and its own move grid
        // decides whether it may.
        const bool kingSide = san.size() == 3;
        if (king) {
            const BoardSquare to { king->currentX + (kingSide ? -2 : 2), king->currentY };
            if (king->currentX == 3 && to.x >= 0 && to.x < 8
                && king->PossibleMoves().At(to.x, to.y))
                return ResolvedMove { { king->currentX, king->currentY }, to, false };
        }
        return shown + ": " + side + " cannot castle " + (kingSide ? "king" : "queen")
            + "side here";
    }

    // [piece][from file][from rank][x]square[=promotion]
    std::optional<char> promotion;
    // Both "e8=Q" and "e8Q" end up as "e8" with promotion 'Q': two characters go when there is a
    // '=', one when the letter directly follows a rank digit. A final K or P is not taken as a
    // promotion, so the square test below refuses the token.
    if (san.size() >= 3 && PieceOfLetter(san.back()) && san.back() != 'K' && san.back() != 'P') {
        const char before = san[san.size() - 2];
        if (before == '=' || (before >= '1' && before <= '8')) {
            promotion = san.back();
            san.remove_suffix(before == '=' ? 2 : 1);
        }
    }
    // Guards the subtraction below: with one character left, size() - 2 would wrap around and
    // substr would throw.
    if (san.size() < 2) return "'" + shown + "' is not a move in algebraic notation";
    const std::optional<BoardSquare> to = ParseSquareName(san.substr(san.size() - 2));
    if (!to) return "'" + shown + "' is not a move in algebraic notation";
    // The square is taken off the end first, because what precedes it varies in length. "Nbxd2"
    // leaves "Nbx"; the piece letter goes, then the 'x', and the remaining "b" gives fromX = 7 - 1
    // = 6.
    san.remove_suffix(2);
    PieceKind kind = PieceKind::Pawn;
    if (!san.empty() && PieceOfLetter(san.front())) {
        kind = *PieceOfLetter(san.front());
        san.remove_prefix(1);
    }
    const bool capture = !san.empty() && (san.back() == 'x' || san.back() == ':');
    if (capture) san.remove_suffix(1);
    std::optional<int> fromX;
    std::optional<int> fromY;
    if (!san.empty() && san.front() >= 'a' && san.front() <= 'h') {
        fromX = 7 - (san.front() - 'a');
        san.remove_prefix(1);
    }
    if (!san.empty() && san.front() >= '1' && san.front() <= '8') {
        fromY = 8 - (san.front() - '0');
        san.remove_prefix(1);
    }
    // Whatever is left over spoils the token: "e2-e4" loses "e4", then 'e' and '2', and the '-'
    // remains.
    if (!san.empty()) return "'" + shown + "' is not a move in algebraic notation";
    if (kind == PieceKind::Pawn && capture && !fromX)
        return shown + ": a pawn's capture names the pawn's file (such as exd5)";
    // Without this, a pawn on the c or e file that could capture on d5 would also answer to "d5".
    if (kind == PieceKind::Pawn && !fromX) fromX = to->x; // "d5" is the d pawn's step

    const std::string target = SquareName(to->x, to->y);
    const Chessman* mover = nullptr;
    int movers = 0;
    // Tests run from cheap to costly, with the move grid last. The loop goes on after the first
    // match so that an ambiguous token is noticed and its candidates counted.
    for (Chessman* piece : position.Pieces()) {
        if (piece->isWhite != position.whiteToMove || piece->kind != kind) continue;
        if ((fromX && piece->currentX != *fromX) || (fromY && piece->currentY != *fromY)) continue;
        if (!piece->PossibleMoves().At(to->x, to->y)) continue;
        mover = piece;
        ++movers;
    }
    if (movers == 0) {
        return shown + " is not a legal move for " + side + ": no " + KindWord(kind)
            + (fromX || fromY ? " of that file or rank" : "") + " can go to " + target;
    }
    if (movers > 1) {
        return shown + " is ambiguous: " + std::to_string(movers) + " " + side + " "
            + KindWord(kind) + "s can go to " + target;
    }

    // Decided by the pawn's destination and not by the suffix, so a plain "e8" also promotes and
    // is recorded as "e7e8q".
    const bool promotes = kind == PieceKind::Pawn && (to->y == 0 || to->y == 7);
    if (promotion && !promotes) return shown + ": only a pawn reaching the last rank promotes";
    if (promotion && *promotion != 'Q')
        return shown + ": a pawn promotes only to a queen in this game";
    const auto& enPassant = *position.EnPassant;
    // In an en passant capture the target square is empty, so it is recognised by the pawn
    // changing column onto the square that EnPassant holds as column, row. Only an 'x' that takes
    // nothing is refused; a piece's capture written without 'x' passes.
    const bool takes = position.Chessmans->At(to->x, to->y) != nullptr
        || (kind == PieceKind::Pawn && to->x != mover->currentX && enPassant[0] == to->x
            && enPassant[1] == to->y);
    if (capture && !takes) return shown + " marks a capture, but " + target + " is empty";
    return ResolvedMove { { mover->currentX, mover->currentY }, *to, promotes };
}

// Reads one game token by token and replays its moves as they come.
class PgnReader {
public:
    // Many programs export PGN with a UTF-8 byte-order mark in front.
    explicit PgnReader(std::string_view text)
        : text_(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text) { }

    [[nodiscard]] std::variant<PgnReplay, PgnError> Read() {
        const QuietRulesLog quiet;
        // Each pass skips blanks and comments, then handles one item by its first character. Every
        // branch either returns or moves pos_ forward, which is what ends the loop.
        while (true) {
            SkipSpaceAndComments();
            if (error_) return *error_;
            if (pos_ >= text_.size()) break;
            const int line = line_;
            const char c = text_[pos_];
            // Stands ahead of the other cases so that nothing but blanks and comments may follow
            // the result.
            if (!replay_.result.empty()) {
                return PgnError { line,
                    c == '[' ? "a second game begins here; give one game per file"
                             : "text after the game's result; give one game per file" };
            }
            if (c == '[') {
                // The position is built from the tags at the first movetext token, even a bare
                // move number, so a later tag could no longer affect it.
                if (position_) return PgnError { line, "a tag pair after the moves have begun" };
                if (!ReadTag()) return *error_;
            } else if (c == '(') {
                if (!SkipVariation()) return *error_;
            } else if (c == ')') {
                return PgnError { line, "')' closes no variation" };
            } else if (c == '$') {
                ++pos_;
                if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9')
                    return PgnError { line, "'$' without the number of an annotation" };
                while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            } else if (c == '*' || IsSymbolChar(c)) {
                if (!ReadMoveText()) return *error_;
            } else {
                return PgnError { line, std::string("unexpected character '") + c + "'" };
            }
        }
        if (!position_ && replay_.tags.empty()) return PgnError { 1, "no game in the text" };
        if (replay_.result.empty()) {
            return PgnError { line_, "the game has no result at its end (1-0, 0-1, 1/2-1/2 or *)" };
        }
        // position_ is not null here: a result is recorded only after SetUp has succeeded.
        replay_.fen = position_->Fen();
        return std::move(replay_);
    }

private:
    // Records the first fault; false, so that a step can end with `return Fail(...)`.
    bool Fail(int line, std::string reason) {
        if (!error_) error_ = PgnError { line, std::move(reason) };
        return false;
    }

    // Spaces, line breaks, "; ..." to the end of the line, "% ..." lines and "{ ... }" comments.
    void SkipSpaceAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // '%' hides a line only in its first column; elsewhere it stops the skipping and Read
            // reports it as unexpected.
            const bool lineStart = pos_ == 0 || text_[pos_ - 1] == '\n';
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == ';' || (c == '%' && lineStart)) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (c == '{') {
                const int opened = line_;
                const size_t close = text_.find('}', pos_);
                if (close == std::string_view::npos) {
                    Fail(opened, "a comment opened with '{' is never closed");
                    return;
                }
                // Jumping to the brace bypasses the line count above, so the breaks inside the
                // comment are added here, each comparison counting 0 or 1. Braces do not nest: the
                // first '}' closes the comment.
                for (size_t i = pos_; i < close; ++i) line_ += text_[i] == '\n';
                pos_ = close + 1;
            } else {
                return;
            }
        }
    }

    // [Name "value"]
    bool ReadTag() {
        const int line = line_;
        ++pos_;
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        const size_t nameStart = pos_;
        while (pos_ < text_.size() && IsSymbolChar(text_[pos_])) ++pos_;
        const std::string name(text_.substr(nameStart, pos_ - nameStart));
        if (name.empty()) return Fail(line, "a tag pair without a name");
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != '"')
            return Fail(line, "the tag " + name + " has no value in double quotes");
        ++pos_;
        std::string value;
        while (true) {
            // A value may not run over a line end. As the gaps around it admit only spaces and
            // tabs, a whole tag pair stays on one line and line_ needs no update in this method.
            if (pos_ >= text_.size() || text_[pos_] == '\n')
                return Fail(line, "the value of the tag " + name + " is not closed");
            const char c = text_[pos_++];
            if (c == '"') break;
            if (c == '\\' && pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\\'))
                value += text_[pos_++];
            else
                value += c;
        }
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != ']')
            return Fail(line, "the tag pair " + name + " is not closed with ']'");
        ++pos_;
        // With each name unique, SetUp and the Result comparison can take the tag they find
        // without choosing between two values.
        if (!tagNames_.insert(name).second)
            return Fail(line, "the tag " + name + " is given twice");
        replay_.tags.emplace_back(name, value);
        tagLines_.push_back(line);
        return true;
    }

    // ( ... ), nested, with comments inside: the variations are not replayed.
    bool SkipVariation() {
        const int opened = line_;
        int depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Comments go through the shared skipper, so a parenthesis inside one does not change
            // the depth.
            if (c == '{' || c == ';') {
                SkipSpaceAndComments();
                if (error_) return false;
                continue;
            }
            if (c == '\n') ++line_;
            ++pos_;
            if (c == '(') ++depth;
            // The depth drops only on ')', since && stops before the decrement otherwise. "(a (b)
            // c)" runs through 1, 2, 1, 0 and returns just past the last parenthesis.
            if (c == ')' && --depth == 0) return true;
        }
        return Fail(opened, "a variation opened with '(' is never closed");
    }

    // The position the moves start from, once the tags are over.
    bool SetUp(int line) {
        // Called for every movetext token; only the first does the work.
        if (position_) return true;
        std::string fen = STANDARD_START;
        int fenLine = line;
        bool setUpOne = false;
        bool haveFen = false;
        for (size_t i = 0; i < replay_.tags.size(); ++i) {
            if (replay_.tags[i].first == "SetUp") setUpOne = replay_.tags[i].second == "1";
            // A FEN tag is used even without SetUp "1". Its own line is remembered so that a FEN
            // that does not load is reported there and not at the first move.
            if (replay_.tags[i].first == "FEN") {
                fen = replay_.tags[i].second;
                fenLine = tagLines_[i];
                haveFen = true;
            }
        }
        if (setUpOne && !haveFen) return Fail(line, "the tag SetUp \"1\" without a FEN tag");
        std::string problem;
        position_ = LoadStart(fen, problem);
        if (!position_) return Fail(fenLine, "the FEN tag does not load: " + problem);
        return true;
    }

    // Takes one token, which is a result, a move number or a move, and leaves pos_ behind it.
    bool ReadMoveText() {
        const int line = line_;
        const size_t start = pos_;
        if (text_[pos_] == '*') {
            ++pos_;
        } else {
            while (pos_ < text_.size() && IsSymbolChar(text_[pos_])) ++pos_;
        }
        const std::string_view token = text_.substr(start, pos_ - start);
        // Comes before the result test so that a game without moves still has a position, from
        // which Read takes the final FEN.
        if (!SetUp(line)) return false;
        if (IsResult(token)) {
            // A tag [Result "1-0"] before a closing "0-1" is an error at the closing token's line;
            // without a Result tag the token stands unopposed.
            for (const auto& [name, value] : replay_.tags) {
                if (name == "Result" && value != token) {
                    return Fail(line,
                               "the result " + std::string(token) + " differs from the Result tag "
                                   + value),
                           false;
                }
            }
            replay_.result = token;
            return true;
        }
        // The number is passed over without being compared with the position's move count. In
        // "12...e5" this step consumes "12" and the dots, and "e5" is the next token.
        if (token.find_first_not_of("0123456789") == std::string_view::npos) {
            // A move number, with its dots ("12." or "12...") or without.
            while (pos_ < text_.size() && text_[pos_] == '.') ++pos_;
            return true;
        }
        std::variant<ResolvedMove, std::string> move = ResolveSan(*position_, token);
        if (auto* reason = std::get_if<std::string>(&move)) return Fail(line, *reason);
        const ResolvedMove& resolved = std::get<ResolvedMove>(move);
        // The token had to be resolved against the position before this move; playing it readies
        // the board for the next token. The UCI text is made from the resolved squares alone, so
        // it can follow.
        position_->Play(resolved.from.x, resolved.from.y, resolved.to.x, resolved.to.y);
        replay_.moves.push_back(UciMove(
            resolved.from.x, resolved.from.y, resolved.to.x, resolved.to.y, resolved.promotion));
        return true;
    }

    // A view of the caller's text, which must outlive the reader; what goes into replay_ is copied
    // into strings of its own.
    std::string_view text_;
    size_t pos_ = 0;
    // Whichever method carries pos_ past a line break must also count it here, or later errors
    // name the wrong line.
    int line_ = 1;
    std::optional<PgnError> error_;
    PgnReplay replay_;
    // Parallel to replay_.tags: entry i is the line of tag i, so both grow together in ReadTag.
    std::vector<int> tagLines_;
    std::unordered_set<std::string> tagNames_;
    // Null until the first movetext token; being set also marks the end of the tag section.
    std::unique_ptr<Position> position_;
};

} // namespace

std::variant<PgnReplay, PgnError> ReplayPgn(std::string_view text) {
    // A new reader for each call, since Read moves its result out and leaves the cursor at the
    // end.
    return PgnReader(text).Read();
}

} // namespace rules
