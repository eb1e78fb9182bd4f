/*
 * Connects the settings card's buttons to PlayerSettings. Each toggle stores the opposite of the
 * stored choice and then rewrites the labels from the store, so the card holds no copy of its own.
 * The labels show the stored choice, which an override may outrank.
 */
#include "ui/SettingsMenu.h"

#include "ui/PlayerSettings.h"

namespace ui {

void SettingsMenu::Start() {
    WriteLabels();
}

std::string SettingsMenu::Label(const char* name, bool on) {
    return std::string(name) + (on ? ": On" : ": Off");
}

void SettingsMenu::WriteLabels() {
    if (auto* b = soundButton.get()) b->label = Label("Sound", PlayerSettings::SoundOn());
    if (auto* b = motionButton.get()) b->label = Label("Motion", PlayerSettings::MotionOn());
    if (auto* b = coordinatesButton.get())
        b->label = Label("Coordinates", PlayerSettings::CoordinatesOn());
}

void SettingsMenu::Open() {
    // Written before the card shows, in case the store has changed since Start.
    WriteLabels();
    if (auto* panel = settingsUI.get()) panel->SetActive(true);
}

void SettingsMenu::Close() {
    if (auto* panel = settingsUI.get()) panel->SetActive(false);
}

void SettingsMenu::ToggleSound() {
    PlayerSettings::SetSoundOn(!PlayerSettings::SoundOn());
    WriteLabels();
}

void SettingsMenu::ToggleMotion() {
    PlayerSettings::SetMotionOn(!PlayerSettings::MotionOn());
    WriteLabels();
}

void SettingsMenu::ToggleCoordinates() {
    PlayerSettings::SetCoordinatesOn(!PlayerSettings::CoordinatesOn());
    WriteLabels();
}

} // namespace ui
