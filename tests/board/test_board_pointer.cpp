// Presses land where the player aims: a press on a piece's drawn body is a press on that piece's
// square (the piece nearest the camera wins), with a piece selected a press on one of its target
// squares is that target, and a held press drags the piece it selected: it follows the pointer
// lifted, plays its move when let go over a target and goes back anywhere else.
#include "BoardFixture.h"

#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Settings.h"

#include <limits>

namespace {

using engine::MeshRenderer;

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class PointerTest : public BoardTest {
protected:
    MeshRenderer* Look(const rules::Chessman* piece) {
        return piece ? piece->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    }
    // A point just inside the top of the piece as it is drawn: below its highest vertex and a
    // third of the way in toward its upright axis. Read from the mesh, whatever its shape.
    glm::vec3 TopOf(const rules::Chessman* piece) {
        const MeshRenderer* look = Look(piece);
        const glm::mat4 model = look->DrawnModel();
        glm::vec3 top(0.0f, std::numeric_limits<float>::lowest(), 0.0f);
        for (const engine::Vertex& v : look->mesh->vertices) {
            const glm::vec3 w = glm::vec3(model * glm::vec4(v.position, 1.0f));
            if (w.y > top.y) top = w;
        }
        const glm::vec3 axis = glm::vec3(model * glm::vec4(0, 0, 0, 1));
        glm::vec3 inside = top + (glm::vec3(axis.x, top.y, axis.z) - top) / 3.0f;
        inside.y -= 0.03f;
        return inside;
    }
    // Whether the pointer's ray through `pixel` meets the drawn body of `piece`.
    bool RayMeets(glm::vec2 pixel, const rules::Chessman* piece) {
        const engine::Ray ray
            = engine().MainCamera()->ScreenPointToRay(pixel, engine().screenSize());
        const MeshRenderer* look = Look(piece);
        return engine::IntersectMesh(ray, *look->mesh, look->DrawnModel()).has_value();
    }
    // A press held down at `pixel` (one frame), moves while held (a frame each) and the release.
    void Hold(glm::vec2 pixel) {
        engine().input().QueuePress(pixel);
        Frame();
    }
    void MoveTo(glm::vec2 pixel) {
        engine().input().QueuePointerMove(pixel);
        Frame();
    }
    void Release(glm::vec2 pixel) {
        engine().input().QueueRelease(pixel);
        Frame();
    }
    // A drag from the square (x, y) to the world point `to` on the board, in `steps` moves.
    void DragTo(int x, int y, glm::vec3 to, int steps = 6) {
        const glm::vec2 from = ScreenPoint(glm::vec3(x, 0, y));
        const glm::vec2 end = ScreenPoint(to);
        Hold(from);
        for (int i = 1; i <= steps; ++i) MoveTo(from + (end - from) * (float(i) / float(steps)));
    }
};

struct ScreenCase {
    const char* name;
    glm::vec2 size;
};

class PieceTops : public PointerTest, public ::testing::WithParamInterface<ScreenCase> { };

// Every white piece is picked by a press on its top, however its shape runs over the squares
// behind it; a press on a black piece's top picks nothing on white's turn.
TEST_P(PieceTops, APressOnAPiecesTopSelectsThatPiece) {
    StartScene({ false }, GetParam().size);
    for (int x = 0; x < 8; ++x) {
        for (int y : { 7, 6, 1, 0 }) {
            rules::Chessman* piece = At(x, y);
            ASSERT_NE(piece, nullptr);
            SCOPED_TRACE(std::string(rules::ClassName(piece->kind)) + " on " + std::to_string(x)
                + "," + std::to_string(y));
            PressAt(ScreenPoint(TopOf(piece)));
            if (piece->isWhite) {
                EXPECT_EQ(board->SelectedPiece(), piece);
                PressAt(ScreenPoint(TopOf(piece))); // its own square again drops it
            }
            EXPECT_EQ(board->SelectedPiece(), nullptr);
            EXPECT_EQ(Tiles(), "none");
        }
    }
    EXPECT_EQ(board->Fen(), START);
}

INSTANTIATE_TEST_SUITE_P(Screens, PieceTops,
    ::testing::Values(ScreenCase { "Desktop", { 1280, 720 } }, ScreenCase { "Small", { 800, 600 } },
        ScreenCase { "Phone", { 390, 844 } }, ScreenCase { "PhoneLandscape", { 844, 390 } },
        ScreenCase { "SmallPhone", { 360, 640 } }),
    [](const auto& info) { return std::string(info.param.name); });

// Where a near piece's body is drawn over the square behind it (as on an upright phone, whose
// camera stands lower than the desktop's), the press goes to the piece the player sees there,
// the one nearer the camera.
TEST_F(PointerTest, TheNearestDrawnPieceWins) {
    StartScene({ false }, { 390, 844 });
    const rules::Chessman* rook = At(7, 7); // a1
    const rules::Chessman* pawn = At(7, 6); // a2
    // Down the a2 square's near half, from its middle toward a1: the first point the a1 rook's
    // body covers.
    std::optional<glm::vec2> covered;
    for (float z = 6.0f; z < 6.5f && !covered; z += 0.02f) {
        const glm::vec2 pixel = ScreenPoint({ 7.0f, 0.0f, z });
        if (RayMeets(pixel, rook)) covered = pixel;
    }
    ASSERT_TRUE(covered) << "the a1 rook is drawn over no part of a2";
    PressAt(*covered);
    EXPECT_EQ(board->SelectedPiece(), rook);
    EXPECT_NE(board->SelectedPiece(), pawn);
}

// With a piece selected, a press on a target tile is that target even where another body is
// drawn over it: the king's own head lies over the near part of e2.
TEST_F(PointerTest, ATargetUnderAPiecesBodyIsStillTheTarget) {
    StartScene({ false }, { 390, 844 });
    SetUpFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    Tap(3, 7); // e1
    const rules::Chessman* king = At(3, 7);
    ASSERT_EQ(board->SelectedPiece(), king);
    std::optional<glm::vec2> covered;
    for (float z = 6.49f; z > 6.0f && !covered; z -= 0.02f) {
        const glm::vec2 pixel = ScreenPoint({ 3.0f, 0.0f, z });
        if (RayMeets(pixel, king)) covered = pixel;
    }
    ASSERT_TRUE(covered) << "the e1 king is drawn over no part of e2";
    PressAt(*covered);
    EXPECT_EQ(board->Fen(), "4k3/8/8/8/8/8/4K3/8 b - - 1 1");
}

TEST_F(PointerTest, ADraggedPieceFollowsLiftedAndPlaysWhereItIsLetGo) {
    engine::Settings::Global().Set("motion", "off");
    StartScene();
    engine::Settings::Global().Reset();
    rules::Chessman* pawn = At(3, 6); // e2
    DragTo(3, 6, { 3.0f, 0.0f, 4.0f });
    EXPECT_EQ(board->SelectedPiece(), pawn);
    EXPECT_EQ(board->DraggedPiece(), pawn);
    const glm::vec3 drawn = glm::vec3(3, 0, 6) + Look(pawn)->displayOffset;
    EXPECT_NEAR(drawn.x, 3.0f, 0.05f);
    EXPECT_NEAR(drawn.z, 4.0f, 0.05f);
    EXPECT_NEAR(drawn.y, board::BoardManager::DRAG_LIFT, 1e-4f) << "lifted off the board";
    EXPECT_EQ(Tiles(), "blue 3,4 3,5 yellow 3,6") << "the targets stay shown while dragging";
    EXPECT_EQ(board->Fen(), START) << "nothing is played before the drop";

    Release(ScreenPoint({ 3.0f, 0.0f, 4.0f }));
    EXPECT_EQ(board->Fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(board->DraggedPiece(), nullptr);
    EXPECT_EQ(board->SelectedPiece(), nullptr);
    EXPECT_EQ(Tiles(), "none");
    EXPECT_EQ(Look(pawn)->displayOffset, glm::vec3(0.0f)) << "drawn on its new square";
    ExpectConsistent();
}

// Let go anywhere but a target, the piece goes back to its square and stays selected; a press
// that hardly moves is a tap; a drag lets go when the clock stops.
TEST_F(PointerTest, ADragEndingOffATargetPutsThePieceBack) {
    StartScene();
    rules::Chessman* knight = At(1, 7); // g1
    const glm::vec3 nowhere[] = {
        { 1.0f, 0.0f, 4.0f }, // g4: not a knight's move
        { 1.0f, 0.0f, 7.0f }, // back on g1, by way of g3
        { 3.5f, 0.0f, 9.5f }, // off the board
    };
    for (const glm::vec3& to : nowhere) {
        SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.z));
        DragTo(1, 7, { 1.0f, 0.0f, 5.0f });
        MoveTo(ScreenPoint(to));
        EXPECT_EQ(board->DraggedPiece(), knight);
        Release(ScreenPoint(to));
        EXPECT_EQ(board->Fen(), START);
        EXPECT_EQ(board->DraggedPiece(), nullptr);
        EXPECT_EQ(Look(knight)->displayOffset, glm::vec3(0.0f));
        EXPECT_EQ(board->SelectedPiece(), knight) << "still selected: a tap on a target plays it";
        Tap(1, 7); // drops the selection
    }

    const glm::vec2 g1 = ScreenPoint({ 1.0f, 0.0f, 7.0f });
    Hold(g1);
    MoveTo(g1 + glm::vec2(2.0f, 1.0f));
    EXPECT_EQ(board->DraggedPiece(), nullptr) << "a finger's jitter is no drag";
    Release(g1);
    EXPECT_EQ(board->SelectedPiece(), knight);
    Tap(2, 5); // Nf3: the tap-tap move works as ever
    EXPECT_EQ(board->Fen(), "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1");

    PlayBlack(0, 1, 0, 2);
    DragTo(2, 7, { 4.0f, 0.0f, 5.0f }); // Bf1 toward d3
    ASSERT_EQ(board->DraggedPiece(), At(2, 7));
    engine().SetTimeScale(0.0f); // paused
    Frame();
    EXPECT_EQ(board->DraggedPiece(), nullptr);
    engine().SetTimeScale(1.0f);
    Release(ScreenPoint({ 4.0f, 0.0f, 5.0f }));
    EXPECT_EQ(board->Fen().substr(0, 48), "rnbqkbnr/ppppppp1/7p/8/8/5N2/PPPPPPPP/RNBQKB1R w");
}

// A capture by dropping the piece on the enemy it takes; with the motion on, the slide starts
// where the drop let go of it.
TEST_F(PointerTest, ADropOnAnEnemyTakesItAndTheSlideStartsThere) {
    StartScene();
    SetUpFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1"); // white e4, black d5
    rules::Chessman* pawn = At(3, 4);
    rules::Chessman* victim = At(4, 3);
    DragTo(3, 4, TopOf(victim));
    const glm::vec3 dropped = glm::vec3(3, 0, 4) + Look(pawn)->displayOffset;
    Release(ScreenPoint(TopOf(victim)));
    EXPECT_EQ(board->Fen(), "4k3/8/8/3P4/8/8/8/4K3 b - - 0 1");
    const glm::vec3 drawn = glm::vec3(4, 0, 3) + Look(pawn)->displayOffset;
    EXPECT_LT(glm::distance(drawn, dropped), 0.25f) << "the slide begins where it was let go";
    host->RunFrames(30);
    EXPECT_EQ(Look(pawn)->displayOffset, glm::vec3(0.0f));
}

} // namespace
