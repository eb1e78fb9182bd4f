#pragma once
// A small scene that shows the engine at work without the game: component steps in order, a
// timed routine under both time scales, and a button click. The engine tests and the demo
// scenario use it.
#include "platform/engine/Engine.h"

namespace scenes {

engine::SceneDef DemoScene();

}
