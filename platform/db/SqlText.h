#pragma once
// SQL text helpers: named parameters (":NAME") turned into Firebird's positional
// markers, and identifier quoting for names that must be written into SQL.

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct TParsedSql {
  std::string Sql;                 // the text with each :NAME replaced by '?'
  std::vector<std::string> Names;  // upper-cased name of each '?', in order (names may repeat)
};

// Parameters are ":" followed by a letter or '_' and then letters, digits, '_' or
// '$', or ":" followed by a double-quoted name (kept as written). Markers inside
// string literals, quoted identifiers and comments are left alone.
TParsedSql ParseNamedParams(std::string_view sql);

// Double-quoted identifier, upper-cased as Firebird stores unquoted names.
std::string QuoteIdentifier(std::string_view name);

}  // namespace db
