/*
 * Replaces the five characters that matter in markup with their entities, one byte at a time.
 * UTF-8 multibyte sequences never contain these bytes, so they pass through unchanged.
 */
#include "Marcacao.h"

namespace utf8 {

std::string EscapeMarkup(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 8);
  for (const char c : s) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      case '\'':
        r += "&#39;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

}  // namespace utf8
