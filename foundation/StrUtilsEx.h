#pragma once
// Replace with flags, one pass over the text and one allocation for the result.

#include <string>
#include <string_view>

enum TReplaceFlag : int {
  rfReplaceAll = 1,  // every occurrence, else only the first
  rfIgnoreCase = 2,
};

std::string ReplaceTextFlags(std::string_view text, std::string_view oldPattern, std::string_view newPattern,
                             int flags);
