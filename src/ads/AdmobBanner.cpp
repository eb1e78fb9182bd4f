#include "ads/AdmobBanner.h"

#include "platform/engine/Settings.h"

namespace ads {

void AdmobBanner::Awake() {
    _instance = this;
    _adUnitId = engine::Settings::Global().GetOr("ad_unit_banner", "");
}

void AdmobBanner::DestroyAd() {
    if (_bannerView) _bannerView.reset();
}

} // namespace ads
