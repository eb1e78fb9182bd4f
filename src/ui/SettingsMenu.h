#pragma once
// The settings card of the main menu: the player's choices of sound, motion and coordinates,
// each a button that says what it is set to ("Sound: On") and switches it. Choices go to the
// key-value store at once (see PlayerSettings), so they hold for the next scene and the next start.
//
// Start() (scene start) writes the buttons' labels from the store; the card is stored hidden in
// the scene and Open/Close show and hide it.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <string>

namespace ui {

class SettingsMenu : public engine::Component {
public:
    ENGINE_COMPONENT(SettingsMenu, engine::Component)
    // Assigned in the scene.
    engine::Weak<engine::GameObject> settingsUI;
    engine::Weak<engine::UIButton> soundButton;
    engine::Weak<engine::UIButton> motionButton;
    engine::Weak<engine::UIButton> coordinatesButton;

    void Start() override;

    // Button handlers.
    void Open();
    void Close();
    void ToggleSound();
    void ToggleMotion();
    void ToggleCoordinates();

    // "Sound: On", "Coordinates: Off".
    static std::string Label(const char* name, bool on);

private:
    void WriteLabels();
};

} // namespace ui
