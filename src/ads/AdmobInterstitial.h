#pragma once
// The interstitial wrapper of the scene in which the game is played. For now it holds what the
// board manager's ad routine touches: the latest wrapper, its ad-unit id, the held ad (always
// empty until an ad network is attached) and the show step.
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

#include <memory>
#include <string>

namespace ads {

// An interstitial ad loaded from the ad network; the network's own ad type takes its place once
// an ad SDK is attached.
struct InterstitialAd { };

class AdmobInterstitial : public engine::Component {
public:
    // The most recently created interstitial wrapper. Set at creation and never cleared by the
    // game; it reads as none once that wrapper's scene object is gone.
    static inline engine::Weak<AdmobInterstitial> _instance;

    // The ad-unit identifier of the interstitial format (setting "ad_unit_interstitial").
    std::string _adUnitId;
    // The loaded ad; empty when none is held.
    std::shared_ptr<InterstitialAd> _interstitialAd;

    // Creation step: this wrapper becomes _instance and reads its ad-unit id.
    void Awake() override;

    // Shows the held interstitial if it can be shown; otherwise logs "Interstitial ad is not
    // ready yet." at error level on the ads channel.
    void ShowInterstitialAd();
};

} // namespace ads
