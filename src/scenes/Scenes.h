#pragma once
// The game's scenes in build order.
#include "platform/engine/Engine.h"

#include <vector>

namespace scenes {

std::vector<engine::SceneDef> GameBuildOrder();

}
