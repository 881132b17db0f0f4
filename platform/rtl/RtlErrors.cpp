/*
 * Builds the messages for the conversion and list errors, quoting the offending text or index, and
 * throws them.
 */
#include "RtlErrors.h"

void RaiseInvalidInteger(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

void RaiseInvalidFloat(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

void RaiseListIndexError(long long index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}
