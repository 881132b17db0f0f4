#pragma once
// Why the database refused, in the user's words: the data layer's messages are
// the engine's own (in English) and say what failed, not what the user can do.

#include <exception>
#include <functional>
#include <string>

namespace db {
class TQuery;
}
// The cause of a database failure as one further line under a box's own text
// (server unreachable or link lost, access refused, file in use by another
// program, file missing, row changed or being changed at another workstation);
// empty for any other failure.
std::string CausaFalhaBanco(const std::exception& erro);

// The failure's own text, then its cause on a further line when there is one.
std::string TextoFalha(const std::exception& erro);

// True when a window's `dados` is open. A dataset closed under the window (a
// lost link to the server closes them all) is reopened by `reabrir` after the
// first connection is attached again; when that fails the user is told why
// and what to do, and the result is false.
bool Religar(db::TQuery& dados, const std::function<void()>& reabrir);
