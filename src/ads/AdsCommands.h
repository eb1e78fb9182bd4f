#pragma once
// The ad network's scenario commands: `ads fill on|off`, `ads latency N`, `ad close`,
// `ad click`, `ad fail-open [N]`, `expect-ads TEXT` (one of the lines of `show ads`), and the
// topic `show ads`.
#include <string>
#include <vector>

namespace ads {

// "banner: shown|none" and "fullscreen: <wrapper>|none", the two lines `show ads` prints.
std::vector<std::string> AdsLines();

void RegisterScenarioCommands();

} // namespace ads
