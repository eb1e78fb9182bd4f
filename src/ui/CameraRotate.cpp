/*
 * Scales Speed by the step's length: at 8, a step of 0.02 s turns 0.16 degrees.
 */
#include "ui/CameraRotate.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ui {

void CameraRotate::FixedUpdate() {
    auto& engine = gameObject()->engine();
    gameObject()->RotateWorld(
        { 0.0f, 1.0f, 0.0f }, Speed * static_cast<float>(engine.fixedDeltaTime()));
}

} // namespace ui
