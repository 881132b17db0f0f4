#pragma once
// The exception of the NF-e layer.

#include "ZetaDFeException.h"

class EZetaNFeException : public EZetaDFeException {
 public:
  using EZetaDFeException::EZetaDFeException;
  static EZetaNFeException CreateTexto(const std::string& message) { return EZetaNFeException(AsIs{}, message); }
};
