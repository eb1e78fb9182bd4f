#pragma once
// The interstitial wrapper of the scene in which the game is played: it loads one interstitial
// when its scene starts and shows it when the board manager's ad routine asks. Its handlers only
// log; nothing reloads it until its scene starts again.
//
//   Awake()  creation: becomes _instance and reads its ad-unit id.
//   Start()  scene start: LoadInterstitialAd.
#include "platform/ads_sdk/FullScreenAd.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

#include <memory>
#include <string>

namespace ads {

class AdmobInterstitial : public engine::Component {
public:
    ENGINE_COMPONENT(AdmobInterstitial, engine::Component)
    // The most recently created interstitial wrapper. Set at creation and never cleared by the
    // game; it reads as none once that wrapper is gone.
    static inline engine::Weak<AdmobInterstitial> _instance;

    // The ad-unit identifier of the interstitial format (setting "ad_unit_interstitial").
    std::string _adUnitId;
    // The loaded ad; empty when none is held.
    std::shared_ptr<ads_sdk::InterstitialAd> _interstitialAd;

    void Awake() override;
    void Start() override;

    // Destroys a held ad, then asks the network for a new one.
    void LoadInterstitialAd();
    // Shows the held interstitial if it can be shown; otherwise logs "Interstitial ad is not
    // ready yet." at error level.
    void ShowInterstitialAd();
    // Whether ShowInterstitialAd would show an ad now.
    bool CanShowInterstitialAd() const;
    // Whether the held ad is up on the screen.
    bool IsUp() const;
    // Whether the last load has failed (no ad will come until the next load).
    bool LoadFailed() const { return loadFailed_; }

private:
    bool loadFailed_ = false;
    void RegisterEventHandlers(ads_sdk::InterstitialAd& interstitialAd);
};

} // namespace ads
