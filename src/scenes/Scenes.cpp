#include "scenes/Scenes.h"

#include "platform/engine/Camera.h"
#include "platform/engine/UI.h"
#include "scenes/BoardScene.h"
#include "ui/MainMenu.h"
#include "ui/Welcome.h"

#include <string>

namespace scenes {

namespace {

// Stand-in for a screen before the board: a title and one button whose handler goes on to the
// next scene in build order.
template <class Screen>
engine::SceneDef ForwardScreen(std::string sceneName, std::string title, std::string buttonName,
    std::string label, void (Screen::*forward)()) {
    return { sceneName, [=](engine::Engine& e) {
                e.CreateObject("Camera")->AddComponent<engine::Camera>();
                auto* text = e.CreateObject("Title")->AddComponent<engine::UIText>();
                text->text = title;
                text->fontSize = 48.0f;
                text->anchor = { 0.5f, 0.35f };
                text->size = { 640.0f, 80.0f };
                engine::GameObject* buttonObject = e.CreateObject(buttonName);
                auto* screen = buttonObject->AddComponent<Screen>();
                auto* button = buttonObject->AddComponent<engine::UIButton>();
                button->label = label;
                button->anchor = { 0.5f, 0.6f };
                button->size = { 300.0f, 72.0f };
                button->AddListener([screen, forward] { (screen->*forward)(); });
            } };
}

} // namespace

std::vector<engine::SceneDef> GameBuildOrder() {
    return {
        ForwardScreen<Welcome>("Welcome", "Chess 3D", "StartButton", "Start", &Welcome::StartGame),
        ForwardScreen<MainMenu>("MainMenu", "Main Menu", "PlayButton", "Play", &MainMenu::PlayGame),
        BoardScene(),
    };
}

} // namespace scenes
