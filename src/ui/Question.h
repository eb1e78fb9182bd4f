#pragma once
// A question asked before something is lost by one tap (a game in progress, a game given up): a
// card over the screen with its answers. The scene builds the card hidden and assigns the
// answers; the handlers of the screen it belongs to show and hide it.
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <string>
#include <vector>

namespace ui {

class Question : public engine::Component {
public:
    ENGINE_COMPONENT(Question, engine::Component)
    // The answer buttons, confirming first; assigned in the scene.
    std::vector<engine::Weak<engine::UIButton>> answers;

    // Whether the card is up.
    bool open() const;
    void Open();
    void Close();

    // The answers of every question that is up, by the names of their objects ("PlayConfirmButton
    // PlayCancelButton"), or "none".
    static std::string OpenAnswers(const engine::Engine& engine);
};

} // namespace ui
