#include "ads/AdmobInterstitial.h"

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace ads {

using engine::log::Channel;

void AdmobInterstitial::Awake() {
    _instance = this;
    _adUnitId = engine::Settings::Global().GetOr("ad_unit_interstitial", "");
}

void AdmobInterstitial::ShowInterstitialAd() {
    // Without an ad network nothing can be loaded, so there is never an ad that can be shown:
    // this is the not-ready branch of the show step.
    engine::log::Error(Channel::Ads, "Interstitial ad is not ready yet.");
}

} // namespace ads
