#pragma once
// The window's scene until the board arrives: an 8×8 board of alternating squares, a few lathe
// shapes standing on it under a sun with shadows, a highlighted square, a pointer marker drawn
// with debug lines, a text and a button. Clicking "SampleButton" counts the clicks in the text
// ("SampleText") and gives the vase ("SampleVase") the next colour of a palette.
#include "platform/engine/Engine.h"

#include <glm/glm.hpp>
#include <vector>

namespace scenes {

engine::SceneDef SampleScene();

// The vase's colours, in the order clicks cycle through them (the first is its starting colour).
const std::vector<glm::vec4>& SampleVaseColors();

} // namespace scenes
