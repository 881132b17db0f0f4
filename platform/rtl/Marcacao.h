#pragma once
// Text placed inside XML or HTML markup.

#include <string>
#include <string_view>

namespace utf8 {

// The text with & < > " and ' as their character references, safe as the
// content or attribute value of XML and HTML; nothing else changes.
std::string EscapeMarkup(std::string_view s);

}  // namespace utf8
