#pragma once
// The values the mobile-ads SDK hands to the game and takes from it: requests, errors, paid
// values, rewards, response information, banner sizes and positions, and the ad formats.
#include <cstdint>
#include <set>
#include <string>

namespace ads_sdk {

enum class AdFormat { Banner, Interstitial, AppOpen, Rewarded, RewardedInterstitial };

// "Interstitial", "App open", ... as the network's texts name the formats.
const char* FormatName(AdFormat format);

// One request for an ad; the network may target by its keywords.
struct AdRequest {
    std::set<std::string> Keywords;
};

// Why a load failed or a full-screen ad could not open. The text form is what the game logs.
struct AdError {
    int code = 0;
    std::string message;
    std::string domain = "chess3d.ads";
    // "Code: 3, Message: No ad to show., Domain: chess3d.ads"
    std::string ToString() const;
};
using LoadAdError = AdError;

// What an ad earned: a value in millionths of the currency unit and an ISO 4217 currency code.
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};

// What a rewarded ad grants once watched.
struct Reward {
    std::string Type;
    double Amount = 0.0;
};

// Which network and which response served an ad. Never carries the ad-unit id.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    // A one-line JSON text of the fields, as a real network's response information prints.
    std::string ToString() const;
};

struct InitializationStatus {
    bool ready = true;
};

// A banner's size in density-independent units (dp).
struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return { 320, 50 }; }
    bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

} // namespace ads_sdk
