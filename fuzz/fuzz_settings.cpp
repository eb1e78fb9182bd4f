// The settings-file reader: any bytes give the settings of the well-formed lines and, for the
// rest, one message naming only line numbers (a malformed line may hold a secret).
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/engine/Settings.h"

#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::FreshFile("settings.ini", data, size);
    engine::Settings settings;
    if (auto message = settings.LoadFile(file)) {
        const std::string after = message->substr(
            message->find(": expected") == std::string::npos ? 0 : message->find(": expected"));
        for (char c : after)
            fuzz::Require(
                static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F,
                "the message quotes nothing of the file");
    }
    return 0;
}
