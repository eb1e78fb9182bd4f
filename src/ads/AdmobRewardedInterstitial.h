#pragma once
// The rewarded-interstitial wrapper. Its show is the rewarded video's fallback; when its own ad
// fails to open it falls back in turn on the app-open ad of the same scene object. A click or a
// close grants a reward, loads the next ad and sends a design event.
//
//   Start()  scene start: initialises the SDK (its completion does nothing), then loads at once.
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace ads {

class AdmobRewardedInterstitial : public engine::Component {
public:
    ENGINE_COMPONENT(AdmobRewardedInterstitial, engine::Component)
    // The keyword every rewarded-interstitial request carries.
    static constexpr const char* KEYWORD = "chess";

    // The ad-unit identifier of the rewarded-interstitial format (setting
    // "ad_unit_rewarded_interstitial").
    std::string _adUnitId;
    // The loaded ad; empty when none is held.
    std::shared_ptr<ads_sdk::RewardedInterstitialAd> _rewardedInterstitialAd;

    void Awake() override;
    void Start() override;

    void LoadRewardedInterstitialAd();
    // Shows the held ad if it can be shown; otherwise does nothing and logs nothing.
    void ShowRewardedInterstitialAd();

private:
    void RegisterEventHandlers(ads_sdk::RewardedInterstitialAd& ad);
};

} // namespace ads
