#include "ui/MainMenu.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace ui {

void MainMenu::PlayGame() {
    auto& engine = engine::Engine::Current();
    engine.LoadScene(engine.activeSceneIndex() + 1);
}

void MainMenu::QuitGame() {
    engine::log::Info(engine::log::Channel::Ui, "Quit Game!");
    engine::Engine::Current().Quit();
}

} // namespace ui
