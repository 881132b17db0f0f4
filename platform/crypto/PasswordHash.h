#pragma once
// Stored form of user passwords: a salted PBKDF2-HMAC-SHA256 hash, written as
// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in Base64).

#include <string>
#include <string_view>

namespace crypto {

// A fresh salt each call. Raises ECryptoError when OpenSSL cannot give one.
std::string HashPassword(std::string_view password);
// True when `password` gives `stored`; compared in constant time. A stored value
// in any other form (plain text, empty, damaged) never matches.
[[nodiscard]] bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace crypto
