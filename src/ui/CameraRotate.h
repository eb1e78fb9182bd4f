#pragma once
// A turntable for the menu camera: turns its object about the world's vertical axis once per
// physics step, so it stands still while the game clock is stopped.
#include "platform/engine/Component.h"

namespace ui {

class CameraRotate : public engine::Component {
public:
    ENGINE_COMPONENT(CameraRotate, engine::Component)
    // Degrees per second of game time.
    float Speed = 8.0f;
    void FixedUpdate() override;
};

} // namespace ui
