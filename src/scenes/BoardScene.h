#pragma once
// The board scene (build index 2, "Board"): the board manager with its twelve piece templates,
// the highlights with their five tile templates, the computer opponent, the picking plane on
// the layer "ChessPlane", the board camera and its light, the board with its frame, the
// game-over panel, and the banner and interstitial wrappers.
#include "platform/engine/Engine.h"

namespace scenes {

struct BoardSceneOptions {
    // Off in tests of white's half of the game: black's turn then waits for the test.
    bool opponent = true;
    // The banner and interstitial wrappers (object "Ads").
    bool ads = true;
};

engine::SceneDef BoardScene(BoardSceneOptions options = {});

} // namespace scenes
