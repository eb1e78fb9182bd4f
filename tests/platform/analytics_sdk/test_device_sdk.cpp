// The device SDK: how it stamps events, and what it does with events before it was started.
#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

namespace {

using analytics_sdk::DeviceSdk;
using analytics_sdk::EventKind;
using analytics_sdk::ProgressionStatus;

TEST(DeviceSdk, StampsEventsWithTheSessionAndASequenceAfterInitialising) {
    engine::log::Capture log;
    DeviceSdk sdk;
    // Both calls come before Initialize, so the events are refused rather than held for later:
    // recent() stays empty, and the second refusal adds no further log record.
    sdk.AddDesignEvent("early");
    sdk.AddDesignEvent("early too");
    EXPECT_TRUE(sdk.recent().empty());
    ASSERT_EQ(log.records().size(), 1u) << "one error for all the refused events";
    EXPECT_EQ(log.records()[0].level, engine::log::Level::Error);

    sdk.Initialize();
    // Kept as a copy, so a second Initialize that made a new session would show as a difference.
    const std::string session = sdk.session();
    sdk.Initialize();
    EXPECT_EQ(sdk.session(), session) << "a second initialise changes nothing";
    EXPECT_EQ(session.size(), 16u);

    sdk.AddProgressionEvent(ProgressionStatus::Start, "Welcome");
    sdk.AddDesignEvent("Welcome - StartButton -  Clicked");
    sdk.AddDesignEvent("Stars", 0.5f);
    ASSERT_EQ(sdk.recent().size(), 3u);
    // Sequences run 1, 2, 3, so the two events refused before Initialize used up no numbers.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sdk.recent()[i].sequence, i + 1);
        EXPECT_EQ(sdk.recent()[i].session, session);
        EXPECT_GT(sdk.recent()[i].timeMs, 1600000000000) << "milliseconds since 1970";
    }
    EXPECT_EQ(analytics_sdk::Describe(sdk.recent()[0]), "progression start Welcome");
    EXPECT_EQ(sdk.recent()[0].kind, EventKind::Progression);
    EXPECT_EQ(analytics_sdk::Describe(sdk.recent()[1]), "design Welcome - StartButton -  Clicked");
    EXPECT_EQ(analytics_sdk::Describe(sdk.recent()[2]), "design Stars = 0.5");
    // A second object in the same process must still get its own session, since session and
    // sequence together identify an event.
    DeviceSdk nextRun;
    nextRun.Initialize();
    EXPECT_NE(nextRun.session(), session);
}

} // namespace
