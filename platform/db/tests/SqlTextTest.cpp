/*
 * Table-driven checks of the SQL text helpers. ParseNamedParams turns ":NAME" markers into "?"
 * placeholders and reports the names in marker order. QuoteIdentifier yields an upper-cased,
 * double-quoted identifier, and SplitScript cuts a script into statements at its current
 * terminator. Each case pairs an input with its exact expected output, so any change of spacing or
 * case in the helpers fails here.
 */
#include <gtest/gtest.h>

#include "Script.h"
#include "SqlText.h"

namespace {

// Each case gives the input SQL, the text expected after conversion, and the names in marker
// order. Unquoted names come back upper-cased and quoted ones as written. Repeats are kept, so
// ":X" and ":x" both appear as X.
struct ParamCase {
  const char* sql;
  const char* converted;
  std::vector<std::string> names;
};

// Colons are left alone inside single-quoted literals (doubled quotes included), double-quoted
// identifiers, line and block comments and q'{...}' literals. A colon followed by no name is also
// left as it is.
TEST(ParseNamedParams, ReplacesOnlyRealMarkers) {
  const ParamCase cases[] = {
      {"select * from T where A = :a and B = :B_2", "select * from T where A = ? and B = ?", {"A", "B_2"}},
      {"update T set X = :X where ID = :OLD_ID or ID = :x",
       "update T set X = ? where ID = ? or ID = ?",
       {"X", "OLD_ID", "X"}},
      {"select ':no' from T where A = :yes", "select ':no' from T where A = ?", {"YES"}},
      {"select 'it''s :no' from T", "select 'it''s :no' from T", {}},
      {"select \"A:B\" from T -- :comment\nwhere A = :p", "select \"A:B\" from T -- :comment\nwhere A = ?", {"P"}},
      {"select /* :c */ 1 from T where X = :\"Mixed\"", "select /* :c */ 1 from T where X = ?", {"Mixed"}},
      {"select q'{a :b}' from T where X=:x", "select q'{a :b}' from T where X=?", {"X"}},
      {"select 1: from T", "select 1: from T", {}},
  };
  for (const auto& c : cases) {
    const db::TParsedSql parsed = db::ParseNamedParams(c.sql);
    EXPECT_EQ(parsed.Sql, c.converted) << c.sql;
    EXPECT_EQ(parsed.Names, c.names) << c.sql;
  }
}

// An embedded double quote is doubled, so the name cannot end the quoting early.
TEST(QuoteIdentifier, UpperCasesAndDoublesQuotes) {
  EXPECT_EQ(db::QuoteIdentifier("gen_x"), "\"GEN_X\"");
  EXPECT_EQ(db::QuoteIdentifier("a\"b"), "\"A\"\"B\"");
}

// Semicolons inside comments and literals must not split the script. SET TERM switches to ^, so
// the procedure body's inner semicolons stay in one statement.
TEST(SplitScript, HonoursTerminatorsLiteralsAndComments) {
  const char* script =
      "/* header; with semicolon */\n"
      "create table T (A varchar(10) default ';');\n"
      "-- a comment; here\n"
      "insert into T values ('x;y');\n"
      "SET TERM ^ ;\n"
      "create procedure P as begin\n  insert into T values ('z');\nend^\n"
      "set term ; ^\n"
      "commit;\n"
      "select 1 from rdb$database";
  // Statements lose their terminators and comments. The two SET TERM lines give no statement, and
  // the last statement is kept even without a terminator.
  const std::vector<std::string> expected = {
      "create table T (A varchar(10) default ';')",
      "insert into T values ('x;y')",
      "create procedure P as begin\n  insert into T values ('z');\nend",
      "commit",
      "select 1 from rdb$database",
  };
  EXPECT_EQ(db::SplitScript(script), expected);
}

}  // namespace
