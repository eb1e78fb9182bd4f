#include "platform/analytics_sdk/AnalyticsSdk.h"

#include "platform/analytics_sdk/DeviceSdk.h"
#include "platform/engine/Settings.h"

#include <locale>
#include <stdexcept>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace analytics_sdk {

namespace {

AnalyticsSdk* g_override = nullptr;

#ifdef __EMSCRIPTEN__
// The separator the browser writes one and a half with in the page's language.
EM_JS(int, BrowserDecimalSeparator, (), {
    var text = (1.5).toLocaleString(navigator.language || undefined);
    var c = text.length > 1 ? text.charCodeAt(1) : 46;
    return c;
});

std::string SystemSeparator() {
    const int code = BrowserDecimalSeparator();
    // Encode as UTF-8 (the Arabic separator U+066B is the usual non-ASCII one).
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}
#else
// The locale the user's environment names (LC_ALL, LC_NUMERIC, LANG); "." when it names none
// or one this system does not have.
std::string SystemSeparator() {
    try {
        return std::string(1, std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point());
    } catch (const std::runtime_error&) {
        return ".";
    }
}
#endif

} // namespace

AnalyticsSdk& Sdk() {
    return g_override ? *g_override : DeviceSdk::Instance();
}

ScopedSdk::ScopedSdk(AnalyticsSdk& sdk)
    : previous_(g_override) {
    g_override = &sdk;
}

ScopedSdk::~ScopedSdk() {
    g_override = previous_;
}

const char* StatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "start";
    case ProgressionStatus::Complete:
        return "complete";
    case ProgressionStatus::Fail:
        return "fail";
    }
    return "?";
}

std::string DecimalSeparator() {
    if (auto configured = engine::Settings::Global().Get("decimal_separator");
        configured && !configured->empty())
        return *configured;
    static const std::string system = SystemSeparator();
    return system;
}

} // namespace analytics_sdk
