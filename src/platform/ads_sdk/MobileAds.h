#pragma once
// The SDK's entry point. Initialising is optional: loads work without waiting for it, and the
// completion callback runs in a later frame.
#include "platform/ads_sdk/AdTypes.h"

#include <functional>

namespace ads_sdk {

class MobileAds {
public:
    static void Initialize(std::function<void(InitializationStatus)> onComplete);
};

} // namespace ads_sdk
