#pragma once
// The two generic lookups under every code table: an enumeration's table is a
// constant array of (code, value) entries, scanned in full, in order, so that
// the last entry wins when a code or a value repeats.

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "Utf8.h"

template <class E>
using TCodeEntry = std::pair<std::string_view, E>;

template <class E>
using TCodeTable = std::span<const TCodeEntry<E>>;

// The code of the value (the last entry that has it); empty when none.
template <class E>
std::string CodeTableLookupToText(E value, TCodeTable<E> table) {
  std::string_view result;
  for (const auto& [code, v] : table)
    if (v == value) result = code;
  return std::string(result);
}

// The value of the code (the last entry that has it, letter case ignored, no
// trimming); with ok false and the first entry's value when none.
template <class E>
E CodeTableLookupFromText(bool& ok, std::string_view code, TCodeTable<E> table) {
  const TCodeEntry<E>* found = nullptr;
  for (const auto& entry : table)
    if (utf8::SameText(entry.first, code)) found = &entry;
  ok = found != nullptr;
  if (found) return found->second;
  return table.front().second;
}

// The text at the value's position (position 0 first).
template <class E>
std::string CodeTableTextAtIndex(E value, std::span<const std::string_view> table) {
  return std::string(table[static_cast<std::size_t>(value)]);
}
