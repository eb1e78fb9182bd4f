/*
 * Hooks a listener onto a button and turns its clicks into design events, looking the manager up
 * at each click.
 */
#include "analytics/OnClickAnalytics.h"

#include "analytics/GameAnalyticsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace analytics {

void OnClickAnalytics::Start() {
    button = gameObject()->GetComponent<engine::UIButton>();
    if (!button) return;
    button->AddListener(this, &OnClickAnalytics::SendProgressionData);
}

void OnClickAnalytics::SendProgressionData() {
    GameAnalyticsManager* manager = GameAnalyticsManager::Instance.get();
    if (!manager) return;
    // The blank ending " - " and the one starting " Clicked" make the two blanks that the report's
    // funnel expects.
    const std::string id = gameObject()->engine().activeSceneName() + " - " + gameObject()->name
        + " - " + " Clicked";
    manager->SendDesignEvent(id);
}

} // namespace analytics
