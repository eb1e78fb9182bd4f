#pragma once
// Portable Game Notation: a game written for chess readers, and a game read back and replayed.
//
// The writer puts out the export form: the Seven Tag Roster (Event, Site, Date, Round, White,
// Black, Result) in that order, SetUp and FEN after them when the game did not begin at the
// starting position, a blank line, the moves in standard algebraic notation with their move
// numbers in lines of at most 79 characters, an optional comment after the last move, and the
// result. The reader takes the import form: tags in any order, comments in braces and after ';',
// move numbers with or without dots, NAGs ("$1"), annotation marks ("!?"), variations in
// parentheses (skipped), "0-0" for "O-O" and a promotion with or without its "=".
//
// Both replay the moves on a free-standing Position, which installs itself for the rules while
// they run and puts the previous board back afterwards.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rules {

// One game to be written: the moves in UCI notation ("e2e4", "e7e8q") from the set-up.
struct PgnGame {
    std::string event = "chess3d game";
    std::string site = "chess3d";
    std::string date = "????.??.??"; // "2026.12.24"
    std::string round = "-";
    std::string white = "?";
    std::string black = "?";
    std::string result = "*"; // "1-0", "0-1", "1/2-1/2" or "*" (unfinished)
    std::string setUpFen; // empty: the starting position
    std::vector<std::string> moves;
    std::string endComment; // written in braces after the last move; empty for none
};

// What is wrong with a text or a record: the line it is on (1 for the first, 0 when the fault is
// in a record being written) and why, in words a user can act on.
struct PgnError {
    int line = 0;
    std::string reason;
};

// The PGN text of `game`, or what is wrong when its FEN does not load or a move is not legal.
[[nodiscard]] std::variant<std::string, PgnError> WritePgn(const PgnGame& game);

// A game read from PGN and replayed.
struct PgnReplay {
    std::vector<std::pair<std::string, std::string>> tags; // in the order of the text
    std::vector<std::string> moves; // UCI
    std::string result; // the game's termination marker
    std::string fen; // the position after the last move
};

// Reads one game and plays its moves: the final position, or the line and the reason when the
// text is malformed (an unclosed comment, an unknown token, a second game, no result), a move is
// not legal or ambiguous, a tag's FEN does not load, or the Result tag contradicts the result.
[[nodiscard]] std::variant<PgnReplay, PgnError> ReplayPgn(std::string_view text);

} // namespace rules
