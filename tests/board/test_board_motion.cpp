// The pieces' motion is drawn only: every piece's object stands on its square from the frame of
// the move, while the picture slides, hops, sinks and turns it there in game time, waits for the
// move before, stands still with the clock and lets go at once on a new set-up or the end of the
// game. Also the hover outline, which follows the mouse and never a finger.
#include "BoardFixture.h"

#include "board/PieceMotion.h"
#include "highlights/HoverHighlight.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Settings.h"

#include <glm/gtx/norm.hpp>

namespace {

using engine::MeshRenderer;

class Motion : public BoardTest {
protected:
    board::PieceMotion* motion() { return engine().FindFirst<board::PieceMotion>(); }
    MeshRenderer* Look(int x, int y) {
        rules::Chessman* piece = At(x, y);
        return piece ? piece->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    }
    // Where the piece on (x, y) is drawn now.
    glm::vec3 Drawn(int x, int y) {
        MeshRenderer* look = Look(x, y);
        EXPECT_NE(look, nullptr) << x << "," << y;
        return look ? glm::vec3(x, 0, y) + look->displayOffset : glm::vec3(-99.0f);
    }
    std::vector<MeshRenderer*> StandIns() {
        std::vector<MeshRenderer*> found;
        for (const auto& object : engine().objects())
            if (!object->destroyed() && object->name == "MotionStandIn")
                found.push_back(object->GetComponent<MeshRenderer>());
        return found;
    }
    void RunSeconds(double seconds) { host->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
};

struct PathCase {
    const char* name;
    const char* fen;
    int fromX, fromY, toX, toY;
    bool hop; // rises above the board on the way
    int standIns; // the taken piece, or the pawn that becomes a queen
    int rookFromX, rookToX; // castling: the rook's columns on the king's row, else -1
};

class MotionPaths : public Motion, public ::testing::WithParamInterface<PathCase> { };

TEST_P(MotionPaths, DrawTheMoveWhileTheGameHasPlayedIt) {
    const PathCase& c = GetParam();
    StartScene();
    SetUpFen(c.fen);
    const std::string before = board->Fen();
    PlayWhite(c.fromX, c.fromY, c.toX, c.toY);
    ASSERT_NE(board->Fen(), before) << "the move was played at once";
    ExpectConsistent(); // the objects stand on their new squares

    const bool promotion
        = c.toY == 0 && c.fromY == 1 && At(c.toX, c.toY)->kind == rules::PieceKind::Queen;
    MeshRenderer* look = Look(c.toX, c.toY);
    ASSERT_NE(look, nullptr);
    if (promotion) {
        EXPECT_EQ(look->displayScale, 0.0f) << "the queen appears once the pawn arrives";
    } else {
        EXPECT_LT(glm::distance(Drawn(c.toX, c.toY), glm::vec3(c.fromX, 0, c.fromY)), 0.2f)
            << "drawn near the square it came from";
    }
    EXPECT_EQ(StandIns().size(), static_cast<size_t>(c.standIns));
    if (c.rookFromX >= 0) {
        EXPECT_LT(glm::distance(Drawn(c.rookToX, c.toY), glm::vec3(c.rookFromX, 0, c.toY)), 0.1f);
    }

    // Half-way the piece is between the squares, above the board only for a knight.
    RunSeconds(board::PieceMotion::SLIDE_SECONDS / 2);
    if (!promotion) {
        const glm::vec3 middle = Drawn(c.toX, c.toY);
        const glm::vec3 halfWay = glm::vec3(c.fromX + c.toX, 0, c.fromY + c.toY) * 0.5f;
        EXPECT_LT(glm::distance(glm::vec3(middle.x, 0, middle.z), halfWay), 0.35f);
        if (c.hop)
            EXPECT_GT(middle.y, 0.3f);
        else
            EXPECT_EQ(middle.y, 0.0f);
    }

    // Well after the slide, the turn and the sinking everything is drawn where it stands.
    RunSeconds(0.5);
    EXPECT_EQ(motion()->InFlight(), 0u);
    EXPECT_TRUE(StandIns().empty());
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            if (MeshRenderer* l = Look(x, y)) {
                EXPECT_EQ(l->displayOffset, glm::vec3(0.0f)) << x << "," << y;
                EXPECT_EQ(l->displayScale, 1.0f) << x << "," << y;
            }
        }
    }
    ExpectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Board, MotionPaths,
    ::testing::Values(
        PathCase { "PawnSlides", "4k3/8/8/8/8/8/3P4/4K3 w - - 0 1", 4, 6, 4, 4, false, 0, -1, -1 },
        PathCase { "KnightHopsAndTakes", "4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1", 3, 5, 4, 3, true, 1,
            -1, -1 },
        PathCase { "RookFollowsTheKing", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 7, 1, 7, false,
            0, 0, 2 },
        PathCase { "EnPassantVictimSinks", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 3, 3, 4, 2, false,
            1, -1, -1 },
        PathCase { "PawnTurnsIntoItsQueen", "7k/4P3/8/8/8/8/8/K7 w - - 0 1", 3, 1, 3, 0, false, 1,
            -1, -1 }),
    [](const auto& info) { return std::string(info.param.name); });

// Black's answer is played in the frame after white's move, but drawn once white's piece has
// arrived; with the clock stopped nothing moves at all.
TEST_F(Motion, BlacksAnswerWaitsForWhitesSlideAndTheClockStopsBoth) {
    StartScene();
    PlayWhite(4, 6, 4, 4); // d4
    PlayBlack(4, 1, 4, 3); // d5, as the computer plays it in the next frame
    EXPECT_EQ(Drawn(4, 3), glm::vec3(4, 0, 1)) << "black waits on its old square";
    const glm::vec3 white = Drawn(4, 4);

    engine().SetTimeScale(0.0f);
    RunSeconds(1.0);
    EXPECT_EQ(Drawn(4, 4), white);
    EXPECT_EQ(Drawn(4, 3), glm::vec3(4, 0, 1));
    engine().SetTimeScale(1.0f);

    RunSeconds(board::PieceMotion::SLIDE_SECONDS / 2);
    EXPECT_NE(Drawn(4, 4), white) << "white slides on";
    EXPECT_EQ(Drawn(4, 3), glm::vec3(4, 0, 1)) << "black waits until white has arrived";
    RunSeconds(board::PieceMotion::SLIDE_SECONDS / 2 + 0.05);
    EXPECT_EQ(Drawn(4, 4), glm::vec3(4, 0, 4));
    EXPECT_NE(Drawn(4, 3), glm::vec3(4, 0, 1)) << "black's slide has begun";
    EXPECT_NE(Drawn(4, 3), glm::vec3(4, 0, 3));
    RunSeconds(board::PieceMotion::SLIDE_SECONDS);
    EXPECT_EQ(Drawn(4, 3), glm::vec3(4, 0, 3));
}

// A new set-up in mid-flight, or a mate, leaves nothing drawn off its square.
TEST_F(Motion, ASetUpOrTheEndOfTheGamePutsEverythingInPlace) {
    StartScene();
    SetUpFen("4k3/8/8/3p4/8/4N3/8/4K3 w - - 0 1");
    PlayWhite(3, 5, 4, 3);
    ASSERT_EQ(StandIns().size(), 1u);
    SetUpFen("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1");
    Frame();
    EXPECT_EQ(motion()->InFlight(), 0u);
    EXPECT_TRUE(StandIns().empty());

    PlayWhite(7, 7, 7, 0); // Ra8#: the clock stops, the rook is shown on the mating square
    ASSERT_EQ(engine().timeScale(), 0.0f);
    EXPECT_EQ(Drawn(7, 0), glm::vec3(7, 0, 0));
    EXPECT_EQ(motion()->InFlight(), 0u);
}

TEST_F(Motion, TheSettingTurnsItOff) {
    engine::Settings::Global().Set("motion", "off");
    StartScene();
    PlayWhite(4, 6, 4, 4);
    engine::Settings::Global().Reset();
    EXPECT_EQ(Drawn(4, 4), glm::vec3(4, 0, 4));
    EXPECT_EQ(motion()->InFlight(), 0u);
}

// The hover outline: the mouse's square on white's turn while the clock runs; nothing for a
// finger, off the board, or while paused.
TEST_F(BoardTest, TheHoverOutlineFollowsTheMouseOnly) {
    StartScene();
    auto* hover = engine().FindFirst<highlights::HoverHighlight>();
    ASSERT_NE(hover, nullptr);
    using Square = std::array<int32_t, 2>;
    Hover({ 2, 0, 5 });
    EXPECT_EQ(hover->Shown(), (Square { 2, 5 }));
    Hover({ 7.2f, 0, 0.3f });
    EXPECT_EQ(hover->Shown(), (Square { 7, 0 }));
    Hover({ 9, 0, 3 });
    EXPECT_EQ(hover->Shown(), std::nullopt) << "off the board";

    engine().input().QueuePointerIsTouch(true);
    Hover({ 2, 0, 5 });
    EXPECT_EQ(hover->Shown(), std::nullopt) << "a finger";
    engine().input().QueuePointerIsTouch(false);
    engine().SetTimeScale(0.0f);
    Hover({ 2, 0, 5 });
    EXPECT_EQ(hover->Shown(), std::nullopt) << "the clock stands still";
    engine().SetTimeScale(1.0f);
    Hover({ 2, 0, 5 });
    EXPECT_EQ(hover->Shown(), (Square { 2, 5 }));
}

} // namespace
