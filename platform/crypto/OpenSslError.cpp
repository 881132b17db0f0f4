/*
 * Builds the message from the caller's text plus every code drained from OpenSSL's error queue,
 * then throws ECryptoError.
 */
#include <openssl/err.h>

#include "CryptoError.h"
#include "OpenSslError_p.h"

namespace crypto {

void RaiseOpenSslError(const std::string& what) {
  std::string message = what;
  const char* separator = ": ";
  while (const unsigned long code = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    // The first queued text follows ": " and later ones "; ", giving "what: e1; e2".
    message += separator;
    message += text;
    separator = "; ";
  }
  throw ECryptoError(message);
}

}  // namespace crypto
