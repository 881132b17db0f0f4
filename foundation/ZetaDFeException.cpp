/*
 * Builds the layer's exception either through NativeText or, through the AsIs constructor,
 * unchanged.
 */
#include "ZetaDFeException.h"

#include "ZetaUtil.h"

EZetaDFeException::EZetaDFeException(const std::string& message) : Exception(NativeText(message)) {}

EZetaDFeException EZetaDFeException::CreateTexto(const std::string& message) {
  return EZetaDFeException(AsIs{}, message);
}
