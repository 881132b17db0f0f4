#pragma once
// The run-time library's own errors that fiscal code raises and callers catch:
// conversion of text to numbers and dates, and list indexing.

#include <stdexcept>
#include <string>
#include <string_view>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
