/*
 * Lets scenario scripts steer the ad network and check what it displays. Each steering command is
 * registered as a pair: a check function that validates the line's words, and a handler that
 * applies them to the network and relies on that validation. AdsLines turns the network's current
 * state into two text lines, which both the show topic and expect-ads use, so a script compares
 * against the same wording that it can print.
 */
#include "ads/AdsCommands.h"

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/host/Scenario.h"

#include <charconv>
#include <string>
#include <vector>

namespace ads {

namespace {

// The wrapper that shows each full-screen format.
const char* WrapperName(ads_sdk::AdFormat format) {
    // There is no default label, so compilers that warn about unhandled enum values can point here
    // when a format is added.
    switch (format) {
    case ads_sdk::AdFormat::Interstitial:
        return "AdmobInterstitial";
    case ads_sdk::AdFormat::AppOpen:
        return "AdmobOpenApp";
    case ads_sdk::AdFormat::Rewarded:
        return "AdmobRewardedVideo";
    case ads_sdk::AdFormat::RewardedInterstitial:
        return "AdmobRewardedInterstitial";
    case ads_sdk::AdFormat::Banner:
        break;
    }
    return "AdmobBanner";
}

std::optional<int> Count(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be a number: "12" gives 12, while "12x" stops early, an empty text has
    // no digits and an overflowing one sets an error, so all three give nothing. "-3" does parse,
    // which is why callers also test for less than 1.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

[[nodiscard]] std::optional<std::string> CheckAds(const host::ScenarioLine& line) {
    // Both arguments are read without a size test, which relies on the command being registered
    // with exactly two.
    const std::string& what = line.args[0];
    const std::string& value = line.args[1];
    if (what == "fill") {
        if (value != "on" && value != "off") return "ads fill takes on or off";
    } else if (what == "latency") {
        const auto n = Count(value);
        if (!n || *n < 1) return "ads latency takes a whole number of frames, 1 or more";
    } else {
        return "unknown ads setting '" + what + "' (fill, latency)";
    }
    return std::nullopt;
}

[[nodiscard]] std::optional<std::string> CheckAd(const host::ScenarioLine& line) {
    const std::string& what = line.args[0];
    if (what == "fail-open") {
        // A missing count means 1, and the handler applies the same default; the two must stay in
        // step.
        const auto n = line.args.size() > 1 ? Count(line.args[1]) : std::optional<int>(1);
        if (!n || *n < 1) return "ad fail-open takes a count of 1 or more";
        return std::nullopt;
    }
    if (what != "close" && what != "click")
        return "unknown ad action '" + what + "' (close, click, fail-open)";
    if (line.args.size() > 1) return "ad " + what + " takes no count";
    return std::nullopt;
}

} // namespace

std::vector<std::string> AdsLines() {
    const ads_sdk::Network& network = ads_sdk::Network::Get();
    // Null when no full-screen ad is up, which gives "fullscreen: none".
    auto shown = network.FullScreen();
    return { std::string("banner: ") + (network.Banners().empty() ? "none" : "shown"),
        std::string("fullscreen: ") + (shown ? WrapperName(shown->format) : "none") };
}

void RegisterScenarioCommands() {
    using host::ScenarioContext;
    using host::ScenarioLine;
    host::RegisterScenarioCommand(
        "ads", 2, 2,
        [](ScenarioContext&, const ScenarioLine& line) -> std::optional<std::string> {
            ads_sdk::NetworkConfig& config = ads_sdk::Network::Get().config();
            const std::string& what = line.args[0];
            const std::string& value = line.args[1];
            // Count is dereferenced below without a test, so this handler depends on CheckAds
            // having refused values such as "abc" or "0".
            if (what == "fill")
                config.fill = value == "on";
            else
                config.latencyFrames = *Count(value);
            return std::nullopt;
        },
        CheckAds);
    host::RegisterScenarioCommand(
        "ad", 1, 2,
        [](ScenarioContext&, const ScenarioLine& line) -> std::optional<std::string> {
            ads_sdk::Network& network = ads_sdk::Network::Get();
            const std::string& what = line.args[0];
            if (what == "fail-open") {
                network.FailNextOpens(line.args.size() > 1 ? *Count(line.args[1]) : 1);
                return std::nullopt;
            }
            // Any word other than "close" ends up as a click here, so a new action needs a branch
            // of its own as well as a place in CheckAd.
            const auto error
                = what == "close" ? network.CloseFullScreen() : network.ClickFullScreen();
            // The network's message is given the command as a prefix, so the script's author sees
            // which action was refused.
            if (error) return "ad " + what + ": " + *error;
            return std::nullopt;
        },
        CheckAd);
    host::RegisterShowTopic("ads", [](ScenarioContext&) {
        const auto lines = AdsLines();
        // Only the second line gets the prefix, for example "banner: none" followed by "ads:
        // fullscreen: none".
        return lines[0] + "\nads: " + lines[1];
    });
    host::RegisterScenarioCommand("expect-ads", 1, -1,
        [](ScenarioContext&, const ScenarioLine& line) -> std::optional<std::string> {
            const auto lines = AdsLines();
            // The rest of the command line must equal one entire line, without the "ads: " prefix:
            // "banner: none" can match, "banner" alone cannot.
            for (const std::string& shown : lines)
                if (shown == line.rest) return std::nullopt;
            return "expected the ads to show \"" + line.rest + "\", they show \"" + lines[0]
                + "\" and \"" + lines[1] + "\"";
        });
}

} // namespace ads
