/*
 * Holds one rewarded ad and uses a flag to tie the next load to the end of a show. ShowRewardedAd
 * sets the flag and opens the ad; the close or failure handler later calls ReloadAfterShow, which
 * clears the flag and loads again. Without a showable ad, ShowRewardedAd goes straight to
 * LoadRewardedAd and the flag stays as it was.
 */
#include "ads/AdmobRewardedVideo.h"

#include "ads/AdEventManager.h"
#include "ads/AdReporting.h"
#include "ads/AdmobRewardedInterstitial.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Weak.h"

namespace ads {

using engine::log::Channel;
namespace log = engine::log;

namespace {
constexpr const char* CLASS_NAME = "AdmobRewardedVideo";
}

void AdmobRewardedVideo::Awake() {
    _adUnitId = engine::Settings::Global().GetOr("ad_unit_rewarded", "chess3d-test/rewarded");
}

void AdmobRewardedVideo::Start() {
    LoadRewardedAd();
}

void AdmobRewardedVideo::LoadRewardedAd() {
    // Loading gives up the current ad first, which is why a load must not be started while that ad
    // is still to be shown.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd.reset();
    }
    log::Info(Channel::Ads, "Loading the rewarded ad.");
    ads_sdk::AdRequest adRequest;
    // The weak handle lets a late reply notice that the component is gone and leave its members
    // alone.
    engine::Weak<AdmobRewardedVideo> self(this);
    ads_sdk::RewardedAd::Load(_adUnitId, adRequest,
        [self](std::shared_ptr<ads_sdk::RewardedAd> ad, std::optional<ads_sdk::LoadAdError> error) {
            if (!self) return;
            if (!ad || error) {
                log::Error(Channel::Ads,
                    "Rewarded ad failed to load an ad with error : "
                        + (error ? error->ToString() : std::string()));
                return;
            }
            self->_rewardedAd = ad;
            self->RegisterEventHandlers(*ad);
        });
}

void AdmobRewardedVideo::ShowRewardedAd() {
    if (_rewardedAd && _rewardedAd->CanShowAd()) {
        // The held ad must be shown before the next load replaces it.
        reloadAfterShow_ = true;
        // The reward passed in here is ignored; GiveReward is called from the click and close
        // handlers.
        _rewardedAd->Show([](ads_sdk::Reward) {});
        return;
    }
    // This call shows nothing even if the load succeeds quickly: the callback only stores the ad,
    // so the player has to ask again.
    LoadRewardedAd();
}

void AdmobRewardedVideo::ReloadAfterShow() {
    if (!reloadAfterShow_) return;
    // Cleared before the load, so one show leads to at most one reload: the first close or failure
    // finds true and loads, a further one finds false and returns.
    reloadAfterShow_ = false;
    LoadRewardedAd();
}

void AdmobRewardedVideo::RegisterEventHandlers(ads_sdk::RewardedAd& ad) {
    engine::Weak<AdmobRewardedVideo> self(this);
    ad.OnAdPaid = [](ads_sdk::AdValue value) {
        log::Info(Channel::Ads, FormatPaid("Rewarded ad paid {0} {1}.", value));
    };
    ad.OnAdImpressionRecorded
        = [] { log::Info(Channel::Ads, "Rewarded ad recorded an impression."); };
    // Starts no load, unlike the close handler: the clicked ad is still the held one, and
    // LoadRewardedAd would destroy it.
    ad.OnAdClicked = [] {
        log::Info(Channel::Ads, "Rewarded ad was clicked.");
        AdEventManager::GiveReward();
        SendAdDesignEvent(std::string(CLASS_NAME) + " Clicked");
    };
    ad.OnAdFullScreenContentOpened
        = [] { log::Info(Channel::Ads, "Rewarded ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        log::Info(Channel::Ads, "Rewarded ad full screen content closed.");
        SendAdDesignEvent(std::string(CLASS_NAME) + " Closed");
        AdEventManager::GiveReward();
        if (self) self->ReloadAfterShow();
    };
    ad.OnAdFullScreenContentFailed = [self](ads_sdk::AdError error) {
        log::Error(Channel::Ads,
            "Rewarded ad failed to open full screen content with error : " + error.ToString());
        SendAdDesignEvent(std::string(CLASS_NAME) + " Failed");
        if (!self) return;
        // The fallback is tried before the reload and is skipped when the scene object has no such
        // component. The reload follows in both cases, so a later show can find a fresh rewarded
        // ad.
        if (auto* fallback = self->gameObject()->GetComponent<AdmobRewardedInterstitial>())
            fallback->ShowRewardedInterstitialAd();
        self->ReloadAfterShow();
    };
}

} // namespace ads
