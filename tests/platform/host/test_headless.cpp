// The headless host saves the game's store through its engine's hooks: about once a second
// (every 60th frame) while it runs and once more when it shuts down.
#include "platform/engine/KeyValueStore.h"
#include "platform/host/Headless.h"

#include "tests/platform/engine/FacilitiesTestSupport.h"

#include <gtest/gtest.h>

namespace {

using engine::KeyValueStore;

TEST(HeadlessHost, SavesTheStoreEverySixtiethFrameAndAtShutdown) {
    facilities_test::ScratchDir dir;
    const auto file = dir / "prefs.txt";
    KeyValueStore::SetDefaultPath(file);
    {
        host::HeadlessHost headless;
        KeyValueStore::Default().SetInt("FirstTime", 1);
        headless.RunFrames(59);
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before frame 60";
        headless.RunFrames(1);
        EXPECT_EQ(KeyValueStore(file).GetInt("FirstTime"), 1) << "written at the end of frame 60";

        KeyValueStore::Default().SetInt("FirstTime", 2);
        headless.RunFrames(59);
        EXPECT_EQ(KeyValueStore(file).GetInt("FirstTime"), 1) << "not again within the second";
    }
    EXPECT_EQ(KeyValueStore(file).GetInt("FirstTime"), 2) << "the host's shutdown saves the rest";
    KeyValueStore::SetDefaultPath({});
}

} // namespace
