#pragma once
// Scenario commands of the computer's level: `level N` (1..6 or a level's name) stores and
// applies it as a tap on the level button would, without the analytics event; `show level`
// prints the level the next search plays, e.g. "3 Standard", and `expect-level 3 Standard` checks
// it; `show thinking` / `expect-thinking yes|no` whether the computer is searching off the frame;
// `wait-computer [SECONDS]` runs frames until it has answered.
namespace ui {

void RegisterLevelScenarioCommands();

} // namespace ui
