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

  // Matches never overlap: the next search starts behind the last match.
  std::vector<std::size_t> matches;
  matches.reserve(32);
  for (utf8::Cursor c(hay); c.Find(needle); c.StepTo(c.Byte() + needle.size())) {
    matches.push_back(c.Byte());
    if ((flags & rfReplaceAll) == 0) break;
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
