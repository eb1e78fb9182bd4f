/*
 * Converts events, event keys and times to JSON text and back. Writing joins the pieces in a fixed
 * order, with free text quoted by JsonString. Reading makes one pass with FlatParser, which turns
 * the line into a map from key to value; the field helpers then check presence and type. Field
 * order therefore does not matter and unknown fields are ignored, but a missing or mistyped
 * required field makes the whole result none. Nothing here keeps state between calls.
 */
#include "platform/analytics_sdk/EventJson.h"

#include "platform/engine/EscapeSet.h"
#include "platform/engine/ReadNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <variant>

namespace analytics_sdk {

namespace {

// A number as JSON wrote it: whole when it was written without a fraction or an exponent (a
// collector reads 1.0 or 1e0 as no whole number).
struct Number {
    double value = 0.0;
    bool whole = false;
};

// A value of the flat objects the queue holds: a text, a number or null.
using Value = std::variant<std::monostate, std::string, Number>;

// The length of the UTF-8 sequence at the start of `s` (1 to 4), or 0 when it is not one: no
// overlong forms, no surrogates, nothing past U+10FFFF, as a JSON reader of the collector takes.
size_t Utf8Length(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unconditionally, so `s` must not be empty.
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII; F5 and above
    // would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    // Each continuation byte adds six bits: for E2 82 AC the code goes from 2 to 0x82 to 0x20AC,
    // and the length is 3.
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 is overlong, ED A0 80 is a surrogate
    // and F4 90 80 80 is past the last code point.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF
        || (code >= 0xD800 && code < 0xE000))
        return 0;
    return length;
}

// Whether `text` is a number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool JsonNumber(std::string_view text, bool& whole) {
    size_t i = 0;
    // Returns how many digits it passed, so that 0 tells the callers below that a required digit
    // is missing.
    const auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < text.size() && text[i] == '-') ++i;
    // A leading zero stands alone: for "012" the scan stops after the 0, and the final length
    // check refuses the rest.
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (digits() == 0)
        return false;
    // Decided before the fraction and exponent are read: "10" ends here and is whole, "10.0" does
    // not and is not.
    whole = i == text.size();
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// Reads one flat JSON object: string keys, values that are strings, numbers or null.
class FlatParser {
public:
    explicit FlatParser(std::string_view text)
        : s_(text) { }

    // Any fault ends the parse with none; no partial map gets out. After a comma the loop demands
    // another key, so a trailing comma is refused.
    std::optional<std::map<std::string, Value>> Object() {
        std::map<std::string, Value> fields;
        Blank();
        if (!Take('{')) return std::nullopt;
        Blank();
        if (Take('}')) return End(fields);
        for (;;) {
            Blank();
            auto key = String();
            Blank();
            if (!key || !Take(':')) return std::nullopt;
            Blank();
            auto value = Any();
            // emplace does not overwrite, so a key that occurs twice is refused instead of one of
            // its values silently winning.
            if (!value || !fields.emplace(*key, *value).second) return std::nullopt;
            Blank();
            if (Take('}')) return End(fields);
            if (!Take(',')) return std::nullopt;
        }
    }

private:
    std::optional<std::map<std::string, Value>> End(std::map<std::string, Value>& fields) {
        Blank();
        // Text after the closing brace makes the line invalid, so two objects run together are not
        // read as the first one.
        if (i_ != s_.size()) return std::nullopt;
        // `fields` is a reference, so without the move the whole map would be copied.
        return std::move(fields);
    }
    // A line break is not skipped, since the callers pass single lines.
    void Blank() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
    }
    // Moves on only when the character matches, so a failed Take leaves the position for the next
    // attempt.
    bool Take(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    std::optional<std::string> String() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return out;
            // JSON allows control characters in a string only as escapes.
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (static_cast<unsigned char>(c) >= 0x80) {
                // i_ is already past the lead byte, hence the step back by one here and the
                // advance by length - 1 below.
                const size_t length = Utf8Length(s_.substr(i_ - 1));
                if (length == 0) return std::nullopt;
                out.append(s_.substr(i_ - 1, length));
                i_ += length - 1;
                continue;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!engine::DecodeEscape(s_, i_, engine::JSON_ESCAPES, out)) return std::nullopt;
        }
        // The text ran out before a closing quote.
        return std::nullopt;
    }
    std::optional<Value> Any() {
        if (i_ < s_.size() && s_[i_] == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            return Value(std::move(*text));
        }
        // Only four characters are compared; for "nullx" the refusal comes from Object, which then
        // finds neither a comma nor a brace.
        if (s_.substr(i_, 4) == "null") {
            i_ += 4;
            return Value(std::monostate {});
        }
        // JSON's numbers are a part of the C locale's notation, which ReadDouble reads.
        size_t end = i_;
        while (end < s_.size()
            && std::string_view("+-0123456789.eE").find(s_[end]) != std::string_view::npos)
            ++end;
        // Anything else, such as true, an array or a nested object, gives an empty run here, which
        // JsonNumber refuses.
        const std::string digits(s_.substr(i_, end - i_));
        Number number;
        if (!JsonNumber(digits, number.whole)) return std::nullopt;
        const std::optional<double> value = engine::text::ReadDouble(digits);
        // An infinite result is refused, so a Number is finite everywhere else in this code.
        if (!value || !std::isfinite(*value)) return std::nullopt;
        number.value = *value;
        i_ = end;
        return Value(number);
    }

    std::string_view s_;
    size_t i_ = 0;
};

// Null both for a missing key and for a value that is not a text. The pointer leads into the map
// and is valid only as long as the map is.
const std::string* TextField(const std::map<std::string, Value>& f, const char* key) {
    auto it = f.find(key);
    return it == f.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// A whole number from 1 to 2^53 (what a double holds exactly), written as one.
std::optional<uint64_t> SequenceField(const std::map<std::string, Value>& f) {
    auto it = f.find("seq");
    if (it == f.end()) return std::nullopt;
    const Number* n = std::get_if<Number>(&it->second);
    // The range check must precede the cast, because converting a double outside the range of
    // uint64_t is undefined. "3" passes; "3.0", "0" and "-1" do not.
    if (!n || !n->whole || n->value < 1 || n->value > 9007199254740992.0) return std::nullopt;
    return static_cast<uint64_t>(n->value);
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; as unsigned they reach the last branch and UTF-8 text is copied as it is.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string IsoTime(int64_t timeMs) {
    // Rounds down, not toward zero, so that the milliseconds stay within 0 to 999 before 1970 too:
    // for -1, seconds is (-1 - 999) / 1000 = -1 and millis is 999, giving
    // 1969-12-31T23:59:59.999Z.
    const int64_t seconds = timeMs >= 0 ? timeMs / 1000 : (timeMs - 999) / 1000;
    const int millis = static_cast<int>(timeMs - seconds * 1000);
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
        utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::optional<int64_t> ParseIsoTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS.mmmZ, every field all digits, as IsoTime writes it.
    if (text.size() != 24 || text.substr(4, 1) != "-" || text.substr(7, 1) != "-"
        || text.substr(10, 1) != "T" || text.substr(13, 1) != ":" || text.substr(16, 1) != ":"
        || text.substr(19, 1) != "." || text.substr(23, 1) != "Z")
        return std::nullopt;
    // Takes digits only, so a sign or a blank inside a field is refused; "046" builds up as 0, 4,
    // 46.
    auto field = [text](size_t at, size_t length, int& value) {
        value = 0;
        for (const char c : text.substr(at, length)) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second, millis;
    if (!field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) || !field(11, 2, hour)
        || !field(14, 2, minute) || !field(17, 2, second) || !field(20, 3, millis))
        return std::nullopt;
    // Second 60 is let through for a leap second; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm utc {};
    // std::tm counts years from 1900 and months from 0, the reverse of the shifts in IsoTime.
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local time zone. The
    // milliseconds are added also before 1970: -1 * 1000 + 999 gives back -1.
    return static_cast<int64_t>(timegm(&utc)) * 1000 + millis;
}

std::string ToJsonKey(const EventKey& key) {
    return "{\"session\":" + JsonString(key.session) + ",\"seq\":" + std::to_string(key.sequence)
        + "}";
}

std::optional<EventKey> ParseJsonKey(std::string_view line) {
    auto fields = FlatParser(line).Object();
    if (!fields) return std::nullopt;
    const std::string* session = TextField(*fields, "session");
    auto sequence = SequenceField(*fields);
    if (!session || !sequence) return std::nullopt;
    return EventKey { *session, *sequence };
}

std::string ToJsonLine(const Event& e) {
    std::string line = "{\"time\":\"" + IsoTime(e.timeMs)
        + "\",\"session\":" + JsonString(e.session) + ",\"seq\":" + std::to_string(e.sequence);
    if (e.kind == EventKind::Progression) {
        line += ",\"kind\":\"progression\",\"status\":\"";
        // Written without escaping, and it has to be one of the words start, complete or fail,
        // which are all that ParseJsonLine takes.
        line += StatusName(e.status);
        line += "\",\"name\":" + JsonString(e.id);
    } else {
        line += ",\"kind\":\"design\",\"id\":" + JsonString(e.id);
        if (e.value) {
            if (std::isfinite(*e.value)) {
                char number[32];
                // Nine significant digits are enough to get the same float back: 0.1f is written
                // as 0.100000001, and 3 as plain 3.
                std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*e.value));
                line += std::string(",\"value\":") + number;
            } else {
                line += ",\"value\":null";
            }
        }
    }
    return line + "}";
}

std::optional<Event> ParseJsonLine(std::string_view line) {
    auto fields = FlatParser(line).Object();
    if (!fields) return std::nullopt;
    const std::string* time = TextField(*fields, "time");
    const std::string* session = TextField(*fields, "session");
    const std::string* kind = TextField(*fields, "kind");
    auto sequence = SequenceField(*fields);
    // Both kinds need these four fields, so they are checked before the kind decides which others
    // to look for.
    if (!time || !session || !kind || !sequence) return std::nullopt;
    auto timeMs = ParseIsoTime(*time);
    if (!timeMs) return std::nullopt;

    Event e;
    e.timeMs = *timeMs;
    e.session = *session;
    e.sequence = *sequence;
    if (*kind == "progression") {
        const std::string* status = TextField(*fields, "status");
        const std::string* name = TextField(*fields, "name");
        if (!status || !name) return std::nullopt;
        e.kind = EventKind::Progression;
        if (*status == "start")
            e.status = ProgressionStatus::Start;
        else if (*status == "complete")
            e.status = ProgressionStatus::Complete;
        else if (*status == "fail")
            e.status = ProgressionStatus::Fail;
        else
            return std::nullopt;
        e.id = *name;
    } else if (*kind == "design") {
        const std::string* id = TextField(*fields, "id");
        if (!id) return std::nullopt;
        e.kind = EventKind::Design;
        e.id = *id;
        // A missing value and null both leave the event without one; a text here refuses the line.
        if (auto v = fields->find("value"); v != fields->end()) {
            if (const Number* number = std::get_if<Number>(&v->second))
                e.value = static_cast<float>(number->value);
            else if (!std::holds_alternative<std::monostate>(v->second))
                return std::nullopt;
        }
    } else {
        // An unknown kind is refused rather than read as a design event, the default of Event.
        return std::nullopt;
    }
    return e;
}

} // namespace analytics_sdk
