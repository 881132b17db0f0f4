/*
 * Splits SQL scripts into statements and runs them. SplitScript scans the text one character at a
 * time, and SkipQuoted is shared between skipping the gap before a statement and scanning inside
 * one, so a terminator inside a comment or literal never ends a statement. A "SET TERM" statement
 * only swaps the terminator and is not returned. ExecuteScript runs each returned statement in one
 * reused transaction that is started and committed around every statement, and it rolls back when
 * one fails.
 */
#include "Script.h"

#include "Database.h"
#include "DbError.h"
#include "Statement.h"
#include "Transaction.h"
#include "Utf8.h"

namespace db {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Skips one comment or literal starting at `i`; false when there is none.
bool SkipQuoted(std::string_view s, std::size_t& i) {
  const char c = s[i];
  // A line comment runs through its newline, or to the end of the script when there is none.
  if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
    const std::size_t end = s.find('\n', i);
    i = end == std::string_view::npos ? s.size() : end + 1;
    return true;
  }
  // An unclosed block comment swallows the rest of the script.
  if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
    const std::size_t end = s.find("*/", i + 2);
    i = end == std::string_view::npos ? s.size() : end + 2;
    return true;
  }
  if (c == '\'' || c == '"') {
    std::size_t j = i + 1;
    while (j < s.size()) {
      if (s[j] == c) {
        // A doubled quote is an escaped quote, so 'it''s' stays one literal; an unclosed literal
        // runs to the end.
        if (j + 1 < s.size() && s[j + 1] == c) {
          j += 2;
          continue;
        }
        break;
      }
      ++j;
    }
    i = j < s.size() ? j + 1 : s.size();
    return true;
  }
  return false;
}

// "SET TERM x": the new terminator, or empty when the statement is something else.
std::string SetTermArgument(std::string_view statement) {
  std::size_t i = 0;
  // Each word must be followed by a blank, so "SETTERM ^" and a bare "SET TERM" both give empty.
  for (std::string_view word : {"SET", "TERM"}) {
    while (i < statement.size() && IsBlank(statement[i])) ++i;
    if (!utf8::StartsWithText(statement.substr(i), word)) return {};
    i += word.size();
    if (i >= statement.size() || !IsBlank(statement[i])) return {};
  }
  // The statement was already cut at the old terminator, so "SET TERM ^ ;" gives "^", and later
  // "SET TERM ; ^" gives ";" back.
  return std::string(utf8::Trim(statement.substr(i)));
}

}  // namespace

std::vector<std::string> SplitScript(std::string_view script) {
  std::vector<std::string> out;
  std::string term = ";";
  std::size_t i = 0;
  while (i < script.size()) {
    // Between statements: blanks and comments.
    if (IsBlank(script[i])) {
      ++i;
      continue;
    }
    // Only '-' or '/' can open a comment here; a quote at this point starts a statement, so the
    // guard keeps it from being skipped.
    if ((script[i] == '-' || script[i] == '/') && SkipQuoted(script, i)) continue;
    const std::size_t start = i;
    // With no terminator found, the statement runs to the end of the script and the outer loop
    // ends.
    std::size_t end = script.size();
    std::size_t next = script.size();
    while (i < script.size()) {
      if (SkipQuoted(script, i)) continue;
      // Terminators are matched exactly, byte for byte, and only outside comments and literals,
      // which SkipQuoted has already consumed.
      if (script.compare(i, term.size(), term) == 0) {
        end = i;
        next = i + term.size();
        break;
      }
      ++i;
    }
    const std::string statement(utf8::Trim(script.substr(start, end - start)));
    i = next;
    // Empty statements, as in ";;", are dropped.
    if (statement.empty()) continue;
    const std::string newTerm = SetTermArgument(statement);
    if (!newTerm.empty()) {
      term = newTerm;
      continue;
    }
    out.push_back(statement);
  }
  return out;
}

void ExecuteScript(TDatabase& database, std::string_view script) {
  database.Open();
  TTransaction tr;
  tr.SetDefaultDatabase(&database);
  // If the transaction is destroyed while still active, for example by an exception other than
  // EDatabaseError, EndForDisconnect rolls it back rather than committing.
  tr.DefaultAction = TTransactionAction::taRollback;
  for (const std::string& statement : SplitScript(script)) {
    // Each statement commits on its own, and Prepare refuses commit statements, so script COMMIT
    // lines are skipped here.
    if (utf8::SameText(statement, "COMMIT") || utf8::SameText(statement, "COMMIT WORK")) continue;
    try {
      tr.StartTransaction();
      TStatement stmt(database, tr, statement);
      stmt.Execute(tr, {}, nullptr);
      tr.Commit();
    } catch (const EDatabaseError& e) {
      if (tr.InTransaction()) {
        try {
          // A failing rollback is swallowed so the statement's own error is what gets raised.
          tr.Rollback();
        } catch (...) {}
      }
      // The engine's error codes are kept; only the message gains the statement's start, cut to
      // 200 by utf8::Left.
      throw EDatabaseError(std::string(e.what()) + "\n" + std::string(utf8::Left(statement, 200)), e.ErrorCodes());
    }
  }
}

}  // namespace db
