/*
 * Keeps a grid of 64 tile objects for each colour and turns the state of the board into tiles
 * switched on and off. The KINDS table ties a TileKind to its grid, template and name through
 * member pointers, so the same code serves all the kinds. Until Start() has placed the tiles the
 * grids hold null, and Show() then does nothing. HighlightPossibleMoves() and HighlightCheckmate()
 * read the position from HighlightedBoard::Live and only add tiles; clearing earlier ones takes a
 * call to DisableAllHighlights().
 */
#include "highlights/BoardHighlights.h"

#include "highlights/HighlightedBoard.h"
#include "platform/engine/Log.h"
#include "rules/AttackScan.h"
#include "rules/Chessman.h"
#include "rules/MoveEffect.h"

#include <cassert>
#include <cstdlib>

namespace highlights {

using rules::BoardGrid;
using rules::Chessman;
using rules::MoveEffect;
using rules::MoveGrid;
using rules::PieceKind;

using engine::log::Channel;

namespace {

// The king's own square, then its neighbours in the order the end-of-game display looks at them.
constexpr int AROUND_KING[9][2] = {
    { 0, 0 },
    { 0, -1 },
    { -1, 0 },
    { 1, 0 },
    { 0, 1 },
    { -1, -1 },
    { 1, -1 },
    { -1, 1 },
    { 1, 1 },
};

// Squares are stored column by column: (3, 4) is 3 * 8 + 4 = 28 and (7, 7) is 63. Both coordinates
// must be 0 to 7.
int Index(int32_t x, int32_t y) {
    return x * 8 + y;
}

} // namespace

// Instance is cleared only while it still points here, so a component that has since published
// itself stays reachable.
BoardHighlights::~BoardHighlights() {
    if (Instance == this) Instance = nullptr;
}

void BoardHighlights::Start() {
    Instance = this;
    PlaceAllTiles();
}

// One row per kind, in TileKind's order.
const std::array<BoardHighlights::KindRow, BoardHighlights::TILE_KINDS.size()>
    BoardHighlights::KINDS = { {
        { &BoardHighlights::BlueTiles, &BoardHighlights::BlueHighlightPrefab, "blue" },
        { &BoardHighlights::YellowTiles, &BoardHighlights::YellowHighlightPrefab, "yellow" },
        { &BoardHighlights::RedTiles, &BoardHighlights::RedHighlightPrefab, "red" },
        { &BoardHighlights::PurpleTiles, &BoardHighlights::PurpleHighlightPrefab, "purple" },
        { &BoardHighlights::CheckTiles, &BoardHighlights::CheckHighlightPrefab, "check" },
    } };

// The enum value is the row number, so a new kind needs its row at the same place in KINDS. The
// assert is gone in builds with NDEBUG.
const BoardHighlights::KindRow& BoardHighlights::Row(TileKind kind) {
    const auto index = static_cast<size_t>(kind);
    assert(index < KINDS.size() && "not a TileKind");
    return KINDS[index];
}

// The table holds pointers to members, not to objects; this->* picks the grid of this very
// component, so one static table serves any instance.
BoardHighlights::TileGrid& BoardHighlights::Grid(TileKind kind) {
    return this->*Row(kind).tiles;
}

const BoardHighlights::TileGrid& BoardHighlights::Grid(TileKind kind) const {
    return this->*Row(kind).tiles;
}

const engine::Template& BoardHighlights::Prefab(TileKind kind) const {
    return this->*Row(kind).prefab;
}

const char* BoardHighlights::KindName(TileKind kind) {
    return Row(kind).name;
}

void BoardHighlights::PlaceAllTiles() {
    engine::Engine& engine = gameObject()->engine();
    for (int32_t x = 0; x < 8; ++x) {
        for (int32_t y = 0; y < 8; ++y) {
            for (TileKind kind : TILE_KINDS) {
                const engine::Template& prefab = Prefab(kind);
                // Board x runs along world x and board y along world z; the world's y is the
                // height.
                engine::GameObject* tile = engine.Instantiate(prefab,
                    { static_cast<float>(x), TILE_HEIGHT, static_cast<float>(y) }, prefab.rotation);
                tile->SetParent(gameObject());
                Grid(kind)[Index(x, y)] = tile;
            }
        }
    }
}

// The assert matters because a wrong square can still give a valid index: (0, 8) would land on 8,
// the tile of (1, 0). The result is null before the tiles are placed.
engine::GameObject* BoardHighlights::Tile(TileKind kind, int32_t x, int32_t y) const {
    assert(BoardGrid::OnBoard(x, y) && "BoardHighlights: a tile square lies on the board");
    return Grid(kind)[Index(x, y)];
}

bool BoardHighlights::IsShown(TileKind kind, int32_t x, int32_t y) const {
    const engine::GameObject* tile = Tile(kind, x, y);
    // Looks at the tile's own active flag, not at whether its parent is active.
    return tile && tile->activeSelf();
}

void BoardHighlights::Show(TileKind kind, int32_t x, int32_t y) {
    if (engine::GameObject* tile = Tile(kind, x, y)) tile->SetActive(true);
}

void BoardHighlights::DisableAllHighlights() {
    for (int32_t x = 0; x < 8; ++x) {
        for (int32_t y = 0; y < 8; ++y) {
            for (TileKind kind : TILE_KINDS) {
                if (engine::GameObject* tile = Grid(kind)[Index(x, y)]) tile->SetActive(false);
            }
        }
    }
}

void BoardHighlights::HighlightPossibleMoves(const MoveGrid& allowedMoves, bool White) {
    const HighlightedBoard* board = HighlightedBoard::Live;
    assert(board && "HighlightPossibleMoves: no board manager; start the board scene first");
    const BoardGrid& grid = *board->LivePosition().Chessmans;
    const std::array<int32_t, 2>& enPassant = *board->LivePosition().EnPassant;
    const Chessman* selected = board->SelectedPiece();
    for (auto [x, y] : allowedMoves) {
        const Chessman* piece = grid.At(x, y);
        // A piece of the other colour on the target makes it an ordinary capture, which needs no
        // look at the move's special effects.
        if (piece && piece->isWhite != White) {
            SetTileRed(x, y);
            continue;
        }
        // An en passant target is an empty square, so the test above cannot see that capture; it
        // and castling are recognised from the selected piece and the en passant square. With no
        // piece selected the target counts as plain.
        const MoveEffect::Kind effect
            = selected ? MoveEffect::Of(*selected, x, y, enPassant).kind : MoveEffect::Kind::Plain;
        if (effect == MoveEffect::Kind::EnPassantCapture || effect == MoveEffect::Kind::Castling)
            SetTilePurple(x, y);
        else
            SetTileBlue(x, y);
    }
}

// --- End of game ---

void BoardHighlights::HighlightCheckmate(bool isWhiteTurn) {
    const HighlightedBoard* board = HighlightedBoard::Live;
    assert(board && "HighlightCheckmate: no board manager; start the board scene first");
    const rules::BoardState& position = board->LivePosition();
    Chessman* king = (isWhiteTurn ? position.WhiteKing : position.BlackKing).get();
    // A position without that king leaves the tiles as they are.
    if (!king) return;
    const int32_t kx = king->currentX;
    const int32_t ky = king->currentY;
    // One enemy may be found for several of the nine squares; showing its tile again changes
    // nothing.
    for (const auto& offset : AROUND_KING) HighlightCheckers(kx + offset[0], ky + offset[1], king);
}

// Neighbours beyond the edge are skipped here: for a king on (0, 0) only (0, 0), (1, 0), (0, 1)
// and (1, 1) are examined. Live is used unchecked because HighlightCheckmate(), the caller, has
// already read the position through it.
void BoardHighlights::HighlightCheckers(int32_t x, int32_t y, Chessman* king) {
    if (!BoardGrid::OnBoard(x, y)) return;
    const std::optional<rules::Attacker> attacker
        = rules::FirstAttacker(*HighlightedBoard::Live->LivePosition().Chessmans, x, y, *king);
    if (!attacker) return;
    // The tile goes on the attacker's square, not on the square under attack.
    SetTileRed(attacker->x, attacker->y);
    // The text may be null, in which case the attacker is marked without a log line.
    if (attacker->threatText) engine::log::Info(Channel::Highlights, attacker->threatText);
}

} // namespace highlights
