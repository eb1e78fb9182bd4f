#pragma once
// The analytics scenario commands: `show analytics` (the last events the SDK accepted in this
// run) and `expect-analytics TEXT` (such an event since the previous expectation).
namespace analytics {

void RegisterScenarioCommands();

} // namespace analytics
