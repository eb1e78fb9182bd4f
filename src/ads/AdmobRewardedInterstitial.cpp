/*
 * Keeps one rewarded interstitial ready and passes the turn to another format when it cannot open.
 * The load callback stores the ad and attaches handlers to it; from then on the ad's own events
 * drive the rest, with click and close leading back to LoadRewardedInterstitialAd and a failed
 * opening leading to the app-open component. The held pointer is the shared state: it is empty
 * from the start of a load until that load succeeds.
 */
#include "ads/AdmobRewardedInterstitial.h"

#include "ads/AdEventManager.h"
#include "ads/AdReporting.h"
#include "ads/AdmobOpenApp.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Weak.h"

namespace ads {

using engine::log::Channel;
namespace log = engine::log;

namespace {
constexpr const char* CLASS_NAME = "AdmobRewardedInterstitial";
}

void AdmobRewardedInterstitial::Awake() {
    _adUnitId = engine::Settings::Global().GetOr(
        "ad_unit_rewarded_interstitial", "chess3d-test/rewarded-interstitial");
}

void AdmobRewardedInterstitial::Start() {
    ads_sdk::MobileAds::Initialize([](ads_sdk::InitializationStatus) {});
    LoadRewardedInterstitialAd();
}

void AdmobRewardedInterstitial::LoadRewardedInterstitialAd() {
    // Destroy is called while the pointer is still held, since reset gives up this component's
    // reference to the ad.
    if (_rewardedInterstitialAd) {
        _rewardedInterstitialAd->Destroy();
        _rewardedInterstitialAd.reset();
    }
    log::Info(Channel::Ads, "Loading the rewarded interstitial ad.");
    ads_sdk::AdRequest adRequest;
    adRequest.Keywords.insert(KEYWORD);
    // Captured weakly because the reply may arrive after the scene object has gone; the callback
    // then returns before touching any member.
    engine::Weak<AdmobRewardedInterstitial> self(this);
    ads_sdk::RewardedInterstitialAd::Load(_adUnitId, adRequest,
        [self](std::shared_ptr<ads_sdk::RewardedInterstitialAd> ad,
            std::optional<ads_sdk::LoadAdError> error) {
            if (!self) return;
            // A missing ad and a reported error both count as failure. When the ad is missing and
            // no error came with it, the log line simply ends after the colon.
            if (!ad || error) {
                log::Error(Channel::Ads,
                    "rewarded interstitial ad failed to load an ad with error : "
                        + (error ? error->ToString() : std::string()));
                return;
            }
            log::Info(Channel::Ads,
                "Rewarded interstitial ad loaded with response : "
                    + ad->GetResponseInfo().ToString());
            self->_rewardedInterstitialAd = ad;
            // Handlers belong to the ad object, so each newly loaded ad needs its own set.
            self->RegisterEventHandlers(*ad);
        });
}

void AdmobRewardedInterstitial::ShowRewardedInterstitialAd() {
    // The SDK's reward callback is left empty because the game's reward is granted by the click
    // and close handlers instead.
    if (_rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd())
        _rewardedInterstitialAd->Show([](ads_sdk::Reward) {});
}

void AdmobRewardedInterstitial::RegisterEventHandlers(ads_sdk::RewardedInterstitialAd& ad) {
    engine::Weak<AdmobRewardedInterstitial> self(this);
    ad.OnAdPaid = [](ads_sdk::AdValue value) {
        log::Info(Channel::Ads, FormatPaid("Rewarded interstitial ad paid {0} {1}.", value));
    };
    ad.OnAdImpressionRecorded
        = [] { log::Info(Channel::Ads, "Rewarded interstitial ad recorded an impression."); };
    ad.OnAdClicked = [self] {
        log::Info(Channel::Ads, "Rewarded interstitial ad was clicked.");
        AdEventManager::GiveReward();
        if (self) self->LoadRewardedInterstitialAd();
        SendAdDesignEvent(std::string(CLASS_NAME) + " Clicked");
    };
    ad.OnAdFullScreenContentOpened
        = [] { log::Info(Channel::Ads, "Rewarded interstitial ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        log::Info(Channel::Ads, "Rewarded interstitial ad full screen content closed.");
        AdEventManager::GiveReward();
        // The reload depends on the component still being there, while the reward before it and
        // the event after it do not.
        if (self) self->LoadRewardedInterstitialAd();
        SendAdDesignEvent(std::string(CLASS_NAME) + " Closed");
    };
    ad.OnAdFullScreenContentFailed = [self](ads_sdk::AdError error) {
        log::Error(Channel::Ads,
            "Rewarded interstitial ad failed to open full screen content with error : "
                + error.ToString());
        SendAdDesignEvent(std::string(CLASS_NAME) + " Failed");
        // The event above is sent in either case; from here on the component is needed to reach
        // its scene object.
        if (!self) return;
        // GetComponent gives null when the object carries no app-open component, and the chain of
        // fallbacks then ends without an ad.
        if (auto* appOpen = self->gameObject()->GetComponent<AdmobOpenApp>())
            appOpen->ShowAppOpenAd();
    };
}

} // namespace ads
