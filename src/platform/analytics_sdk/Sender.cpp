/*
 * Turns the analytics settings into checked sender options, builds signed requests from them and
 * works out retry waits. SenderOptionsFromSettings passes the endpoint through CheckEndpoint and
 * fills in options.endpoint only after the other checks succeed, so an empty endpoint means that
 * sending is off. EndpointForLog uses CheckEndpoint too, to choose how a URL is stripped of user
 * info before it is reported. SignedRequest takes the options as they are and does not check them
 * again.
 */
#include "platform/analytics_sdk/Sender.h"

#include "platform/analytics_sdk/Hmac.h"
#include "platform/engine/Printable.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <cctype>

namespace analytics_sdk {

using engine::log::Level;

namespace {

struct UrlParts {
    size_t authorityBegin = 0;
    size_t authorityEnd = 0;
};

// Where the authority (user info, host, port) of an http(s) URL lies; none for other URLs.
std::optional<UrlParts> Split(std::string_view url) {
    std::string lower(url.substr(0, std::min<size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    UrlParts parts;
    if (lower.starts_with("http://"))
        parts.authorityBegin = 7;
    else if (lower.starts_with("https://"))
        parts.authorityBegin = 8;
    else
        return std::nullopt;
    parts.authorityEnd = url.find_first_of("/?#", parts.authorityBegin);
    if (parts.authorityEnd == std::string_view::npos) parts.authorityEnd = url.size();
    return parts;
}

// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold.
bool HostCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'
        || c == '~' || c == '%';
}

} // namespace

// The reasons are worded as clauses ("its port is empty") because SenderOptionsFromSettings puts
// them in parentheses within its own message.
std::optional<std::string> CheckEndpoint(std::string_view url) {
    // Compared as unsigned, so that bytes from 0x80 up do not count as negative and pass for
    // control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "it holds a blank or a control character";
    const auto parts = Split(url);
    if (!parts) return "it is not an http:// or https:// URL";
    std::string_view authority
        = url.substr(parts->authorityBegin, parts->authorityEnd - parts->authorityBegin);
    // Cuts at the last '@', so a password that contains one goes as a whole: "u:p@q@host" leaves
    // "host".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    // An IPv6 address has colons of its own, so the port is looked for only after the bracket:
    // "[::1]:8080" gives host "::1" and port "8080".
    if (authority.starts_with('[')) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return "its IPv6 host lacks the closing ]";
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return "its host is malformed";
        if (!after.empty()) port = after.substr(1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
            }))
            return "its IPv6 host is malformed";
    } else {
        if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
            if (port.empty()) return "its port is empty";
        }
        if (host.empty()) return "it names no host";
        if (!std::all_of(host.begin(), host.end(), HostCharacter)) return "its host is malformed";
    }
    if (!port.empty()) {
        // Five digits at most keep the value to 99999, so std::stoi below can neither overflow nor
        // meet a non-digit and throw.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            }))
            return "its port is not a number";
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535) return "its port is out of range";
    }
    return std::nullopt;
}

std::string EndpointForLog(std::string_view url) {
    if (!CheckEndpoint(url)) {
        // A well-formed http(s) URL: only its authority can hold a user name and password.
        const auto parts = Split(url);
        const std::string_view authority
            = url.substr(parts->authorityBegin, parts->authorityEnd - parts->authorityBegin);
        const size_t at = authority.rfind('@');
        if (at == std::string_view::npos) return std::string(url);
        return std::string(url.substr(0, parts->authorityBegin))
            + std::string(url.substr(parts->authorityBegin + at + 1));
    }
    // Anything else may hold user info anywhere a person would type it (ftp://user:pw@host,
    // http:/user:pw@host, user:pw@host, a password with a '/' in it): everything after a scheme
    // up to the last '@' goes, and what is left is shown escaped.
    size_t schemeEnd = 0;
    if (!url.empty() && std::isalpha(static_cast<unsigned char>(url[0]))) {
        size_t i = 1;
        while (i < url.size()
            && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' || url[i] == '-'
                || url[i] == '.'))
            ++i;
        if (i + 1 < url.size() && url[i] == ':' && url[i + 1] == '/') {
            schemeEnd = i + 1;
            while (schemeEnd < url.size() && url[schemeEnd] == '/') ++schemeEnd;
        }
    }
    const size_t at = url.rfind('@');
    const std::string_view rest = at == std::string_view::npos || at < schemeEnd
        ? url.substr(schemeEnd)
        : url.substr(at + 1);
    return engine::Printable(std::string(url.substr(0, schemeEnd)) + std::string(rest));
}

SenderOptions SenderOptionsFromSettings(const Reporter& report) {
    const auto& settings = engine::Settings::Global();
    SenderOptions options;
    const std::string endpoint = settings.GetOr("analytics_endpoint", "");
    // An unset endpoint is an ordinary way to run without sending, so nothing is reported.
    if (endpoint.empty()) return options;
    if (auto why = CheckEndpoint(endpoint)) {
        report(Level::Error,
            "analytics: the setting analytics_endpoint '" + EndpointForLog(endpoint)
                + "' is no endpoint (" + *why + "); events are queued and not sent");
        return options;
    }
    options.secret = settings.GetOr("analytics_secret", "");
    options.gameKey = settings.GetOr("analytics_game_key", "");
    // Names one setting at a time: with both missing, only analytics_secret is reported.
    const char* missing = options.secret.empty() ? "analytics_secret"
        : options.gameKey.empty()                ? "analytics_game_key"
                                                 : nullptr;
    if (missing) {
        report(Level::Error,
            std::string("analytics: the setting ") + missing
                + " is not set; events are queued and not sent");
        return options;
    }
    // The game key travels in a header line: a line break in it would add headers of its own.
    if (std::any_of(options.gameKey.begin(), options.gameKey.end(),
            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        report(Level::Error,
            "analytics: the setting analytics_game_key holds a control character; events are "
            "queued and not sent");
        return options;
    }
    // Set last on purpose: each early return above leaves it empty, and sending() is then false
    // even if the secret and game key were read.
    options.endpoint = endpoint;
    return options;
}

HttpRequest SignedRequest(const SenderOptions& options, std::string body) {
    HttpRequest request;
    request.url = options.endpoint;
    request.timeout = options.timeout;
    // The signature is computed over the body here, before the body is moved into the request;
    // after the move there might be nothing left to sign. The signed bytes must be the ones sent,
    // so the body may not be changed afterwards.
    request.headers = {
        { "Content-Type", "application/json" },
        { "Authorization", SIGNATURE_SCHEME + Hex(HmacSha256(options.secret, body)) },
        { "X-Game-Key", options.gameKey },
    };
    request.body = std::move(body);
    return request;
}

// A next_ of zero means no failure since the last delivery. With the default limits the waits run
// 1, 2, 4 and so on to 256 s; the tenth failure would give 512 s and is held at 300 s.
std::chrono::milliseconds Backoff::Failed() {
    next_ = next_ == std::chrono::milliseconds::zero() ? first_ : std::min(next_ * 2, last_);
    return next_;
}

} // namespace analytics_sdk
