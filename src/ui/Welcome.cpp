/*
 * Moves on by index, so the next screen must directly follow this one.
 */
#include "ui/Welcome.h"

#include "platform/engine/Engine.h"

namespace ui {

void Welcome::StartGame() {
    auto& engine = gameObject()->engine();
    engine.LoadScene(engine.activeSceneIndex() + 1);
}

} // namespace ui
