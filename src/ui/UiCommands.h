#pragma once
// The screens' scenario topics: `show confirm`, the answers of the question that is up.
namespace ui {

void RegisterScenarioCommands();

} // namespace ui
