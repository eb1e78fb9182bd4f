/*
 * Copies the setting to the target's active flag, calling SetActive only when the two differ.
 */
#include "ui/ShowWhileOn.h"

#include "platform/engine/Settings.h"

namespace ui {

void ShowWhileOn::Update() {
    engine::GameObject* object = target.get();
    if (!object) return;
    const bool on = engine::Settings::Global().IsOn(setting, true);
    if (object->activeSelf() != on) object->SetActive(on);
}

} // namespace ui
