// White's presses on the board: the selection's two states, presses off the board, the square
// under the pointer (truncated toward zero, never clamped) and its debug cross, and black's turn
// handed to the computer.
#include "tests/board/BoardFixture.h"

#include "platform/engine/Physics.h"

using ai::ChessAI;

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST_F(BoardTest, PressesFollowTheSelectionStates) {
    StartScene();
    struct Step {
        int x, y;
        const char* tiles;
        bool picked;
    } steps[] = {
        { 4, 1, "none", false }, // a black pawn on white's turn
        { 4, 4, "none", false }, // an empty square
        { 4, 6, "blue 4,4 4,5 yellow 4,6", true }, // a white pawn and its two steps
        { 3, 6, "none", false }, // another white piece drops the selection
        { 3, 6, "blue 3,4 3,5 yellow 3,6", true }, // and the next press picks it
        { 3, 6, "none", false }, // its own square drops it
        { 7, 7, "yellow 7,7", true }, // a rook without a move: its own tile only
        { 7, 5, "none", false }, // an unreachable square drops it
    };
    int n = 0;
    for (const Step& s : steps) {
        Tap(s.x, s.y);
        EXPECT_EQ(Tiles(), s.tiles) << "step " << n;
        EXPECT_EQ(static_cast<bool>(board->SelectedChessman), s.picked) << "step " << n;
        if (s.picked) {
            EXPECT_EQ(board->SelectedChessman.get(), At(s.x, s.y)) << "step " << n;
        }
        ++n;
    }
    EXPECT_EQ(board->Fen(), START) << "nothing moved";
    EXPECT_TRUE(board->isWhiteTurn);
}

TEST_F(BoardTest, PressesOffTheBoardChangeNothing) {
    StartScene();
    Tap(4, 6);
    const std::string tiles = Tiles();
    PressAt({ 4.0f, 4.0f }); // the sky above the board
    EXPECT_EQ(board->Selection(), (std::array<int32_t, 2> { -1, -1 }));
    PressAt(ScreenPoint({ 3.5f, 0.0f, 8.0f })); // the frame in front of row 7
    EXPECT_EQ(board->Selection(), (std::array<int32_t, 2> { -1, -1 }));
    EXPECT_EQ(Tiles(), tiles);
    EXPECT_EQ(board->SelectedChessman.get(), At(4, 6));
}

TEST_F(BoardTest, PickingTruncatesTowardZeroWithoutClamping) {
    StartScene();
    // A plane wider than the board on the picking layer, so hits beyond the squares exist.
    engine::GameObject* wide = engine().CreateObject("WidePlane");
    wide->localPosition = { 3.5f, 0.0f, 3.5f };
    engine::Collider::MakePlane(
        wide->AddComponent<engine::Collider>(), "ChessPlane", { 20.0f, 20.0f });
    const size_t GRID_LINES = 18;
    struct Case {
        glm::vec3 world;
        std::array<int32_t, 2> selection;
        size_t lines;
    } cases[] = {
        { { -1.2f, 0, 3 }, { 0, 3 }, GRID_LINES + 2 }, // -0.7 truncates to column 0
        { { 7.6f, 0, 3 }, { 8, 3 }, GRID_LINES }, // column 8: no square, no cross
        { { 3, 0, -1.0f }, { 3, 0 }, GRID_LINES + 2 },
        { { 2.2f, 0, 7.4f }, { 2, 7 }, GRID_LINES + 2 },
    };
    for (const Case& c : cases) {
        Hover(c.world);
        EXPECT_EQ(board->Selection(), c.selection) << c.world.x << "," << c.world.z;
        EXPECT_EQ(engine().debugLines().size(), c.lines) << c.world.x << "," << c.world.z;
    }
    // A press on column 8 is no press on the board: the picked pawn stays picked.
    Tap(6, 6);
    PressAt(ScreenPoint({ 7.6f, 0.0f, 6.0f }));
    EXPECT_EQ(board->SelectedChessman.get(), At(6, 6));
    EXPECT_EQ(Tiles(), "blue 6,4 6,5 yellow 6,6");
}

TEST_F(BoardTest, TheComputerAnswersInTheNextFrame) {
    StartScene({ true });
    ASSERT_NE(ChessAI::Instance, nullptr);
    PlayWhite(3, 6, 3, 4);
    EXPECT_FALSE(board->isWhiteTurn) << "the tap's own frame ends with black to move";
    Frame();
    EXPECT_TRUE(board->isWhiteTurn);
    ExpectConsistent();
    EXPECT_EQ(board->GetActiveChessmans().size(), 32u);
}

} // namespace
