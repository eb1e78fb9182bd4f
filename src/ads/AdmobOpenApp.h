#pragma once
// The app-open wrapper. Nothing shows its ad on its own: it is the rewarded interstitial's
// fallback on the same scene object (and open to bindings in the scenes). Each successful load
// records an expiry time 4 hours on and announces the ad's availability; a click or a close
// grants a reward, sends a design event and loads the next ad.
//
//   Start()  scene start: LoadAppOpenAd.
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/engine/Component.h"
#include "platform/engine/LocalClock.h"

#include <memory>
#include <string>

namespace ads {

class AdmobOpenApp : public engine::Component {
public:
    ENGINE_COMPONENT(AdmobOpenApp, engine::Component)
    // The ad-unit identifier of the app-open format (setting "ad_unit_app_open").
    std::string _adUnitId;
    // The loaded ad; empty when none is held.
    std::shared_ptr<ads_sdk::AppOpenAd> _appOpenAd;
    // Local time of the last successful load plus 4 hours; after it the ad counts as not ready.
    engine::localclock::TimePoint _expireTime {};

    static constexpr std::chrono::hours EXPIRY { 4 };

    void Awake() override;
    void Start() override;

    void LoadAppOpenAd();
    // Shows the held ad if it can be shown and has not expired; otherwise logs "App open ad is not
    // ready yet." at error level, and starts a new load when the held ad has expired.
    void ShowAppOpenAd();

private:
    void RegisterEventHandlers(ads_sdk::AppOpenAd& ad);
};

} // namespace ads
