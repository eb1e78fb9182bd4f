/*
 * Registers the "confirm" topic, which answers from the running engine's open questions at each
 * call.
 */
#include "ui/UiCommands.h"

#include "platform/host/Scenario.h"
#include "ui/Question.h"

namespace ui {

void RegisterScenarioCommands() {
    host::RegisterShowTopic("confirm", [](host::ScenarioContext& context) {
        return Question::OpenAnswers(context.target.engine());
    });
}

} // namespace ui
