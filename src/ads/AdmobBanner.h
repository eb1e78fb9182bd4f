#pragma once
// The banner wrapper of the scene in which the game is played. For now it only holds what the
// board manager's ad routine touches: the latest wrapper, its ad-unit id and its banner view,
// which stays empty until an ad network is attached.
#include "platform/engine/Component.h"
#include "platform/engine/Weak.h"

#include <memory>
#include <string>

namespace ads {

// A banner view placed on screen by the ad network; the network's own view type takes its place
// once an ad SDK is attached.
struct BannerView { };

class AdmobBanner : public engine::Component {
public:
    // The most recently created banner wrapper. Set at creation and never cleared by the game; it
    // reads as none once that wrapper's scene object is gone.
    static inline engine::Weak<AdmobBanner> _instance;

    // The ad-unit identifier of the banner format (setting "ad_unit_banner").
    std::string _adUnitId;
    // The banner view; empty when none exists.
    std::shared_ptr<BannerView> _bannerView;

    // Creation step: this wrapper becomes _instance and reads its ad-unit id.
    void Awake() override;

    // Destroys the banner view if one exists; logs nothing.
    void DestroyAd();
};

} // namespace ads
