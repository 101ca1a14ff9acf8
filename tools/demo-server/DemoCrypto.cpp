/*
 * Wraps OpenSSL's libcrypto for random bytes and hex tokens, PBKDF2-HMAC-SHA256 password hashes,
 * SHA-256 digests and length-only-revealing comparison. Calls that can fail inside OpenSSL throw
 * std::runtime_error, and hex output is lower-case, two digits per byte.
 */
#include "DemoCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace demo {

std::string DemoCrypto::randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // A zero count returns an empty string without calling RAND_bytes.
    if (count > 0 &&
        RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no random bytes from the system");
    }
    return bytes;
}

std::string DemoCrypto::randomToken(std::size_t bytes) {
    // Hex doubles the length: the default 32 bytes give a 64-character token.
    return toHex(randomBytes(bytes));
}

std::string DemoCrypto::pbkdf2(std::string_view password, std::string_view salt, int iterations) {
    // The result is kHashBytes (32) raw binary bytes, not hex text.
    std::string out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

std::string DemoCrypto::sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    // EVP_Digest sets length to 32 for SHA-256, so the text is 64 hex characters.
    return toHex(std::string_view(reinterpret_cast<const char*>(digest), length));
}

bool DemoCrypto::constantTimeEquals(std::string_view a, std::string_view b) {
    // Different lengths return false at once, so CRYPTO_memcmp only runs on equal lengths and
    // timing shows only whether the lengths match.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string DemoCrypto::toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // Reading bytes as unsigned char keeps values above 0x7f from going negative; the high
        // nibble comes first, so 0xa5 becomes "a5".
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0x0f]);
    }
    return hex;
}

}  // namespace demo
