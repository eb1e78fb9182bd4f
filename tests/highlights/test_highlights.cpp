// The highlight tiles: 320 made once and hidden, one tile per target by kind of move, tiles of
// different kinds sharing a square, and the end-of-game display of the trapped king's attackers.
#include "tests/board/BoardFixture.h"

#include "platform/engine/Mesh.h"
#include "platform/render/MeshBuilder.h"

using highlights::BoardHighlights;

namespace {

using engine::log::Channel;
using Kind = BoardHighlights::TileKind;

TEST_F(BoardTest, TilesAreMadeOnceHiddenOnTheirSquares) {
    StartScene();
    const auto& children = highlights->gameObject()->children();
    ASSERT_EQ(children.size(), 320u);
    size_t i = 0;
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            for (Kind kind : BoardHighlights::TILE_KINDS) {
                engine::GameObject* tile = highlights->Tile(kind, x, y);
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(children[i++], tile) << "made column by column, row by row, kind by kind";
                EXPECT_EQ(tile->position(), glm::vec3(x, BoardHighlights::TILE_HEIGHT, y));
                EXPECT_FALSE(tile->activeSelf());
            }
        }
    }
    // Five looks a square in size, flat, lying on the board.
    std::vector<glm::vec4> colors;
    for (Kind kind : BoardHighlights::TILE_KINDS) {
        const auto* renderer = highlights->Tile(kind, 0, 0)->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const render::Bounds b = render::MeshBounds(*renderer->mesh);
        EXPECT_FLOAT_EQ(b.max.y - b.min.y, 0.0f);
        EXPECT_LE(b.max.x - b.min.x, 1.0f);
        EXPECT_GE(b.max.x - b.min.x, 0.7f);
        EXPECT_GT(renderer->drawOrder, 0) << "drawn over the board, not fighting it";
        for (const glm::vec4& other : colors) EXPECT_NE(renderer->material.baseColor, other);
        colors.push_back(renderer->material.baseColor);
    }
}

struct TargetCase {
    const char* name;
    const char* fen;
    int x, y;
    const char* tiles;
};

const TargetCase TARGETS[] = {
    { "pawn's two steps", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 6,
        "blue 4,4 4,5 yellow 4,6" },
    { "knight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, 7,
        "blue 0,5 2,5 yellow 1,7" },
    { "capture", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 3, 4, "blue 3,3 yellow 3,4 red 4,3" },
    { "en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 3, 3, "blue 3,2 yellow 3,3 purple 4,2" },
    { "castling both ways", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 7,
        "blue 2,6 2,7 3,6 4,6 4,7 yellow 3,7 purple 1,7 5,7" },
    // The knight on f2 keeps the king off d1 and is its only capture; only K is left to castle.
    { "castling one way and a capture", "r3k2r/8/8/8/8/8/5n2/R3K2R w K - 0 1", 3, 7,
        "blue 2,7 3,6 4,6 yellow 3,7 red 2,6 purple 1,7" },
};

class Targets : public BoardTest, public ::testing::WithParamInterface<TargetCase> { };

TEST_P(Targets, ShowOneTileEach) {
    const TargetCase& c = GetParam();
    StartScene();
    SetUpFen(c.fen);
    Tap(c.x, c.y);
    EXPECT_EQ(Tiles(), c.tiles);
}

INSTANTIATE_TEST_SUITE_P(Highlights, Targets, ::testing::ValuesIn(TARGETS), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST_F(BoardTest, KindsShareASquareAndAllHideTogether) {
    StartScene();
    highlights->SetTileCheck(3, 7);
    highlights->SetTileRed(3, 7);
    highlights->SetTileBlue(0, 0);
    EXPECT_EQ(Tiles(), "blue 0,0 red 3,7 check 3,7");
    highlights->DisableAllHighlights();
    EXPECT_EQ(Tiles(), "none") << "the check tile too";
}

struct MateCase {
    const char* name;
    const char* fen;
    const char* tiles;
    std::vector<std::pair<const char*, int>> messages;
};

const MateCase MATES[] = {
    // The rook on h1 holds the king on e1 along row 7: found from the king's own square and from
    // f1, not from d1, whose ray toward it meets the king first.
    { "mate along a row", "4k3/8/8/8/8/8/3PPP2/4K2r w - - 0 1", "red 0,7",
        { { "Threat from Rook/Queen Left", 2 } } },
    // Stalemate: nothing attacks h1 itself; the queen holding its free neighbours is marked.
    { "stalemate", "4k3/8/8/8/8/8/5q2/7K w - - 0 1", "red 2,6",
        { { "Threat from Rook/Queen Right", 2 }, { "Threat from Bishup/Queen LR Down", 1 } } },
    // Black pawns attack toward row 7: one a row lower than the white king attacks it...
    { "pawn attacks the white king", "k7/8/8/3p4/4K3/8/8/8 w - - 0 1", "red 4,3", {} },
    // ...one a row higher does not.
    { "pawn behind the white king", "k7/8/8/8/4K3/3p4/8/8 w - - 0 1", "none", {} },
    // In the corner only three squares are on the board; the rook holds two of them.
    { "king in the corner", "7k/R7/8/8/8/8/8/4K3 b - - 0 1", "red 7,1",
        { { "Threat from Rook/Queen Right", 2 } } },
};

class Mates : public BoardTest, public ::testing::WithParamInterface<MateCase> { };

TEST_P(Mates, MarkTheAttackersAroundTheKing) {
    const MateCase& c = GetParam();
    StartScene();
    SetUpFen(c.fen);
    highlights->DisableAllHighlights();
    log.clear();
    highlights->HighlightCheckmate(board->isWhiteTurn);
    EXPECT_EQ(Tiles(), c.tiles);
    int expected = 0;
    for (const auto& [text, count] : c.messages) {
        EXPECT_EQ(CountOn(Channel::Highlights, text), count) << text;
        expected += count;
    }
    int all = 0;
    for (const auto& r : log.records())
        if (r.channel == Channel::Highlights) ++all;
    EXPECT_EQ(all, expected);
}

INSTANTIATE_TEST_SUITE_P(Highlights, Mates, ::testing::ValuesIn(MATES), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

} // namespace
