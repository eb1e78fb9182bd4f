#pragma once
// The rewarded wrapper, the one the main menu's "Watch an ad" button shows. When its ad fails to
// open it falls back on the rewarded interstitial of the same scene object. A click and a close
// each grant a reward and send a design event; the next ad is loaded once the shown ad has
// closed or failed to open, or at once when a show finds no ready ad.
//
//   Start()  scene start: LoadRewardedAd.
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace ads {

class AdmobRewardedVideo : public engine::Component {
public:
    ENGINE_COMPONENT(AdmobRewardedVideo, engine::Component)
    // The loaded ad; empty when none is held.
    std::shared_ptr<ads_sdk::RewardedAd> _rewardedAd;
    // The ad-unit identifier of the rewarded format (setting "ad_unit_rewarded").
    std::string _adUnitId;

    void Awake() override;
    void Start() override;

    void LoadRewardedAd();
    // Shows the held ad if it can be shown (silent otherwise), and sees to the next load.
    void ShowRewardedAd();

private:
    void RegisterEventHandlers(ads_sdk::RewardedAd& ad);
    // Set by a show: the shown ad's close or failure loads the next one.
    bool reloadAfterShow_ = false;
    void ReloadAfterShow();
};

} // namespace ads
