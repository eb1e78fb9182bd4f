#pragma once
// The pixel probe's ad checks (see AdsProbe.cpp): the probe's main hands them every command line
// whose first word begins with "ads-".
#include <optional>
#include <string>
#include <vector>

// The exit code of an ads- command, or nothing when the command is not one of them.
std::optional<int> AdsProbe(const std::vector<std::string>& args);
