#pragma once
// The run-time library's own errors that fiscal code raises and callers catch:
// conversion of text to numbers and dates, arithmetic past a type's range, and
// list indexing.

#include <stdexcept>
#include <string>
#include <string_view>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A result that does not fit its type (money past its 64-bit range), raised
// instead of a silently wrapped value.
class EOverflow : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "'abc' is not a valid integer value"
[[noreturn]] void RaiseInvalidInteger(std::string_view text);
// "'abc' is not a valid floating point value"
[[noreturn]] void RaiseInvalidFloat(std::string_view text);
// "List index out of bounds (5)"
[[noreturn]] void RaiseListIndexError(long long index);
