#pragma once
// The UTF-8 byte-order mark, which some editors put in front of a document: a
// reader passes over it, and it is never written back inside a text.

#include <string_view>

namespace utf8 {

// The text after the byte-order mark at its start; the whole text without one.
std::string_view SkipBom(std::string_view s);

}  // namespace utf8
