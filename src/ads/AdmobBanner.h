#pragma once
// The banner wrapper of the scene in which the game is played. At scene start it initialises the
// ad SDK and loads a banner into a view at the top-right corner of the screen; the board
// manager's ad routine destroys the view 4 seconds of game time later. It registers no event
// handlers and never reloads: a banner comes back only with the next wrapper's scene start.
//
//   Awake()  creation: becomes _instance and reads its ad-unit id.
//   Start()  scene start: initialises the SDK (its completion does nothing), then LoadAd at once.
#include "platform/ads_sdk/BannerView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

#include <memory>
#include <string>

namespace ads {

class AdmobBanner : public engine::Component {
public:
    ENGINE_COMPONENT(AdmobBanner, engine::Component)
    // The most recently created banner wrapper. Set at creation and never cleared by the game;
    // it reads as none once that wrapper is gone (its view then leaves the screen with it).
    static inline engine::Weak<AdmobBanner> _instance;

    // The ad-unit identifier of the banner format (setting "ad_unit_banner").
    std::string _adUnitId;
    // The banner view; empty when none exists.
    std::shared_ptr<ads_sdk::BannerView> _bannerView;

    void Awake() override;
    void Start() override;

    // Creates a new banner view (320x50 at the top-right corner), destroying an existing one.
    void CreateBannerView();
    // Loads a banner ad, creating the view first if there is none.
    void LoadAd();
    // Destroys the banner view if one exists; logs nothing.
    void DestroyAd();
};

} // namespace ads
