#pragma once
// The procedural models of the six chess pieces: lathe profiles for the turned pieces (with the
// rook's battlements, the bishop's cut, the queen's coronet and the king's cross) and a carved
// horse's head for the knight. One square is one unit; pieces stand on y = 0, centred on the
// axis, with the knight's muzzle and the bishop's cut facing local +x.
#include "platform/engine/Mesh.h"
#include "rules/Chessman.h"

#include <memory>

namespace scenes {

// The shared mesh of a kind (built once, on first use).
std::shared_ptr<const engine::Mesh> PieceMesh(rules::PieceKind kind);

// Ivory and near-black, each with its own sheen.
engine::Material PieceMaterial(bool white);

} // namespace scenes
