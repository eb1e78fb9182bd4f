#pragma once
// What chess3d and chess3d-cli read from their command lines beyond the settings: the --size
// argument and a scenario script. Both programs read them here, so both accept and refuse the
// same things; a refusal comes back as the message to print, and the program exits with 2.
#include <string>
#include <string_view>
#include <variant>

namespace app {

// A screen size in screen coordinates (the window's, or the headless host's).
struct ScreenSize {
    int width = 0;
    int height = 0;
};

// Each side of a --size lies within 1..MAX_SCREEN_SIDE.
inline constexpr int MAX_SCREEN_SIDE = 16384;
// A scenario script holds at most this many bytes; a longer one (or an endless stream such as
// /dev/zero) is refused before it fills the memory.
inline constexpr size_t MAX_SCRIPT_BYTES = 16u << 20;

// Parses "WIDTHxHEIGHT": two runs of decimal digits around one 'x', nothing else, each side
// from 1 to MAX_SCREEN_SIDE. Returns the size or what is wrong with the text.
[[nodiscard]] std::variant<ScreenSize, std::string> ParseScreenSize(std::string_view text);

// Reads a scenario script: the file at path, or standard input for "-". A folder, a file that
// cannot be opened or one longer than MAX_SCRIPT_BYTES is refused with what is wrong.
struct ScriptText {
    std::string text;
};
[[nodiscard]] std::variant<ScriptText, std::string> ReadScriptFile(const std::string& path);

} // namespace app
