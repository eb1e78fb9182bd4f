/*
 * Shows and hides a question's card through its object's active flag, which is the only state, and
 * lists the answers on screen.
 */
#include "ui/Question.h"

#include "platform/engine/Engine.h"

namespace ui {

bool Question::open() const {
    // Goes by the whole hierarchy: a card left active under a hidden parent does not count as up.
    return gameObject() && gameObject()->activeInHierarchy();
}

void Question::Open() {
    gameObject()->SetActive(true);
}

void Question::Close() {
    gameObject()->SetActive(false);
}

std::string Question::OpenAnswers(const engine::Engine& engine) {
    std::string names;
    for (const Question* question : engine.FindAll<Question>()) {
        if (!question->open()) continue;
        for (const auto& answer : question->answers) {
            if (!answer) continue;
            if (!names.empty()) names += ' ';
            names += answer->gameObject()->name;
        }
    }
    return names.empty() ? "none" : names;
}

} // namespace ui
