/*
 * Keeps at most one banner view: LoadAd reuses the view held or has CreateBannerView make one, and
 * DestroyAd empties the pointer so that the next LoadAd builds a fresh view.
 */
#include "ads/AdmobBanner.h"

#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace ads {

using engine::log::Channel;

void AdmobBanner::Awake() {
    _instance = this;
    // Must be set before Start, whose LoadAd creates the view from this id.
    _adUnitId = engine::Settings::Global().GetOr("ad_unit_banner", "chess3d-test/banner");
}

void AdmobBanner::Start() {
    ads_sdk::MobileAds::Initialize([](ads_sdk::InitializationStatus) {});
    LoadAd();
}

void AdmobBanner::CreateBannerView() {
    engine::log::Info(Channel::Ads, "Creating banner view");
    DestroyAd();
    _bannerView = ads_sdk::BannerView::Create(
        _adUnitId, ads_sdk::AdSize::Banner(), ads_sdk::AdPosition::TopRight);
}

void AdmobBanner::LoadAd() {
    if (!_bannerView) CreateBannerView();
    ads_sdk::AdRequest request;
    engine::log::Info(Channel::Ads, "Loading banner ad.");
    _bannerView->LoadAd(request);
}

void AdmobBanner::DestroyAd() {
    if (!_bannerView) return;
    _bannerView->Destroy();
    _bannerView.reset();
}

} // namespace ads
