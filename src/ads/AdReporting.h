#pragma once
// What the ad wrappers and the hub share in reporting: design events go through the analytics
// manager (and are skipped while there is none), and the paid messages fill in their pattern.
#include "platform/ads_sdk/AdTypes.h"

#include <string>
#include <string_view>

namespace ads {

void SendAdDesignEvent(std::string_view id);

// `pattern` with {0} replaced by the paid value (a whole number) and {1} by the currency code.
std::string FormatPaid(std::string_view pattern, const ads_sdk::AdValue& value);

} // namespace ads
