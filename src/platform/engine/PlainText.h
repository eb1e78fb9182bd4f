#pragma once
// Reading words and writing numbers in plain text without iostreams: the browser build's page
// downloads every part of the C++ library it links, and a single string stream brings in all of
// its locales (about 110 KB of code). Numbers come out as a stream writes them by default: whole
// numbers in full, the others with six significant digits ("%g").
#include "platform/engine/ReadNumber.h"

#include <charconv>
#include <concepts>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace engine::text {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a text, one after another, as a stream's >> reads them (split at white space).
class Words {
public:
    explicit Words(std::string_view text)
        : rest_(text) { }

    // The next word, or an empty view when none is left.
    std::string_view Next() {
        SkipSpace();
        size_t end = 0;
        while (end < rest_.size() && !IsSpace(rest_[end])) ++end;
        const std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }

    // What is left after the white space in front of it (getline after >> std::ws).
    std::string_view Rest() {
        SkipSpace();
        const size_t end = rest_.find('\n');
        return rest_.substr(0, end);
    }

private:
    void SkipSpace() {
        while (!rest_.empty() && IsSpace(rest_.front())) rest_.remove_prefix(1);
    }

    std::string_view rest_;
};

inline std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    Words reader(text);
    for (std::string_view w = reader.Next(); !w.empty(); w = reader.Next()) words.emplace_back(w);
    return words;
}

// A whole number that is all of `word` (an optional minus, then digits); false and `value`
// untouched otherwise.
template <typename Int> bool ParseInt(std::string_view word, Int& value) {
    Int parsed {};
    const char* end = word.data() + word.size();
    auto [stop, ec] = std::from_chars(word.data(), end, parsed);
    if (word.empty() || ec != std::errc() || stop != end) return false;
    value = parsed;
    return true;
}

// A number that is all of `word` in the C locale's decimal notation (ReadNumber.h), rounded as
// strtod and strtof round; false and `value` untouched otherwise.
template <typename Number> bool ParseFloat(std::string_view word, Number& value) {
    static_assert(std::is_same_v<Number, float> || std::is_same_v<Number, double>);
    std::optional<Number> parsed;
    if constexpr (std::is_same_v<Number, float>)
        parsed = ReadFloat(word);
    else
        parsed = ReadDouble(word);
    if (!parsed) return false;
    value = *parsed;
    return true;
}

inline void AppendNumber(std::string& out, double value) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%g", value);
    if (n > 0) out.append(buffer, static_cast<size_t>(n));
}

template <typename Int> void AppendInt(std::string& out, Int value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec == std::errc()) out.append(buffer, end);
}

// A text put together with << as in a string stream, with the same number formats. A bool has
// no << of its own: a stream would write 1 or 0, which is rarely what a text means.
class Writer {
public:
    Writer& operator<<(std::string_view s) {
        text_.append(s);
        return *this;
    }
    Writer& operator<<(const char* s) { return *this << std::string_view(s); }
    Writer& operator<<(char c) {
        text_ += c;
        return *this;
    }
    template <std::integral Int>
    requires(!std::same_as<Int, char> && !std::same_as<Int, bool>) Writer& operator<<(Int value) {
        AppendInt(text_, value);
        return *this;
    }
    Writer& operator<<(double value) {
        AppendNumber(text_, value);
        return *this;
    }
    Writer& operator<<(bool) = delete;

    const std::string& str() const { return text_; }

private:
    std::string text_;
};

} // namespace engine::text
