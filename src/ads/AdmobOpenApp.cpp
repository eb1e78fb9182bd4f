/*
 * Runs a load, show and reload cycle around one held app-open ad. LoadAppOpenAd drops the old ad
 * and sends a request; the callback stores the arriving ad with its expiry time and attaches
 * handlers, two of which start the next load. ShowAppOpenAd reads those same two fields to decide
 * whether the ad may still be shown. Awake must run before the first load, because it fills in the
 * ad-unit id that the request carries.
 */
#include "ads/AdmobOpenApp.h"

#include "ads/AdEventManager.h"
#include "ads/AdReporting.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Weak.h"

namespace ads {

using engine::log::Channel;
namespace log = engine::log;

namespace {
constexpr const char* CLASS_NAME = "AdmobOpenApp";
}

void AdmobOpenApp::Awake() {
    _adUnitId = engine::Settings::Global().GetOr("ad_unit_app_open", "chess3d-test/app-open");
}

void AdmobOpenApp::Start() {
    LoadAppOpenAd();
}

void AdmobOpenApp::LoadAppOpenAd() {
    // The old ad goes before the new one is requested, so none is held until a load succeeds, and
    // a failed load leaves the field empty.
    if (_appOpenAd) {
        _appOpenAd->Destroy();
        _appOpenAd.reset();
    }
    log::Info(Channel::Ads, "Loading the app open ad.");
    ads_sdk::AdRequest adRequest;
    // The callback can outlive the component, so it holds a weak handle and drops the ad when that
    // reads as none.
    engine::Weak<AdmobOpenApp> self(this);
    ads_sdk::AppOpenAd::Load(_adUnitId, adRequest,
        [self](std::shared_ptr<ads_sdk::AppOpenAd> ad, std::optional<ads_sdk::LoadAdError> error) {
            if (!self) return;
            if (!ad || error) {
                log::Error(Channel::Ads,
                    "app open ad failed to load an ad with error : "
                        + (error ? error->ToString() : std::string()));
                return;
            }
            const auto expireTime = engine::localclock::Now() + EXPIRY;
            self->_appOpenAd = ad;
            self->_expireTime = expireTime;
            self->RegisterEventHandlers(*ad);
            AdEventManager::AdAvailable(CLASS_NAME);
        });
}

void AdmobOpenApp::ShowAppOpenAd() {
    // The limit itself counts as expired: an ad that arrived at 10:00 passes this test at 13:59
    // but not at 14:00.
    const bool expired = _appOpenAd && engine::localclock::Now() >= _expireTime;
    if (_appOpenAd && !expired && _appOpenAd->CanShowAd()) {
        _appOpenAd->Show();
        return;
    }
    log::Error(Channel::Ads, "App open ad is not ready yet.");
    // With no ad held, expired is false, so this path starts no load.
    if (expired) LoadAppOpenAd();
}

void AdmobOpenApp::RegisterEventHandlers(ads_sdk::AppOpenAd& ad) {
    engine::Weak<AdmobOpenApp> self(this);
    ad.OnAdPaid = [](ads_sdk::AdValue value) {
        log::Info(Channel::Ads, FormatPaid("App open ad paid {0} {1}.", value));
    };
    ad.OnAdImpressionRecorded
        = [] { log::Info(Channel::Ads, "App open ad recorded an impression."); };
    ad.OnAdClicked = [self] {
        log::Info(Channel::Ads, "App open ad was clicked.");
        AdEventManager::GiveReward();
        SendAdDesignEvent(std::string(CLASS_NAME) + " Clicked");
        if (self) self->LoadAppOpenAd();
    };
    ad.OnAdFullScreenContentOpened
        = [] { log::Info(Channel::Ads, "App open ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        log::Info(Channel::Ads, "App open ad full screen content closed.");
        AdEventManager::GiveReward();
        SendAdDesignEvent(std::string(CLASS_NAME) + " Showed");
        // Only the reload needs the component; the reward and the event go through even when it is
        // gone.
        if (self) self->LoadAppOpenAd();
    };
    ad.OnAdFullScreenContentFailed = [](ads_sdk::AdError error) {
        log::Error(Channel::Ads,
            "App open ad failed to open full screen content with error : " + error.ToString());
    };
}

} // namespace ads
