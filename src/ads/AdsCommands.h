#pragma once
// The ad network's scenario commands: `ads fill on|off`, `ads latency N`, `ad close`,
// `ad click`, `ad fail-open [N]`, `expect-ads TEXT`, and the topic `show ads`.
#include <string>

namespace ads {

// "banner: shown|none fullscreen: <wrapper>|none", as `show ads` prints it.
std::string AdsText();

void RegisterScenarioCommands();

} // namespace ads
