/*
 * Reports initialisation as ready through Network::After, one frame after the call; an empty
 * callback is skipped.
 */
#include "platform/ads_sdk/MobileAds.h"

#include "platform/ads_sdk/AdNetwork.h"

namespace ads_sdk {

void MobileAds::Initialize(std::function<void(InitializationStatus)> onComplete) {
    Network::Get().After(1, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete(InitializationStatus {});
    });
}

} // namespace ads_sdk
