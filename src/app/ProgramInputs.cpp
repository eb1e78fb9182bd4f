/*
 * Turns two command line inputs, a screen size and a script, into checked values or a message
 * ready to print. Both results are variants, so a caller has to ask which of the two it holds.
 * Limits are applied early: digits are counted before they are converted, and reading stops one
 * byte past the largest script.
 */
#include "app/ProgramInputs.h"

#include "platform/engine/Printable.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace app {

namespace {

// A side of the size: digits only (no sign, no space), within 1..MAX_SCREEN_SIDE.
bool ParseSide(std::string_view digits, int& side) {
    // Nine digits at most keep the value below 999999999, which fits an int, so the conversion
    // cannot overflow. Leading zeros count towards the nine.
    if (digits.empty() || digits.size() > 9) return false;
    // from_chars alone would accept a minus sign.
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), side);
    return ec == std::errc() && end == digits.data() + digits.size() && side >= 1
        && side <= MAX_SCREEN_SIDE;
}

// Reads at most MAX_SCRIPT_BYTES + 1 bytes, so a longer input is told apart without reading it all.
std::string ReadBounded(std::istream& in) {
    std::string text;
    char chunk[64 * 1024];
    while (text.size() <= MAX_SCRIPT_BYTES && in) {
        // The limit is 16777216 bytes, so 256 full chunks reach it exactly. The next request is
        // then for 1 byte, and getting it proves the input too long.
        const size_t want = std::min(sizeof chunk, MAX_SCRIPT_BYTES + 1 - text.size());
        in.read(chunk, static_cast<std::streamsize>(want));
        // A last, partial read sets the stream's fail state but still delivers bytes; gcount tells
        // how many to keep.
        text.append(chunk, static_cast<size_t>(in.gcount()));
    }
    return text;
}

} // namespace

std::variant<ScreenSize, std::string> ParseScreenSize(std::string_view text) {
    // Splits at the first 'x'. In "800x600x2" the height becomes "600x2", which the digit check
    // refuses, and "800x" leaves an empty height, refused as well.
    const size_t x = text.find('x');
    ScreenSize size;
    if (x == std::string_view::npos || !ParseSide(text.substr(0, x), size.width)
        || !ParseSide(text.substr(x + 1), size.height))
        return "--size takes WIDTHxHEIGHT with each side a whole number from 1 to "
            + std::to_string(MAX_SCREEN_SIDE) + ", got '" + engine::Printable(text) + "'";
    return size;
}

std::variant<ScriptText, std::string> ReadScriptFile(const std::string& path) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of string + string.
    auto refusal = [&](std::string_view why) {
        std::string message = "cannot read '";
        message.append(engine::Printable(path)).append("'").append(why);
        return message;
    };
    ScriptText script;
    if (path == "-") {
        script.text = ReadBounded(std::cin);
    } else {
        std::error_code ec;
        // Checked first because some platforms let a folder be opened as a file. With the error
        // code overload a missing path does not throw; it falls through to the failed open.
        if (std::filesystem::is_directory(path, ec)) return refusal(": a folder");
        std::ifstream in(path, std::ios::binary);
        if (!in) return refusal("");
        script.text = ReadBounded(in);
        // Reaching the end of the file sets eof and fail but not bad, so this catches only real
        // read errors.
        if (in.bad()) return refusal("");
    }
    if (script.text.size() > MAX_SCRIPT_BYTES)
        return refusal(
            ": a script holds at most " + std::to_string(MAX_SCRIPT_BYTES >> 20) + " MiB");
    return script;
}

} // namespace app
