#pragma once
// The general exception: a plain error carrying its message text. Every error
// the program raises derives from it (conversion, stream, database, fiscal
// errors), so "catch every Exception" catches what the program raises and
// nothing else of the standard library's.

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  explicit Exception(const char* message) : std::runtime_error(message) {}
};
