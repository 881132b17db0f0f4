#pragma once
// SQL scripts in isql's form: statements end with the terminator (';' unless
// "SET TERM" changes it, as procedure and trigger bodies need), comments and
// string literals may hold anything.

#include <string>
#include <string_view>
#include <vector>

namespace db {

class TDatabase;

// The statements of a script, without terminators, "SET TERM" lines and the
// comments between statements.
std::vector<std::string> SplitScript(std::string_view script);

// Runs each statement in a transaction of its own (committed at once, so later
// statements see the objects earlier ones made); "COMMIT" lines are accepted.
// A failure raises Firebird's error followed by the start of the statement.
void ExecuteScript(TDatabase& database, std::string_view script);

}  // namespace db
