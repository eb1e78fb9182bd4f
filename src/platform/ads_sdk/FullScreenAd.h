#pragma once
// The full-screen ad formats of the mobile-ads SDK: interstitial, app-open, rewarded and
// rewarded interstitial. Each format loads through its static Load, whose callback receives the
// ad, or nothing and the error; the ad can then be tested (CanShowAd), shown once, asked for its
// response information and destroyed. Its six events are handlers the game sets; each runs in a
// later frame than the call that caused it, and none runs once the ad is destroyed.
//
// An ad is shown at most once, and only within the network's ad lifetime after its load. A show
// that cannot happen is reported through OnAdFullScreenContentFailed, as a real network does.
#include "platform/ads_sdk/AdTypes.h"
#include "platform/engine/LocalClock.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ads_sdk {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // --- Ad events ---
    std::function<void(AdValue)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(AdError)> OnAdFullScreenContentFailed;

    // True when the ad can be shown now: not destroyed, not shown before, not expired.
    bool CanShowAd() const;
    // Releases the ad: no event of it runs any more, and it leaves the screen if it is up.
    void Destroy();
    bool destroyed() const { return destroyed_; }
    ResponseInfo GetResponseInfo() const { return response_; }
    AdFormat format() const { return format_; }
    const AdRequest& request() const { return request_; }

protected:
    struct Key { };
    FullScreenAd(Key, AdFormat format, AdRequest request, ResponseInfo response);

    // Asks the network for an ad of T's format; `callback` gets the ad or the error.
    template <class T>
    static void LoadFormat(const std::string& adUnitId, const AdRequest& request,
        std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> callback);
    // The show step every format shares; `reward` is kept for the rewarded formats.
    void ShowAd(std::function<void(Reward)> reward);

private:
    // Runs `event` in a later frame unless the ad is destroyed by then.
    void Later(std::function<void(FullScreenAd&)> event);

    AdFormat format_;
    AdRequest request_;
    ResponseInfo response_;
    engine::localclock::TimePoint loadedAt_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd final : public FullScreenAd {
public:
    using LoadCallback
        = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();
    InterstitialAd(Key key, AdRequest request, ResponseInfo response)
        : FullScreenAd(key, AdFormat::Interstitial, std::move(request), std::move(response)) { }
};

class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback
        = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();
    AppOpenAd(Key key, AdRequest request, ResponseInfo response)
        : FullScreenAd(key, AdFormat::AppOpen, std::move(request), std::move(response)) { }
};

class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback
        = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    // `userEarnedReward` runs once the ad has been watched to its close button.
    void Show(std::function<void(Reward)> userEarnedReward);
    RewardedAd(Key key, AdRequest request, ResponseInfo response)
        : FullScreenAd(key, AdFormat::Rewarded, std::move(request), std::move(response)) { }
};

class RewardedInterstitialAd final : public FullScreenAd {
public:
    using LoadCallback
        = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(Reward)> userEarnedReward);
    RewardedInterstitialAd(Key key, AdRequest request, ResponseInfo response)
        : FullScreenAd(
            key, AdFormat::RewardedInterstitial, std::move(request), std::move(response)) { }
};

} // namespace ads_sdk
