// The board scene as it starts: the 32 pieces in creation order on their squares, the
// references, the templates, piece creation at a world position, and the scene's geometry (the
// camera sees and picks every square on wide and upright screens, light and dark squares).
#include "tests/board/BoardFixture.h"

#include "platform/engine/Mesh.h"
#include "platform/engine/Physics.h"
#include "scenes/BoardModels.h"
#include "ui/BoardLayout.h"

using board::BoardManager;
using rules::BoardState;
using rules::Chessman;
using rules::PieceKind;

namespace {

// A fresh board has nothing chosen and nothing pending, and both kinds of "none" are spelled as
// the pair -1, -1, which no real square can equal.
TEST_F(BoardTest, SceneStartSetsUpTheStartingPosition) {
    StartScene();
    ExpectStartingPosition();
    EXPECT_EQ(*board->EnPassant, (std::array<int32_t, 2> { -1, -1 }));
    EXPECT_EQ(board->Selection(), (std::array<int32_t, 2> { -1, -1 }));
    EXPECT_FALSE(board->SelectedChessman);
    EXPECT_EQ(BoardState::Current(), board) << "the rules judge the live board";
    EXPECT_EQ(Tiles(), "none");
}

// The table holds the six white templates first, then the six black ones in the same order of
// kinds, so an index alone fixes both kind and colour.
TEST_F(BoardTest, TemplatesFollowTheTable) {
    StartScene();
    ASSERT_EQ(board->ChessmanPrefabs.size(), 12u);
    const PieceKind kinds[6] = { PieceKind::Rook, PieceKind::Knight, PieceKind::Bishup,
        PieceKind::King, PieceKind::Queen, PieceKind::Pawn };
    // For example, 8 gives kinds[2], a Bishup, and since 8 is not below 6 it is black; 4 is the
    // white queen.
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* o = engine().Instantiate(board->ChessmanPrefabs[i], glm::vec3(0.0f));
        const Chessman* piece = o->GetComponent<Chessman>();
        ASSERT_NE(piece, nullptr) << i;
        EXPECT_EQ(piece->kind, kinds[i % 6]) << i;
        EXPECT_EQ(piece->isWhite, i < 6) << i;
        EXPECT_FALSE(piece->isMoved) << i;
        // PrefabIndex must be the exact inverse of the table: a black pawn has to lead back to 11.
        EXPECT_EQ(BoardManager::PrefabIndex(piece->kind, piece->isWhite), i);
        const auto* renderer = o->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << i;
        EXPECT_FALSE(renderer->mesh->indices.empty()) << i;
        engine().Destroy(o);
    }
}

// The cases share one board and build on each other, so the list of active pieces is expected to
// grow from 32 to 35.
TEST_F(BoardTest, SpawnChessmanTruncatesThePositionAndOverwritesTheSquare) {
    StartScene();
    struct Case {
        int index;
        glm::vec3 position;
        int x, y;
        PieceKind kind;
        bool white;
    } cases[] = {
        { 4, { 4.0f, 0.0f, 0.0f }, 4, 0, PieceKind::Queen, true }, // onto the black queen
        { 8, { 2.9f, 0.0f, 5.99f }, 2, 5, PieceKind::Bishup, false }, // truncated, not rounded
        { 11, { 0.4f, 0.8f, 3.7f }, 0, 3, PieceKind::Pawn, false }, // the height plays no part
    };
    size_t count = 32;
    for (const Case& c : cases) {
        Chessman* piece = board->SpawnChessman(c.index, c.position);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(At(c.x, c.y), piece);
        EXPECT_EQ(piece->currentX, c.x);
        EXPECT_EQ(piece->currentY, c.y);
        EXPECT_EQ(piece->kind, c.kind);
        EXPECT_EQ(piece->isWhite, c.white);
        // The count rises even in the first case, where the square was already taken: the new
        // piece replaces the queen on the square, but the queen's entry stays in the list.
        ASSERT_EQ(board->GetActiveChessmans().size(), ++count);
        EXPECT_EQ(PieceOf(board->GetActiveChessmans().back()), piece) << "appended last";
        // Only the square is truncated. The second piece belongs to square 2,5 yet stands at 2.9,
        // 5.99 in the world.
        EXPECT_EQ(piece->gameObject()->position(), c.position) << "created where it was asked";
        EXPECT_EQ(piece->gameObject()->parent(), board->gameObject());
    }
}

// Whether the squares mesh covers world point (x, 0, z).
bool Covers(const engine::Mesh& mesh, float x, float z) {
    // Each three indices form one triangle. Comparing i + 2 with the size, instead of subtracting
    // from the unsigned size, keeps an empty mesh from wrapping around.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        glm::vec2 p[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = mesh.vertices[mesh.indices[i + k]].position;
            p[k] = { v.x, v.z };
        }
        // The sign tells on which side of the line from a to b the point c lies: for a (0,0), b
        // (1,0) and c (0,1) it is 1, and for c (0,-1) it is -1.
        auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
            return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        };
        const glm::vec2 q(x, z);
        const float d1 = side(p[0], p[1], q), d2 = side(p[1], p[2], q), d3 = side(p[2], p[0], q);
        // The point is inside when it lies on the same side of all three edges. Both signs are
        // accepted, so the winding doesn't matter, and zero counts as inside, because the centre
        // of a square cut in two lies right on the shared diagonal.
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

// Both meshes are asked about every centre, so a square found in both, or in neither, fails as
// well as one of the wrong colour.
TEST(BoardModels, SquaresAreLightWhereXPlusYIsOdd) {
    const scenes::BoardModels& models = scenes::SharedBoardModels();
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const bool light = (x + y) % 2 == 1;
            const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
            EXPECT_EQ(Covers(*models.lightSquares, fx, fy), light) << x << "," << y;
            EXPECT_EQ(Covers(*models.darkSquares, fx, fy), !light) << x << "," << y;
        }
    }
    // These two corners tie the parity to the real chessboard: columns run from h at 0 to a at 7
    // and row 7 is white's first rank, so h1 sums to 7, odd, and a1 to 14, even.
    EXPECT_TRUE(Covers(*models.lightSquares, 0.0f, 7.0f)) << "h1 is light";
    EXPECT_TRUE(Covers(*models.darkSquares, 7.0f, 7.0f)) << "a1 is dark";
}

// Wide screens and an upright phone: the whole board shows (on an upright one, the squares: the
// frame may run off the sides), and a press where a square shows picks that square.
class BoardScreens : public BoardTest, public ::testing::WithParamInterface<glm::vec2> { };

TEST_P(BoardScreens, EverySquareShowsAndPicksItself) {
    const glm::vec2 screen = GetParam();
    StartScene({ false }, screen);
    const engine::Camera* camera = engine().MainCamera();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 eye = camera->gameObject()->position();
    // Squares are one unit wide and centred on whole numbers, so row 7 ends at 7.5.
    EXPECT_GT(eye.z, 7.5f) << "behind white's back rank";
    const bool upright = ui::LayoutBoardScreen(screen).board.size().x
        < ui::LayoutBoardScreen(screen).board.size().y;
    // Measured outward from the centres of the edge squares: half a unit reaches the squares'
    // outer edge, at -0.5 and 7.5, and a wide screen must fit the frame's width beyond that too.
    const float frame = upright ? 0.5f : 0.5f + scenes::FRAME_WIDTH;
    for (glm::vec3 corner : { glm::vec3(-frame, 0, -frame), glm::vec3(7 + frame, 0, -frame),
             glm::vec3(-frame, 0, 7 + frame), glm::vec3(7 + frame, 0, 7 + frame) }) {
        const glm::vec2 p = ScreenPoint(corner);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y)
            << (upright ? "board corner " : "frame corner ") << corner.x << "," << corner.z
            << " off screen";
    }
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            // A square farther from the eye than the picking ray reaches could be seen but not
            // picked.
            EXPECT_LT(glm::distance(eye, glm::vec3(x, 0, y)), BoardManager::PICK_DISTANCE);
            Hover(glm::vec3(x, 0, y));
            EXPECT_EQ(board->Selection(), (std::array<int32_t, 2> { x, y }));
        }
    }
    // From the player's seat the queen stands left of the king, and a1 left of h1.
    EXPECT_LT(ScreenPoint({ 4, 0, 7 }).x, ScreenPoint({ 3, 0, 7 }).x);
    EXPECT_LT(ScreenPoint({ 7, 0, 7 }).x, ScreenPoint({ 0, 0, 7 }).x);
    // Screen y grows downward, so the far row has the smaller value.
    EXPECT_LT(ScreenPoint({ 3, 0, 0 }).y, ScreenPoint({ 3, 0, 7 }).y) << "row 0 is the far side";
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardScreens,
    ::testing::Values(
        glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(390, 844), glm::vec2(720, 720)));

TEST_F(BoardTest, ThePickingPlaneCoversExactlyTheSquares) {
    StartScene();
    const engine::Collider* plane = nullptr;
    for (auto* c : engine().FindAll<engine::Collider>())
        if (c->layer == "ChessPlane") plane = c;
    ASSERT_NE(plane, nullptr);
    // Half a unit is added before truncating: -0.45 becomes 0.05 and gives column 0, 7.45 becomes
    // 7.95 and gives 7. At 7.6 the sum would give column 8, but the plane ends before that, so the
    // ray hits nothing.
    struct Case {
        glm::vec3 world;
        std::array<int32_t, 2> selection;
    } cases[] = {
        { { -0.45f, 0, 3 }, { 0, 3 } },
        { { 7.45f, 0, 7.45f }, { 7, 7 } },
        { { 7.6f, 0, 3 }, { -1, -1 } }, // on the frame: no square
        { { 3, 0, 7.9f }, { -1, -1 } },
    };
    // The order matters: the misses come after a hit on 7,7, so they also show that a miss clears
    // the earlier selection.
    for (const Case& c : cases) {
        Hover(c.world);
        EXPECT_EQ(board->Selection(), c.selection) << c.world.x << "," << c.world.z;
    }
}

} // namespace
