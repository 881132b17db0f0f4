#pragma once
// The error of the cryptography layer: a failure reported by OpenSSL (its own
// error texts kept in the message) or input that is not what the call needs
// (text that is not Base64).

#include "Exception.h"

namespace crypto {

class ECryptoError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace crypto
