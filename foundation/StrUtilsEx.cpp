#include "StrUtilsEx.h"

#include <vector>

#include "Utf8.h"

std::string ReplaceTextFlags(std::string_view text, std::string_view oldPattern, std::string_view newPattern,
                             int flags) {
  if (text.empty()) return {};
  if (oldPattern.empty()) return std::string(text);

  // Case folding keeps every character's byte length, so positions found in the
  // folded text are positions in the original.
  std::string foldedText;
  std::string foldedPattern;
  std::string_view hay = text;
  std::string_view needle = oldPattern;
  if ((flags & rfIgnoreCase) != 0) {
    foldedPattern = utf8::Upper(oldPattern);
    if (foldedPattern != utf8::Lower(oldPattern)) {
      foldedText = utf8::Upper(text);
      hay = foldedText;
      needle = foldedPattern;
    }
  }

  // Only a pattern that begins with a continuation byte can match inside a character.
  const bool mayHitInside = (static_cast<unsigned char>(needle[0]) & 0xC0) == 0x80;
  std::vector<std::size_t> matches;
  matches.reserve(32);
  std::size_t boundary = 0;  // a character start at or before the search point
  for (std::size_t from = 0;;) {
    const std::size_t hit = hay.find(needle, from);
    if (hit == std::string_view::npos) break;
    // A byte match in the middle of a character is no match.
    if (mayHitInside) {
      while (boundary < hit) boundary += utf8::CharSize(hay, boundary);
      if (boundary != hit) {
        from = hit + 1;
        continue;
      }
    }
    matches.push_back(hit);
    if ((flags & rfReplaceAll) == 0) break;
    from = hit + needle.size();
  }
  if (matches.empty()) return std::string(text);

  std::string r;
  r.reserve(text.size() + matches.size() * newPattern.size() - matches.size() * oldPattern.size());
  std::size_t b = 0;
  for (const std::size_t m : matches) {
    r.append(text.substr(b, m - b));
    r.append(newPattern);
    b = m + oldPattern.size();
  }
  r.append(text.substr(b));
  return r;
}
