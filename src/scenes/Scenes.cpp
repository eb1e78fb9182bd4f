#include "scenes/Scenes.h"

#include "scenes/DemoScene.h"

namespace scenes {

std::vector<engine::SceneDef> GameBuildOrder() { return { DemoScene() }; }

} // namespace scenes
