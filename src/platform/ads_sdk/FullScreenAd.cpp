/*
 * Carries an ad from load to show, with outcomes delivered through Network::After. LoadFormat
 * waits out the latency and builds the ad; ShowAd decides at once whether the ad is spent or
 * expired, then in a later frame opens it on the network or reports a failure. The four formats
 * only pass their type and reward to these two. An ad must be owned by a shared_ptr, since queued
 * events hold it weakly and skip it once it is gone or destroyed.
 */
#include "platform/ads_sdk/FullScreenAd.h"

#include "platform/ads_sdk/AdNetwork.h"

#include <chrono>
#include <utility>

namespace ads_sdk {

namespace {

AdError NoFill() {
    return { 3, "No ad to show." };
}
AdError InvalidAdUnit() {
    return { 1, "Invalid request: the ad unit id is empty." };
}

} // namespace

// Built when the load's result arrives, so the lifetime counts from then and not from the call to
// Load.
FullScreenAd::FullScreenAd(Key, AdFormat format, AdRequest request, ResponseInfo response)
    : format_(format)
    , request_(std::move(request))
    , response_(std::move(response))
    , loadedAt_(engine::localclock::Now()) {
}

FullScreenAd::~FullScreenAd() {
    Network::Get().Forget(this);
}

bool FullScreenAd::CanShowAd() const {
    if (destroyed_ || shown_) return false;
    const auto age = engine::localclock::Now() - loadedAt_;
    return std::chrono::duration<double>(age).count() < Network::Get().config().adLifetimeSeconds;
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Network::Get().Forget(this);
}

void FullScreenAd::Later(std::function<void(FullScreenAd&)> event) {
    Network::Get().After(1, [weak = weak_from_this(), event = std::move(event)] {
        auto ad = weak.lock();
        if (ad && !ad->destroyed_) event(*ad);
    });
}

template <class T>
void FullScreenAd::LoadFormat(const std::string& adUnitId, const AdRequest& request,
    std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> callback) {
    Network& network = Network::Get();
    const bool valid = !adUnitId.empty();
    // The request is copied, as the caller's may be gone when this runs. Fill is read on delivery,
    // so a setting changed during the wait counts.
    network.After(network.LoadLatency(), [valid, request, callback = std::move(callback)] {
        Network& n = Network::Get();
        if (!valid) return callback(nullptr, InvalidAdUnit());
        if (!n.config().fill) return callback(nullptr, NoFill());
        auto ad = std::make_shared<T>(Key {}, request,
            ResponseInfo { n.NextResponseId(), "chess3d.SimulatedNetworkAdapter" });
        // The callback gets the only reference: if it keeps none, the ad is destroyed straight
        // away.
        callback(std::move(ad), std::nullopt);
    });
}

void FullScreenAd::ShowAd(std::function<void(Reward)> reward) {
    if (destroyed_) return;
    // Decided now, as a real show is: an ad is shown once, and only while it is fresh.
    std::optional<AdError> refused;
    if (shown_)
        refused = AdError { 4, "The ad has already been shown." };
    else if (!CanShowAd())
        refused = AdError { 5, "The ad has expired." };
    // Set even when the show is refused or fails later, so one attempt uses the ad up. A second
    // Show of an expired ad reports code 4, not 5.
    shown_ = true;
    Later([refused, reward = std::move(reward)](FullScreenAd& ad) mutable {
        Network& n = Network::Get();
        std::optional<AdError> error = refused;
        // Tested when the show is due: of two ads shown in one frame, the first to open wins and
        // the second gets code 6. TakeFailOpen comes after the other checks, so a refused show
        // does not spend a forced failure.
        if (!error && n.AnyShowing()) error = AdError { 6, "Another full-screen ad is showing." };
        if (!error && n.TakeFailOpen())
            error = AdError { 7, "The ad could not open full screen content." };
        if (error) {
            if (ad.OnAdFullScreenContentFailed) ad.OnAdFullScreenContentFailed(*error);
            return;
        }
        auto self = ad.shared_from_this();
        n.Open(self, std::move(reward));
        // Each handler may destroy the ad (a wrapper's reload does): check before the next.
        if (ad.OnAdFullScreenContentOpened) ad.OnAdFullScreenContentOpened();
        if (ad.destroyed_) return;
        if (ad.OnAdImpressionRecorded) ad.OnAdImpressionRecorded();
        if (ad.destroyed_) return;
        if (ad.OnAdPaid)
            ad.OnAdPaid(AdValue { n.config().paidValueMicros, n.config().currencyCode });
    });
}

// --- The four formats ---

void InterstitialAd::Load(
    const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFormat<InterstitialAd>(adUnitId, request, std::move(callback));
}
void InterstitialAd::Show() {
    // An empty reward leaves Tick nothing to pay.
    ShowAd({});
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFormat<AppOpenAd>(adUnitId, request, std::move(callback));
}
void AppOpenAd::Show() {
    ShowAd({});
}

void RewardedAd::Load(
    const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFormat<RewardedAd>(adUnitId, request, std::move(callback));
}
void RewardedAd::Show(std::function<void(Reward)> userEarnedReward) {
    ShowAd(std::move(userEarnedReward));
}

void RewardedInterstitialAd::Load(
    const std::string& adUnitId, const AdRequest& request, LoadCallback callback) {
    LoadFormat<RewardedInterstitialAd>(adUnitId, request, std::move(callback));
}
void RewardedInterstitialAd::Show(std::function<void(Reward)> userEarnedReward) {
    ShowAd(std::move(userEarnedReward));
}

} // namespace ads_sdk
