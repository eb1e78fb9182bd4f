#pragma once
// Starts the analytics SDK, lives for the whole run (it survives scene loads) and offers
// progression and design events to the rest of the game through Instance.
//
//   Awake()  (creation): asks the SDK to initialise, every time a manager is created. When
//            Instance already holds a live manager, this one destroys its scene object (the
//            destruction takes effect at the end of the frame, and a destroyed object gets no
//            Start, so a duplicate never sends a level start). Otherwise it becomes Instance
//            and its object is kept across scene loads.
//   Start()  (scene start, once): LevelStart() for the scene the manager first started in.
//
// Every event that carries a scene reads the active scene's name when it is sent.
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

#include <string>
#include <string_view>

namespace analytics {

class GameAnalyticsManager : public engine::Component {
public:
    ENGINE_COMPONENT(GameAnalyticsManager, engine::Component)
    // The one live manager: none until the first is created, and none again once it is gone
    // (when its engine is torn down).
    static inline engine::Weak<GameAnalyticsManager> Instance;

    void Awake() override;
    void Start() override;

    void LevelStart();
    // A progression complete event, then the design events "Stars:<scene>:<stars>" and
    // "Accuracy:<scene>:<accuracy>", numbers written by FormatNumber.
    void LevelComplete(float stars, float accuracy);
    void LevelFail();
    void SendDesignEvent(std::string_view EventName);
    void SendDesignEvent(std::string_view EventName, float qty);

private:
    std::string SceneName() const;
};

// A number as it appears in an event id: the general form with at most 7 significant digits
// and the device's decimal separator (3 -> "3", 2.5 -> "2.5" or "2,5", 1/3 -> "0.3333333").
std::string FormatNumber(float value);

} // namespace analytics
