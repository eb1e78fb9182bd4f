#pragma once
// The procedural models of the six chess pieces: lathe profiles for the turned pieces (with the
// rook's battlements, the bishop's slit mitre, the queen's coronet and the king's cross) and a
// horse's head modelled round for the knight. One square is one unit; pieces stand on y = 0,
// centred on the axis, with the knight's muzzle facing local +x and the bishop's slit local +z.
// Their heights follow a tournament set: king, queen, bishop, knight, rook, pawn.
#include "platform/engine/Mesh.h"
#include "rules/Chessman.h"

#include <memory>

namespace scenes {

// The shared mesh of a kind (built once, on first use).
std::shared_ptr<const engine::Mesh> PieceMesh(rules::PieceKind kind);

// The same shape turned with fewer slices, for pictures where detail does not show (the board's
// reflection of the pieces).
std::shared_ptr<const engine::Mesh> CoarsePieceMesh(rules::PieceKind kind);

// The shape turned coarser still, and only what reaches below the height at which the mirror
// images fade out: the part that can show in the board's lacquer.
std::shared_ptr<const engine::Mesh> MirrorPieceMesh(rules::PieceKind kind);

// Ivory and near-black, each with its own sheen.
engine::Material PieceMaterial(bool white);

} // namespace scenes
