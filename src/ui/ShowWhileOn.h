#pragma once
// Keeps an object shown while an on/off setting is on and hidden while it is off, checked every
// frame so that a change made on the settings card shows at once (the board's coordinates on
// the turning board of the menu). It lives on an object of its own, which stays active.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Weak.h"

#include <string>

namespace ui {

class ShowWhileOn : public engine::Component {
public:
    ENGINE_COMPONENT(ShowWhileOn, engine::Component)
    // Assigned in the scene.
    engine::Weak<engine::GameObject> target;
    std::string setting; // a key of the settings source, on unless set otherwise

    void Start() override { Update(); }
    void Update() override;
};

} // namespace ui
