#pragma once
#include "platform/engine/Weak.h"
#include "rules/Chessman.h"

namespace rules {

// A reference to a piece that reads as none once the piece is destroyed or taken off the board
// (isRemoved). The king and rook references and the selection use it, so a captured rook stops
// counting for castling without anyone clearing the reference.
class PieceRef {
public:
    PieceRef() = default;
    PieceRef(Chessman* piece)
        : ref_(piece) { }
    PieceRef& operator=(Chessman* piece) {
        ref_ = engine::Weak<Chessman>(piece);
        return *this;
    }

    Chessman* get() const {
        Chessman* piece = ref_.get();
        return piece && !piece->isRemoved ? piece : nullptr;
    }
    Chessman* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Weak<Chessman> ref_;
};

} // namespace rules
