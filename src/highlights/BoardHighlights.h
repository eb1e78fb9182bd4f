#pragma once
// The coloured tiles on the board: the selected piece, its targets, a king in check and, when
// the game ends, the pieces that hold the trapped king. Every tile (64 of each of five kinds) is
// made once when the scene starts and afterwards only shown and hidden, so play creates and
// destroys no scene objects. It decides nothing: the board manager says what to show.
//
// Start() (scene start) publishes Instance and places the 320 tiles, hidden as their templates
// are.
#include "platform/engine/Engine.h"
#include "rules/MoveGrid.h"

#include <array>
#include <cstdint>

namespace rules {
class Chessman;
} // namespace rules

namespace highlights {

class BoardHighlights : public engine::Component {
public:
    ENGINE_COMPONENT(BoardHighlights, engine::Component)
    // The five kinds, in the order PlaceAllTiles creates them on each square.
    enum class TileKind : uint8_t { Blue, Yellow, Red, Purple, Check };
    static constexpr std::array<TileKind, 5> TILE_KINDS
        = { TileKind::Blue, TileKind::Yellow, TileKind::Red, TileKind::Purple, TileKind::Check };
    // Tiles lie this far above the board plane.
    static constexpr float TILE_HEIGHT = 0.0001f;

    // The live component; none outside the board scene.
    static inline BoardHighlights* Instance = nullptr;

    ~BoardHighlights() override;

    // Tile templates, filled by the scene: flat markers a square in size, stored hidden.
    engine::Template BlueHighlightPrefab; // a quiet target of the selected piece
    engine::Template YellowHighlightPrefab; // the selected piece's square
    engine::Template RedHighlightPrefab; // a capture target; an attacker after the game
    engine::Template PurpleHighlightPrefab; // an en passant or castling target
    engine::Template CheckHighlightPrefab; // a king in check

    void Start() override;

    // Creates the 320 tiles: for each column, each row, each kind in TILE_KINDS order.
    void PlaceAllTiles();
    // Hides every tile, the check tiles included.
    void DisableAllHighlights();
    void SetTileBlue(int32_t x, int32_t y) { Show(TileKind::Blue, x, y); }
    void SetTileYellow(int32_t x, int32_t y) { Show(TileKind::Yellow, x, y); }
    void SetTileRed(int32_t x, int32_t y) { Show(TileKind::Red, x, y); }
    void SetTilePurple(int32_t x, int32_t y) { Show(TileKind::Purple, x, y); }
    void SetTileCheck(int32_t x, int32_t y) { Show(TileKind::Check, x, y); }

    // One tile per allowed target of the selected piece: red for a capture, purple for an en
    // passant capture or the king's castling step, blue otherwise. White is the mover's colour.
    void HighlightPossibleMoves(const rules::MoveGrid& allowedMoves, bool White);
    // Marks with red tiles the enemies attacking the square of the given side's king or one of
    // its eight neighbours, at most one per square looked at.
    void HighlightCheckmate(bool isWhiteTurn);

    // --- Read-only views (tests, scenario commands) ---
    engine::GameObject* Tile(TileKind kind, int32_t x, int32_t y) const;
    bool IsShown(TileKind kind, int32_t x, int32_t y) const;
    static const char* KindName(TileKind kind);

private:
    using TileGrid = std::array<engine::GameObject*, 64>;

    void Show(TileKind kind, int32_t x, int32_t y);
    // Marks the first attacker of (x, y) found in the attack test's order, from the king's side.
    void HighlightCheckers(int32_t x, int32_t y, rules::Chessman* king);
    // Where each kind's tiles and template are kept and what it is called, indexed by kind.
    struct KindRow {
        TileGrid BoardHighlights::*tiles;
        engine::Template BoardHighlights::*prefab;
        const char* name;
    };
    static const std::array<KindRow, TILE_KINDS.size()> KINDS;
    static const KindRow& Row(TileKind kind);
    TileGrid& Grid(TileKind kind);
    const TileGrid& Grid(TileKind kind) const;
    const engine::Template& Prefab(TileKind kind) const;

    TileGrid BlueTiles {};
    TileGrid YellowTiles {};
    TileGrid RedTiles {};
    TileGrid PurpleTiles {};
    TileGrid CheckTiles {};
};

} // namespace highlights
