/*
 * Sends design events and fills in paid messages for the ad code.
 */
#include "ads/AdReporting.h"

#include "analytics/GameAnalyticsManager.h"

namespace ads {

void SendAdDesignEvent(std::string_view id) {
    if (auto* manager = analytics::GameAnalyticsManager::Instance.get())
        manager->SendDesignEvent(id);
}

std::string FormatPaid(std::string_view pattern, const ads_sdk::AdValue& value) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.substr(i, 3) == "{0}") {
            text += std::to_string(value.Value);
            // With the loop's own step this passes all three characters, so inserted text is not
            // scanned again: 5 and "USD" turn "{0} {1}" into "5 USD".
            i += 2;
        } else if (pattern.substr(i, 3) == "{1}") {
            text += value.CurrencyCode;
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace ads
