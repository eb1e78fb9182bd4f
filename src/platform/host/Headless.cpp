/*
 * Builds the headless host: it sizes the engine's screen, then attaches the ads and key-value
 * saving to that engine.
 */
#include "platform/host/Headless.h"

#include "platform/ads_sdk/AdNetwork.h"
#include "platform/engine/KeyValueStore.h"

namespace host {

HeadlessHost::HeadlessHost(glm::vec2 screen) {
    engine_.SetScreenSize(screen);
    ads_sdk::Network::Get().Attach(engine_);
    engine::KeyValueStore::SaveDefaultThrough(engine_);
}

} // namespace host
