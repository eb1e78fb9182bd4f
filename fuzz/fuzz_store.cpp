// The key-value store's file reader: any bytes in the file give the values it holds, or an empty
// store with the file set aside byte for byte. What a store saves, it loads again.
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "platform/engine/KeyValueStore.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz::FreshFile("prefs.txt", data, size);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::KeyValueStore store(file);
    if (!std::filesystem::exists(file)) {
        fuzz::Require(ReadBytes(file.parent_path() / "prefs.txt.corrupt") == bytes,
            "a set-aside file is kept whole");
        fuzz::Require(!store.HasKey("a"), "a set-aside store starts empty");
        return 0;
    }
    fuzz::Require(ReadBytes(file) == bytes, "loading never changes the file");
    // Whatever was read goes out and comes back the same.
    store.SetString("fuzz saved", "a value\nwith \\ odd bytes\x01");
    fuzz::Require(store.Save(), "a store that loaded saves");
    const std::string saved = ReadBytes(file);
    engine::KeyValueStore reloaded(file);
    reloaded.SetString("fuzz saved", "again");
    reloaded.SetString("fuzz saved", "a value\nwith \\ odd bytes\x01");
    fuzz::Require(
        reloaded.Save() && ReadBytes(file) == saved, "what a store saves it reads back whole");
    fuzz::Require(reloaded.GetString("fuzz saved") == "a value\nwith \\ odd bytes\x01",
        "a saved string loads");
    return 0;
}
