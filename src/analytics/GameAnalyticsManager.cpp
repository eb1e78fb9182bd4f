/*
 * Passes level and design events on to the analytics SDK, adding the active scene's name to those
 * about a level. Other code reaches the one manager through Instance, which Awake claims for the
 * first manager and leaves untouched for a duplicate.
 */
#include "analytics/GameAnalyticsManager.h"

#include "platform/analytics_sdk/AnalyticsSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <cstdio>

namespace analytics {

using analytics_sdk::ProgressionStatus;
using analytics_sdk::Sdk;

void GameAnalyticsManager::Awake() {
    Sdk().Initialize();
    // The early return matters: a duplicate must neither replace Instance nor have its object kept
    // across loads.
    if (Instance) {
        gameObject()->engine().Destroy(gameObject());
        return;
    }
    Instance = this;
    gameObject()->KeepAcrossLoads();
}

void GameAnalyticsManager::Start() {
    LevelStart();
}

std::string GameAnalyticsManager::SceneName() const {
    // Without a scene object there is no engine to ask, so the name is empty.
    return gameObject() ? gameObject()->engine().activeSceneName() : std::string();
}

void GameAnalyticsManager::LevelStart() {
    Sdk().AddProgressionEvent(ProgressionStatus::Start, SceneName());
}

void GameAnalyticsManager::LevelComplete(float stars, float accuracy) {
    // Read once, so that the three events name the same scene.
    const std::string scene = SceneName();
    Sdk().AddProgressionEvent(ProgressionStatus::Complete, scene);
    Sdk().AddDesignEvent("Stars:" + scene + ":" + FormatNumber(stars));
    Sdk().AddDesignEvent("Accuracy:" + scene + ":" + FormatNumber(accuracy));
}

void GameAnalyticsManager::LevelFail() {
    Sdk().AddProgressionEvent(ProgressionStatus::Fail, SceneName());
}

void GameAnalyticsManager::SendDesignEvent(std::string_view EventName) {
    Sdk().AddDesignEvent(EventName);
}

void GameAnalyticsManager::SendDesignEvent(std::string_view EventName, float qty) {
    Sdk().AddDesignEvent(EventName, qty);
}

std::string FormatNumber(float value) {
    // The longest results, such as -1.234567e-38, take 13 characters, well within the buffer.
    char text[32];
    // printf formats in the "C" locale (the programs never change it): '.' is the separator.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    std::string out(text);
    // %.7g drops trailing zeros, so a whole number has no point to replace.
    if (auto point = out.find('.'); point != std::string::npos)
        out.replace(point, 1, analytics_sdk::DecimalSeparator());
    return out;
}

} // namespace analytics
