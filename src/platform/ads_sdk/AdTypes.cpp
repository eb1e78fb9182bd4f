/*
 * Turns ad formats, errors and response information into the texts used for display and logs.
 */
#include "platform/ads_sdk/AdTypes.h"

namespace ads_sdk {

const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "Banner";
    case AdFormat::Interstitial:
        return "Interstitial";
    case AdFormat::AppOpen:
        return "App open";
    case AdFormat::Rewarded:
        return "Rewarded";
    case AdFormat::RewardedInterstitial:
        return "Rewarded interstitial";
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new format lacks a case.
    return "Ad";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::ToString() const {
    return "{ \"Response ID\": \"" + responseId + "\", \"Mediation Adapter Class Name\": \""
        + adapterClassName + "\" }";
}

} // namespace ads_sdk
