#pragma once
// A banner view of the mobile-ads SDK: a rectangle of the given size (dp) at a corner or edge of
// the screen, which shows an ad once LoadAd's result arrives with a fill. Destroying the view,
// or dropping the last reference to it, takes it off the screen; a load whose result arrives
// after that does nothing.
#include "platform/ads_sdk/AdTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace ads_sdk {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(
        const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Loads an ad into the view; the view shows it from the frame its result arrives.
    void LoadAd(const AdRequest& request);
    void Destroy();

    bool destroyed() const { return destroyed_; }
    bool showsAd() const { return showsAd_ && !destroyed_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    // Optional handlers, in a later frame than LoadAd.
    std::function<void()> OnBannerAdLoaded;
    std::function<void(LoadAdError)> OnBannerAdLoadFailed;

private:
    struct Key { };

public:
    BannerView(Key, bool validUnit, AdSize size, AdPosition position)
        : validUnit_(validUnit)
        , size_(size)
        , position_(position) { }

private:
    bool validUnit_;
    AdSize size_;
    AdPosition position_;
    bool showsAd_ = false;
    bool destroyed_ = false;
};

} // namespace ads_sdk
