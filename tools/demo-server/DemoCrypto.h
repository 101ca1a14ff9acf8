#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace demo {

// The few cryptographic pieces the demo server needs, from OpenSSL's libcrypto.
class DemoCrypto {
public:
    // Password hashing: PBKDF2-HMAC-SHA256 with a random salt of kSaltBytes.
    static constexpr int kPasswordIterations = 210000;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kHashBytes = 32;

    // Bytes from the operating system's CSPRNG (throws std::runtime_error when it fails,
    // which only happens when the system has no entropy source at all).
    static std::string randomBytes(std::size_t count);
    // A random secret of `bytes` bytes written as lower-case hexadecimal text.
    static std::string randomToken(std::size_t bytes = 32);

    static std::string pbkdf2(std::string_view password, std::string_view salt, int iterations);
    // SHA-256 of the text, as lower-case hexadecimal (how session ids and credentials are kept).
    static std::string sha256Hex(std::string_view text);
    // Compares two texts in time that depends only on their lengths.
    static bool constantTimeEquals(std::string_view a, std::string_view b);
    static std::string toHex(std::string_view bytes);
};

}  // namespace demo
