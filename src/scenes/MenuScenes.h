#pragma once
// The screens before the board: the welcome screen (build index 0) and the main menu (1). Both
// show the board in its starting position turning slowly behind a card with their buttons.
#include "platform/engine/Engine.h"

namespace scenes {

engine::SceneDef WelcomeScene();
engine::SceneDef MainMenuScene();

} // namespace scenes
