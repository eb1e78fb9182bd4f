#pragma once
// `chess3d-cli analytics [--file F]`: what the analytics queue file holds, as plain tables: the
// sessions (runs), the events by kind and id with their counts, and the screen funnel
// (Welcome -> MainMenu -> Board -> game over: how many sessions got at least that far).
#include "platform/analytics_sdk/EventQueue.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace analytics {

// The report of `contents`, read from `file`.
std::string QueueReport(const analytics_sdk::QueueContents& contents, const std::string& file);

// The command: the queue file of the settings unless --file names one. Lines that cannot be read
// are named on `err` and left out. Exit code 0, or 2 for bad arguments or a missing file.
int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace analytics
