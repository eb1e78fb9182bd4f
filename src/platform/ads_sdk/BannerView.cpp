/*
 * Creates banner views, registers them with Network, and delivers each load's result through
 * After, which is where a view starts to show its ad.
 */
#include "platform/ads_sdk/BannerView.h"

#include "platform/ads_sdk/AdNetwork.h"

namespace ads_sdk {

std::shared_ptr<BannerView> BannerView::Create(
    const std::string& adUnitId, AdSize size, AdPosition position) {
    auto view = std::make_shared<BannerView>(Key {}, !adUnitId.empty(), size, position);
    Network::Get().AddBanner(view);
    return view;
}

BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    Network& network = Network::Get();
    // The weak reference lets the game drop the view while a load is waiting.
    network.After(network.LoadLatency(), [weak = weak_from_this()] {
        auto view = weak.lock();
        if (!view || view->destroyed_) return;
        std::optional<LoadAdError> error;
        if (!view->validUnit_)
            error = LoadAdError { 1, "Invalid request: the ad unit id is empty." };
        else if (!Network::Get().config().fill)
            error = LoadAdError { 3, "No ad to show." };
        // A failed reload leaves showsAd_ alone, so an ad loaded earlier stays up.
        if (error) {
            if (view->OnBannerAdLoadFailed) view->OnBannerAdLoadFailed(*error);
            return;
        }
        view->showsAd_ = true;
        if (view->OnBannerAdLoaded) view->OnBannerAdLoaded();
    });
}

// The flag is enough: showsAd() turns false and waiting loads return early.
void BannerView::Destroy() {
    destroyed_ = true;
}

} // namespace ads_sdk
