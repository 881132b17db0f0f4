/*
 * Rewrites SQL text for positional markers. ParseNamedParams copies the text into TParsedSql.Sql,
 * passing literals, quoted identifiers, q'…' strings and comments through unchanged. Each named
 * parameter outside them becomes '?', and its name is appended to Names in the same order.
 * QuoteIdentifier stands apart and builds a quoted name for writing into SQL.
 */
#include "SqlText.h"

#include "Utf8.h"

namespace db {

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// Gives the closing delimiter of q'…' quoting: brackets pair up, and any other character closes
// itself.
char ClosingQuote(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

}  // namespace

TParsedSql ParseNamedParams(std::string_view sql) {
  TParsedSql out;
  out.Sql.reserve(sql.size());
  std::size_t i = 0;
  const std::size_t n = sql.size();
  auto copyUntil = [&](std::size_t end) {
    out.Sql.append(sql.substr(i, end - i));
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      // Literal or quoted identifier; a doubled quote stays inside.
      std::size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unclosed literal or identifier is copied to the end of the text.
      copyUntil(j < n ? j + 1 : n);
    } else if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\'' && (i == 0 || !IsNameChar(sql[i - 1]))) {
      // Alternate quoting: q'{...}'.
      const char close = ClosingQuote(sql[i + 2]);
      // The scan looks for the closer followed by a quote, so q'{a'b}' ends at "}'"; with no such
      // pair, the rest is copied as it is.
      std::size_t j = i + 3;
      while (j + 1 < n && !(sql[j] == close && sql[j + 1] == '\'')) ++j;
      copyUntil(j + 1 < n ? j + 2 : n);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      const std::size_t j = sql.find('\n', i);
      // The comment is copied up to its newline, and the newline itself then goes through the
      // plain-character branch.
      copyUntil(j == std::string_view::npos ? n : j);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t j = sql.find("*/", i + 2);
      copyUntil(j == std::string_view::npos ? n : j + 2);
    } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1])) {
      std::size_t j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      // Names are upper-cased, so :id and :ID are one name, but each occurrence still adds its own
      // marker and entry.
      out.Names.push_back(utf8::AsciiUpper(sql.substr(i + 1, j - i - 1)));
      out.Sql += '?';
      i = j;
    } else if (c == ':' && i + 1 < n && sql[i + 1] == '"') {
      const std::size_t j = sql.find('"', i + 2);
      if (j == std::string_view::npos) {
        // An unclosed quoted name is copied verbatim and adds no marker.
        copyUntil(n);
      } else {
        out.Names.emplace_back(sql.substr(i + 2, j - i - 2));
        out.Sql += '?';
        i = j + 1;
      }
    } else {
      out.Sql += c;
      ++i;
    }
  }
  return out;
}

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  // Upper-casing comes before quotes are doubled, so a"b becomes "A""B".
  for (char c : utf8::Upper(name)) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

}  // namespace db
