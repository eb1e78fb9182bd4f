/*
 * Copies the stored level into the label each frame; a tap stores the next level, relabels, then
 * tells onChosen.
 */
#include "ui/LevelButton.h"

#include "ui/PlayerSettings.h"

namespace ui {

void LevelButton::Update() {
    if (engine::UIButton* b = button.get())
        b->label = PlayerSettings::LevelLabel(PlayerSettings::Level());
}

void LevelButton::Choose() {
    const int level = PlayerSettings::NextLevel();
    PlayerSettings::SetLevel(level);
    Update();
    if (onChosen) onChosen(level);
}

} // namespace ui
