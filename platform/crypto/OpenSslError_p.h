#pragma once
// Turns OpenSSL's error queue into ECryptoError.

#include <string>

namespace crypto {

// Raises ECryptoError with `what`, followed by the texts OpenSSL queued for the
// failure (when it queued any); the queue is left empty.
[[noreturn]] void RaiseOpenSslError(const std::string& what);

}  // namespace crypto
