/*
 * Holds one interstitial, shows it on request and logs what happens to it. LoadInterstitialAd
 * drops the ad held and starts a request; its callback either stores the new ad and attaches the
 * log handlers or sets loadFailed_. Showing needs a stored ad that says it can be shown, and
 * nothing here loads another after it closes.
 */
#include "ads/AdmobInterstitial.h"

#include "ads/AdReporting.h"
#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace ads {

using engine::log::Channel;
namespace log = engine::log;

void AdmobInterstitial::Awake() {
    _instance = this;
    _adUnitId
        = engine::Settings::Global().GetOr("ad_unit_interstitial", "chess3d-test/interstitial");
}

void AdmobInterstitial::Start() {
    LoadInterstitialAd();
}

void AdmobInterstitial::LoadInterstitialAd() {
    // From here until the callback stores a new ad, CanShowInterstitialAd and IsUp return false,
    // as both need the pointer.
    if (_interstitialAd) {
        _interstitialAd->Destroy();
        _interstitialAd.reset();
    }
    log::Info(Channel::Ads, "Loading the interstitial ad.");
    loadFailed_ = false;
    ads_sdk::AdRequest adRequest;
    // The load may finish after this wrapper is gone; the weak reference then tests false and the
    // callback leaves without touching any member.
    engine::Weak<AdmobInterstitial> self(this);
    ads_sdk::InterstitialAd::Load(_adUnitId, adRequest,
        [self](std::shared_ptr<ads_sdk::InterstitialAd> ad,
            std::optional<ads_sdk::LoadAdError> error) {
            if (!self) return;
            // A missing ad counts as a failure even without an error, in which case the logged
            // message ends after "error : ".
            if (!ad || error) {
                log::Error(Channel::Ads,
                    "interstitial ad failed to load an ad with error : "
                        + (error ? error->ToString() : std::string()));
                self->loadFailed_ = true;
                return;
            }
            log::Info(Channel::Ads,
                "Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
            self->_interstitialAd = ad;
            self->RegisterEventHandlers(*ad);
        });
}

bool AdmobInterstitial::CanShowInterstitialAd() const {
    return _interstitialAd && _interstitialAd->CanShowAd();
}

bool AdmobInterstitial::IsUp() const {
    return _interstitialAd && ads_sdk::Network::Get().Showing(_interstitialAd.get());
}

void AdmobInterstitial::ShowInterstitialAd() {
    if (CanShowInterstitialAd()) {
        log::Info(Channel::Ads, "Showing interstitial ad.");
        _interstitialAd->Show();
    } else {
        log::Error(Channel::Ads, "Interstitial ad is not ready yet.");
    }
}

// The handlers capture nothing, so they do not depend on this wrapper still existing when they
// run.
void AdmobInterstitial::RegisterEventHandlers(ads_sdk::InterstitialAd& interstitialAd) {
    interstitialAd.OnAdPaid = [](ads_sdk::AdValue value) {
        log::Info(Channel::Ads, FormatPaid("Interstitial ad paid {0} {1}.", value));
    };
    interstitialAd.OnAdImpressionRecorded
        = [] { log::Info(Channel::Ads, "Interstitial ad recorded an impression."); };
    interstitialAd.OnAdClicked = [] { log::Info(Channel::Ads, "Interstitial ad was clicked."); };
    interstitialAd.OnAdFullScreenContentOpened
        = [] { log::Info(Channel::Ads, "Interstitial ad full screen content opened."); };
    interstitialAd.OnAdFullScreenContentClosed
        = [] { log::Info(Channel::Ads, "Interstitial ad full screen content closed."); };
    interstitialAd.OnAdFullScreenContentFailed = [](ads_sdk::AdError error) {
        log::Error(Channel::Ads,
            "Interstitial ad failed to open full screen content with error : " + error.ToString());
    };
}

} // namespace ads
