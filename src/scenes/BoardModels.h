#pragma once
// The procedural models of the board scene other than the pieces: the 64 squares, the wooden
// frame with the file letters and rank numbers of standard notation, the table beneath and the
// five highlight tiles. World units: one square is 1.0, square (x, y) is centred on (x, 0, y)
// and light where x + y is odd.
#include "platform/engine/Mesh.h"

#include <memory>

namespace scenes {

// The frame's width around the playing area, and the height of its top face.
constexpr float FRAME_WIDTH = 0.72f;
constexpr float FRAME_TOP = 0.03f;
// The letters' height, and how far their middles lie out from the middles of the edge squares:
// nearer the squares than the frame's middle, so that an upright phone, across which only the
// squares and the rank numbers beside them show, keeps its squares a thumb wide.
constexpr float LABEL_SIZE = 0.3f;
constexpr float LABEL_BAND = 0.70f;

struct BoardModels {
    std::shared_ptr<const engine::Mesh> lightSquares;
    std::shared_ptr<const engine::Mesh> darkSquares;
    std::shared_ptr<const engine::Mesh> frame;
    // a–h along the near edge, 1–8 along both sides, all upright from white's seat.
    std::shared_ptr<const engine::Mesh> labels;
    // A round table top around the board, and the backdrop: a dome over it, seen from inside,
    // that fills whatever of the screen the table leaves.
    std::shared_ptr<const engine::Mesh> table;
    std::shared_ptr<const engine::Mesh> backdrop;
};

// The table's and the backdrop's radius about the board's centre: within every camera's far
// plane, the table's edge deep in the cameras' fog.
constexpr float TABLE_RADIUS = 44.0f;
constexpr float BACKDROP_RADIUS = 46.0f;

// Built once, on first use.
const BoardModels& SharedBoardModels();

// The five tile looks, flat in the xz plane around the origin and facing up: a rounded square
// nearly the size of a square, a smaller rounded inset, a rounded ring, an octagon, and a bold
// frame along the square's edge with filled inner corners.
enum class TileLook { Fill, Inset, Ring, Octagon, Frame, Outline };
std::shared_ptr<const engine::Mesh> TileMesh(TileLook look);

} // namespace scenes
