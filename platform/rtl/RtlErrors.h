#pragma once
// The run-time library's own errors that fiscal code raises and callers catch:
// conversion of text to numbers and dates, arithmetic past a type's range, and
// list indexing.

#include <string>
#include <string_view>

#include "Exception.h"

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A result that does not fit its type (money past its 64-bit range), raised
// instead of a silently wrapped value.
class EOverflow : public Exception {
 public:
  using Exception::Exception;
};

class EListError : public Exception {
 public:
  using Exception::Exception;
};

// "'abc' is not a valid integer value"
[[noreturn]] void RaiseInvalidInteger(std::string_view text);
// "'abc' is not a valid floating point value"
[[noreturn]] void RaiseInvalidFloat(std::string_view text);
// "List index out of bounds (5)"
[[noreturn]] void RaiseListIndexError(long long index);
