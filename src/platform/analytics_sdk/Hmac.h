#pragma once
// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104), written here so that the desktop and the
// browser build sign requests the same way without a crypto library of their own.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace analytics_sdk {

using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);

// Lower-case hexadecimal, two digits a byte.
std::string Hex(const Digest& digest);

} // namespace analytics_sdk
