#pragma once
// The analytics scenario commands: `show analytics` (the last events the SDK accepted in this
// run), `expect-analytics TEXT` (such an event since the previous expectation) and
// `analytics flush S` (write the queue, wait up to S seconds of wall time for the sender to
// deliver it, print "analytics: sent N, pending M").
namespace analytics {

void RegisterScenarioCommands();

} // namespace analytics
