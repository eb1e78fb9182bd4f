#pragma once
// Reports every click of the UI button on its own scene object as the design event
// "<scene> - <button object's name> -  Clicked" (two blanks before Clicked).
//
//   Start()  (scene start, once, when the object is first active): finds the button on the
//            same object and adds a click listener; without a button the component is inert.
//            The listener runs after the listeners added when the scene was built, so the
//            button's own handler has run (a scene load it asks for waits for the frame's end,
//            so the id still names the scene the click happened in).
#include "platform/engine/Component.h"
#include "platform/engine/UI.h"
#include "platform/engine/Weak.h"

#include <string>

namespace analytics {

class OnClickAnalytics : public engine::Component {
public:
    ENGINE_COMPONENT(OnClickAnalytics, engine::Component)
    // The button found when the component started; none when its object has none.
    engine::Weak<engine::UIButton> button;

    void Start() override;

    // Sends this button's click event through GameAnalyticsManager::Instance; nothing when
    // there is no live manager.
    void SendProgressionData();
};

} // namespace analytics
