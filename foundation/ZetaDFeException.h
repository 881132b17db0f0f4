#pragma once
// Exceptions raised by the fiscal-document layer.

#include <string>

#include "Exception.h"

class EZetaDFeException : public Exception {
 public:
  // The message passes through NativeText.
  explicit EZetaDFeException(const std::string& message);
  // The message as it is.
  static EZetaDFeException CreateTexto(const std::string& message);

 protected:
  struct AsIs {};
  EZetaDFeException(AsIs, const std::string& message) : Exception(message) {}
};

// A certificate whose private key cannot be exported.
class EZetaDFeExceptionNoPrivateKey : public EZetaDFeException {
 public:
  using EZetaDFeException::EZetaDFeException;
  // Hides the parent's, which would make a parent object.
  static EZetaDFeExceptionNoPrivateKey CreateTexto(const std::string& message) {
    return EZetaDFeExceptionNoPrivateKey(AsIs{}, message);
  }
};
