#include "ui/Welcome.h"

#include "platform/engine/Engine.h"

namespace ui {

void Welcome::StartGame() {
    auto& engine = engine::Engine::Current();
    engine.LoadScene(engine.activeSceneIndex() + 1);
}

} // namespace ui
