/*
 * Puts WelcomeScene at index 0, the one GameOver::MainMenu loads.
 */
#include "scenes/Scenes.h"

#include "scenes/BoardScene.h"
#include "scenes/MenuScenes.h"

namespace scenes {

std::vector<engine::SceneDef> GameBuildOrder() {
    return { WelcomeScene(), MainMenuScene(), BoardScene() };
}

} // namespace scenes
