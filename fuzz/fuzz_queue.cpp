// The analytics queue's reader: any bytes give the events of the well-formed lines, and every
// other line is one report naming the file and its line; a queue opened on such a file appends
// whole lines after it.
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/analytics_sdk/EventQueue.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::FreshFile("events.ndjson", data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    size_t reports = 0;
    analytics_sdk::Reporter count = [&](engine::log::Level, std::string text) {
        ++reports;
        fuzz::Require(text.find(file.string()) != std::string::npos, "a report names the file");
    };
    const analytics_sdk::QueueContents contents = analytics_sdk::ReadQueueFile(file, count);
    fuzz::Require(contents.lines.size() <= lines, "no more lines than the text has");
    size_t damaged = 0;
    for (const auto& line : contents.lines) damaged += line.key ? 0 : 1;
    fuzz::Require(reports <= damaged + 1, "one report per damaged line");

    // One more event goes after whatever was there and reads back.
    {
        analytics_sdk::EventQueue queue(file, analytics_sdk::EventQueue::DEFAULT_MAX_BYTES, count);
        analytics_sdk::Event event;
        event.session = "fuzz";
        event.sequence = 1;
        event.id = "Fuzz:Check";
        queue.Append({ event });
        queue.Flush();
    }
    const analytics_sdk::QueueContents after = analytics_sdk::ReadQueueFile(file, count);
    fuzz::Require(
        !after.lines.empty() && after.lines.back().key && after.lines.back().key->session == "fuzz",
        "an appended event reads back whole");
    return 0;
}
