// NPCMove in the board scene: the search runs on the board manager's position, hands it back,
// logs its choice and plays it through move execution as a human move would be played.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <ostream>

#include "ai/ChessAI.h"
#include "board/BoardManager.h"
#include "platform/engine/Log.h"
#include "platform/host/Headless.h"
#include "rules/Notation.h"
#include "scenes/Scenes.h"

using ai::ChessAI;
using board::BoardManager;
using rules::BoardSquare;
using rules::Chessman;
using rules::ParseSquareName;

namespace {

constexpr int BOARD_SCENE = 2;

class BoardScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::Configure("info,rules=off");
        engine::Engine& engine = headless_.engine();
        engine.SetBuildOrder(scenes::GameBuildOrder());
        engine.LoadScene(BOARD_SCENE);
        for (int i = 0; i < 3 && !(BoardManager::Instance && ChessAI::Instance); ++i)
            headless_.Step();
        ASSERT_NE(BoardManager::Instance, nullptr);
        ASSERT_NE(ChessAI::Instance, nullptr);
        ChessAI::Instance->shuffle = false;
    }

    BoardManager& Manager() { return *BoardManager::Instance; }
    ChessAI& Ai() { return *ChessAI::Instance; }

    void Load(const char* fen) { ASSERT_EQ(Manager().LoadFen(fen), std::nullopt) << fen; }

    // A white move, played through the board manager as the computer plays its own.
    void PlayWhite(const char* from, const char* to) {
        const BoardSquare a = *ParseSquareName(from);
        const BoardSquare b = *ParseSquareName(to);
        Chessman* piece = Manager().Chessmans->At(a.x, a.y);
        ASSERT_NE(piece, nullptr) << from;
        ASSERT_TRUE(Manager().PlayChessman(*piece, b.x, b.y)) << from << to;
    }

    std::vector<std::string> AiLines(const engine::log::Capture& capture) const {
        std::vector<std::string> lines;
        for (const auto& record : capture.records())
            if (record.channel == engine::log::Channel::Ai) lines.push_back(record.text);
        return lines;
    }

    host::HeadlessHost headless_;
};

TEST_F(BoardScene, HandsBackItsOwnObjectsAndPlaysTheLoggedMove) {
    Load("r3k2r/pppq1ppp/2n5/3pP3/8/8/PPP2PPP/R3K2R b KQkq - 0 1");
    BoardManager& board = Manager();
    const auto grid = board.Chessmans;
    const auto enPassant = board.EnPassant;
    const std::array<Chessman*, 6> refs { board.WhiteKing.get(), board.BlackKing.get(),
        board.WhiteRook1.get(), board.WhiteRook2.get(), board.BlackRook1.get(),
        board.BlackRook2.get() };

    engine::log::Capture capture;
    Ai().NPCMove();

    EXPECT_EQ(board.Chessmans, grid);
    EXPECT_EQ(board.EnPassant, enPassant);
    const std::array<Chessman*, 6> after { board.WhiteKing.get(), board.BlackKing.get(),
        board.WhiteRook1.get(), board.WhiteRook2.get(), board.BlackRook1.get(),
        board.BlackRook2.get() };
    EXPECT_EQ(after, refs);
    EXPECT_TRUE(Ai().SearchCopy().History().Empty());
    EXPECT_TRUE(board.isWhiteTurn);

    // The logged move is the one now on the board.
    const std::optional<ChessAI::ChosenMove> move = Ai().LastChoice();
    ASSERT_TRUE(move);
    const Chessman* moved = board.Chessmans->At(move->x, move->y);
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(moved->isWhite);
    EXPECT_EQ(board.Chessmans->At(move->fromX, move->fromY), nullptr);
    EXPECT_EQ(AiLines(capture),
        std::vector<std::string> {
            ChessAI::MoveLogLine(moved->ClassName(), move->x, move->y, Ai().WinningValue()) });
}

// White's double step sets the pair; in the next frame the board manager asks for black's move,
// and the search finds the en passant capture that wins the pawn.
TEST_F(BoardScene, AnswersADoubleStepWithEnPassant) {
    Load("k7/8/8/8/3p4/8/4P3/7K w - - 0 1");
    PlayWhite("e2", "e4");
    ASSERT_FALSE(Manager().isWhiteTurn);
    engine::log::Capture capture;
    headless_.Step();
    EXPECT_TRUE(Manager().isWhiteTurn);
    EXPECT_EQ(Manager().Fen().substr(0, Manager().Fen().find(' ')), "k7/8/8/8/8/4p3/8/7K");
    EXPECT_EQ(AiLines(capture), std::vector<std::string> { "Pawn to (3, 5) 10\n" });
}

struct PlayedCase {
    const char* name;
    const char* fen;
    const char* aiLine;
    const char* boardAfter; // the FEN's placement field
};
// Failure output names the case instead of dumping its bytes.
void PrintTo(const PlayedCase& c, std::ostream* os) {
    *os << c.name;
}

class Played : public BoardScene, public ::testing::WithParamInterface<PlayedCase> { };

TEST_P(Played, LogsAndPlaysTheChoice) {
    const PlayedCase& c = GetParam();
    Load(c.fen);
    engine::log::Capture capture;
    Ai().NPCMove();
    EXPECT_EQ(AiLines(capture), std::vector<std::string> { c.aiLine });
    const std::string fen = Manager().Fen();
    EXPECT_EQ(fen.substr(0, fen.find(' ')), c.boardAfter);
    EXPECT_TRUE(Manager().isWhiteTurn);
}

INSTANTIATE_TEST_SUITE_P(Ai, Played,
    ::testing::Values(PlayedCase { "MateInOne", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1",
                          "Rook to (7, 7) 2147483647\n", "6k1/5ppp/8/8/8/8/5PPP/r5K1" },
        // Every move allows Qe8#: the first one tried, h7-h6, is played with the smallest int.
        PlayedCase { "EveryMoveLoses", "7k/p5pp/8/8/2B5/3B4/1B6/K3Q3 b - - 0 1",
            "Pawn to (0, 2) -2147483648\n", "7k/p5p1/7p/8/2B5/3B4/1B6/K3Q3" },
        // The promotion's queen mates at once.
        PlayedCase { "PromotesWithMate", "8/8/8/8/8/k7/6p1/K7 b - - 0 1",
            "Pawn to (1, 7) 2147483647\n", "8/8/8/8/8/k7/8/K5q1" }),
    [](const auto& info) { return info.param.name; });

TEST_F(BoardScene, MatingMoveEndsTheGameWithTheAverageSoFar) {
    Load("r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1");
    engine::log::Capture capture;
    Ai().NPCMove();
    EXPECT_TRUE(capture.Contains("CheckMate"));
    // Logged by move execution, before this response is timed: no response counted yet.
    EXPECT_TRUE(capture.Contains("Average Response Time of computer (in seconds): 0"));
}

// Mated after one answer: the report carries that answer's time, the average of one response.
TEST_F(BoardScene, BlackMatedReportsTheAverageOfItsAnswers) {
    Load("7k/8/6K1/8/8/8/8/1R6 w - - 0 1");
    PlayWhite("b1", "b7");
    headless_.Step(); // black: Kh8-g8, its only move
    ASSERT_TRUE(Manager().isWhiteTurn);
    engine::log::Capture capture;
    PlayWhite("b7", "b8");
    ASSERT_TRUE(capture.Contains("CheckMate"));

    const std::string prefix = "Average Response Time of computer (in seconds): ";
    std::optional<double> reported;
    for (const std::string& text : capture.texts())
        if (text.rfind(prefix, 0) == 0) reported = std::stod(text.substr(prefix.size()));
    ASSERT_TRUE(reported);
    EXPECT_EQ(*reported, static_cast<double>(Ai().averageResponseTime) / 1000.0);
}

TEST_F(BoardScene, WithoutALegalMovePlaysAndLogsNothing) {
    Load("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    const std::string fen = Manager().Fen();
    engine::log::Capture capture;
    Ai().NPCMove();
    EXPECT_TRUE(capture.records().empty());
    EXPECT_EQ(Manager().Fen(), fen);
    EXPECT_FALSE(Manager().isWhiteTurn);
    EXPECT_FALSE(Ai().LastChoice());
    EXPECT_TRUE(Ai().SearchCopy().History().Empty());
}

} // namespace
