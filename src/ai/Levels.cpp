/*
 * Turns a board and a level number into one move, by one of three routes that ChooseLevelMove
 * selects. Level 3 and numbers out of range go to ChessAI's search, levels 1 and 2 score the legal
 * moves one by one and draw among the better ones, and the rest run the caller's Searcher within
 * limits built from the profile and the options. Each route answers with an empty optional when it
 * finds no move. The mirror functions at the end serve the first route, which hands ChessAI the
 * position with black to move.
 */
#include "ai/Levels.h"

#include <array>
#include <cctype>
#include <cmath>
#include <random>

#include "ai/ChessAI.h"
#include "platform/engine/Random.h"
#include "rules/Notation.h"
#include "rules/Position.h"

namespace ai {

namespace {

// Indexed by the level itself, so slot 0 is the answer for levels out of range. ParseLevel starts
// at LEVEL_MIN and therefore finds "Standard" as 3, not 0.
constexpr std::array<const char*, 7> NAMES { "Standard", "Beginner", "Casual", "Standard", "Club",
    "Strong", "Master" };

uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

// Standard: ChessAI's search on a position of the rules with black to move.
std::optional<LevelChoice> StandardMove(const fast::FastBoard& board, const LevelOptions& options) {
    const bool mirrored = board.SideToMove() == fast::WHITE;
    const std::string fen = mirrored ? MirrorFen(board.Fen()) : board.Fen();
    auto made = rules::Position::FromFen(fen);
    // FromFen returns a variant; when it holds something other than a position, the caller gets no
    // move.
    if (!std::holds_alternative<std::unique_ptr<rules::Position>>(made)) return std::nullopt;
    auto position = std::move(std::get<std::unique_ptr<rules::Position>>(made));
    ChessAI ai;
    ai.shuffle = options.shuffle;
    // This seeds the shared engine source, not a private generator; with seed 0 that source simply
    // carries on from where it is.
    if (options.seed) engine::random::SetSeed(options.seed);
    const std::optional<ChessAI::ChosenMove> chosen = ai.Search(*position);
    if (!chosen) return std::nullopt;
    const bool promotion
        = chosen->kind == rules::PieceKind::Pawn && (chosen->y == 0 || chosen->y == 7);
    LevelChoice choice;
    choice.uci = rules::UciMove(chosen->fromX, chosen->fromY, chosen->x, chosen->y, promotion);
    // Only the squares need turning back: the score is used as it stands whether or not the board
    // was mirrored.
    if (mirrored) choice.uci = MirrorUci(choice.uci);
    choice.score = ai.WinningValue();
    choice.depth = 4;
    choice.nodes = ai.Nodes();
    return choice;
}

std::optional<LevelChoice> ImperfectMove(const fast::FastBoard& board, int level,
    fast::Searcher& searcher, const LevelOptions& options) {
    ImperfectChooser chooser(level, options);
    std::array<fast::Searcher::ScoredMove, 256> scored {};
    fast::FastBoard copy = board;
    fast::MoveList legal;
    copy.GenerateLegal(legal);
    // A default-constructed time point stands for "not given", and the clock then runs from here.
    const auto start = options.startedAt == std::chrono::steady_clock::time_point {}
        ? std::chrono::steady_clock::now()
        : options.startedAt;
    // The searcher's node count keeps growing across ScoreMove calls, so this move's share is the
    // difference from here.
    const int64_t nodesBefore = searcher.Result().nodes;
    int n = 0;
    for (const fast::Move m : legal) {
        // Told to stop or out of time (a UCI stop or movetime; the look is short, so this is
        // rare): the choice is among the moves scored so far, at least one.
        if (n > 0
            && ((options.stop && options.stop->load(std::memory_order_relaxed))
                || (options.movetimeMs > 0
                    && std::chrono::steady_clock::now() - start
                        >= std::chrono::milliseconds(options.movetimeMs))))
            break;
        scored[static_cast<size_t>(n++)] = { m, searcher.ScoreMove(board, m, chooser.Depth()) };
    }
    std::optional<LevelChoice> choice = chooser.Choose(scored.data(), n);
    if (choice) choice->nodes = searcher.Result().nodes - nodesBefore;
    return choice;
}

} // namespace

const char* LevelName(int level) {
    if (level < LEVEL_MIN || level > LEVEL_MAX) return NAMES[0];
    return NAMES[static_cast<size_t>(level)];
}

std::optional<int> ParseLevel(std::string_view text) {
    // Only a single digit counts as a number: "4" gives 4, while "0", "7" and "04" go on to the
    // names and match none.
    if (text.size() == 1 && text[0] >= '0' + LEVEL_MIN && text[0] <= '0' + LEVEL_MAX)
        return text[0] - '0';
    for (int level = LEVEL_MIN; level <= LEVEL_MAX; ++level) {
        const std::string_view name = NAMES[static_cast<size_t>(level)];
        if (name.size() != text.size()) continue;
        bool same = true;
        // The casts matter because std::tolower is undefined for negative char values other than
        // EOF.
        for (size_t i = 0; i < name.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[i]))
                != std::tolower(static_cast<unsigned char>(text[i])))
                same = false;
        if (same) return level;
    }
    return std::nullopt;
}

// Values follow the order of LevelProfile's fields: depth, time, temperature, margin, oversight. A
// zero temperature suits only levels that never reach ImperfectChooser::Choose, which divides by
// it.
LevelProfile ProfileOf(int level) {
    switch (level) {
    case 1:
        return { 1, 0, 80, 250, 40 };
    case 2:
        return { 1, 0, 30, 120, 20 };
    case 4:
        return { 4, 250, 0, 0, 0 };
    case 5:
        return { 6, 500, 0, 0, 0 };
    case 6:
        return { fast::MAX_PLY - 32, 900, 0, 0, 0 };
    default:
        return { 4, 0, 0, 0, 0 };
    }
}

std::optional<LevelChoice> ChooseLevelMove(const fast::FastBoard& board, int level,
    fast::Searcher& searcher, const LevelOptions& options) {
    // Tested first, so that a level failing UsesFastSearch below can only be 1 or 2.
    if (level == STANDARD_LEVEL || level < LEVEL_MIN || level > LEVEL_MAX)
        return StandardMove(board, options);
    const LevelProfile profile = ProfileOf(level);
    if (!UsesFastSearch(level)) return ImperfectMove(board, level, searcher, options);
    fast::SearchLimits limits;
    limits.maxDepth = options.depth > 0 ? options.depth : profile.depth;
    // A given move time replaces the level's own and does not merely cap it: Club with 1000 ms
    // gets 1000, not 250.
    limits.timeMs = options.movetimeMs > 0 ? options.movetimeMs : profile.timeMs;
    limits.stop = options.stop;
    limits.start = options.startedAt;
    limits.wholeTime = options.wholeTime && options.movetimeMs > 0;
    const fast::SearchResult result = searcher.Think(board, limits);
    if (result.best == fast::NO_MOVE) return std::nullopt;
    LevelChoice choice;
    choice.uci = fast::FastBoard::UciText(result.best);
    choice.score = result.score;
    choice.depth = result.depth;
    choice.nodes = result.nodes;
    return choice;
}

std::optional<LevelChoice> ChooseLevelMove(
    std::string_view fen, int level, fast::Searcher& searcher, const LevelOptions& options) {
    fast::FastBoard board;
    if (!board.SetFen(fen)) return std::nullopt;
    return ChooseLevelMove(board, level, searcher, options);
}

// Beginner and Casual: every move scored at the level's depth (or, for an oversight, by the
// position it leads to alone), then one of those near the best drawn with weights
// exp(-(best - score) / temperature).
ImperfectChooser::ImperfectChooser(int level, const LevelOptions& options)
    : profile_(ProfileOf(level))
    , random_(options.seed ? options.seed : FreshSeed()) {
    // The oversight is the generator's first draw and the pick its second, so one seed fixes both.
    // The range 0 to 99 includes both ends, so an oversight of 40 holds for exactly 40 of 100
    // values, and it overrides a depth given in the options.
    const bool overlook = std::uniform_int_distribution<int>(0, 99)(random_) < profile_.oversight;
    depth_ = overlook ? 0 : (options.depth > 0 ? options.depth : profile_.depth);
}

std::optional<LevelChoice> ImperfectChooser::Choose(fast::Searcher::ScoredMove* scored, int n) {
    if (n == 0) return std::nullopt;
    // Stable, so equal scores keep their incoming order and a seed repeats its pick.
    std::stable_sort(scored, scored + n,
        [](const fast::Searcher::ScoredMove& a, const fast::Searcher::ScoredMove& b) {
            return a.score > b.score;
        });
    const int32_t best = scored[0].score;
    std::array<double, 256> weights {};
    double total = 0;
    for (int i = 0; i < n && i < 256; ++i) {
        const int32_t loss = best - scored[i].score;
        // A mate for the mover is always taken, and a mate against it never preferred.
        const bool mateLine = std::abs(best) > fast::MATE_BOUND;
        // Stopping is enough because the losses only grow from here. For Beginner a loss of 80
        // weighs exp(-1), about 0.37, and 251 is cut off. The best move itself weighs 1, so total
        // is never zero.
        if (loss > profile_.margin || (mateLine && loss > 0)) break;
        weights[static_cast<size_t>(i)]
            = std::exp(-static_cast<double>(loss) / static_cast<double>(profile_.temperature));
        total += weights[static_cast<size_t>(i)];
    }
    double draw = std::uniform_real_distribution<double>(0.0, total)(random_);
    int pick = 0;
    // Walks the weights until the draw is used up: with weights 1 and 0.37, a draw of 1.2 leaves
    // 0.2 after the first move and lands on the second. Setting pick before subtracting means a
    // rounding remainder still ends on the last weighted move.
    for (int i = 0; i < n && i < 256 && weights[static_cast<size_t>(i)] > 0; ++i) {
        pick = i;
        draw -= weights[static_cast<size_t>(i)];
        if (draw <= 0) break;
    }
    LevelChoice choice;
    choice.uci = fast::FastBoard::UciText(scored[pick].move);
    choice.score = scored[pick].score;
    choice.depth = depth_;
    return choice;
}

std::string MirrorFen(std::string_view fen) {
    fast::FastBoard board;
    if (!board.SetFen(fen)) return std::string(fen);
    const std::string text = board.Fen();
    // Ranks in reverse order with the letters' case swapped; the side, rights and en passant
    // square follow.
    const size_t space = text.find(' ');
    std::string placement = text.substr(0, space);
    std::array<std::string, 8> ranks;
    size_t start = 0;
    // The last rank has no slash after it: find returns npos, and substr clamps the huge length to
    // the end of the text.
    for (int r = 0; r < 8; ++r) {
        const size_t slash = placement.find('/', start);
        ranks[static_cast<size_t>(r)] = placement.substr(start, slash - start);
        start = slash + 1;
    }
    std::string out;
    for (int r = 7; r >= 0; --r) {
        for (char c : ranks[static_cast<size_t>(r)])
            out += std::isupper(static_cast<unsigned char>(c))
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (r) out += '/';
    }
    out += board.SideToMove() == fast::WHITE ? " b " : " w ";
    // Rights change owner but not wing, since files stay put. Testing black's first keeps the
    // usual KQkq order.
    std::string rights;
    if (board.Castling() & fast::CASTLE_BK) rights += 'K';
    if (board.Castling() & fast::CASTLE_BQ) rights += 'Q';
    if (board.Castling() & fast::CASTLE_WK) rights += 'k';
    if (board.Castling() & fast::CASTLE_WQ) rights += 'q';
    out += rights.empty() ? "-" : rights;
    out += ' ';
    if (board.EnPassant() == fast::NO_SQUARE) {
        out += '-';
    } else {
        out += static_cast<char>('a' + fast::FileOf(board.EnPassant()));
        // A rank index of 2 becomes '6', so e3 turns into e6.
        out += static_cast<char>('1' + 7 - fast::RankOf(board.EnPassant()));
    }
    out += ' ' + std::to_string(board.Halfmove()) + ' ' + std::to_string(board.Fullmove());
    return out;
}

// Reflects both rank digits, so "e2e4" becomes "e7e5"; files and a promotion letter stay. Applying
// it twice restores the move, and text under four characters comes back unchanged.
std::string MirrorUci(std::string_view uci) {
    std::string out(uci);
    if (out.size() >= 4) {
        out[1] = static_cast<char>('1' + '8' - out[1]);
        out[3] = static_cast<char>('1' + '8' - out[3]);
    }
    return out;
}

} // namespace ai
