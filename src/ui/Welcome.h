#pragma once
// The welcome screen's button handler: on to the next screen in build order.
#include "platform/engine/Component.h"

namespace ui {

class Welcome : public engine::Component {
public:
    ENGINE_COMPONENT(Welcome, engine::Component)
    // Loads the scene whose build index follows the active one.
    void StartGame();
};

} // namespace ui
