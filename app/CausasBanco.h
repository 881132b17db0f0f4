#pragma once
// Why the database or the run-time library refused, in the user's words: their
// messages are their own (in English) and say what failed, not what the user
// can do. Every box that shows a failure takes its text from here.

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace db {
class TQuery;
}

// A known cause of a failure and what the user can do about it.
struct TCausaFalha {
  std::string Causa;
  std::string OQueFazer;
};

// Server unreachable or link lost (and with it what the transaction had
// written, when it had), access refused, file in use by another
// program, file missing, row changed or being changed at another workstation,
// a value that must be unique repeated; a value that is no number or date,
// or past what an amount holds; a file that cannot be read or written;
// the fiscal layers' causes given to DefinirCausasFiscais; nothing for any
// other failure.
std::optional<TCausaFalha> CausaConhecida(const std::exception& erro);

// The causes of the fiscal layers' failures, which the registers do not link:
// the NF-e windows give theirs when they open (null: none). Read after the
// run-time library's and before the database's.
using TCausasFiscais = std::optional<TCausaFalha> (*)(const std::exception& erro);
void DefinirCausasFiscais(TCausasFiscais causas);

// The cause and what to do as one line under a box's own text; empty for a
// failure of no known cause.
std::string CausaFalhaBanco(const std::exception& erro);

// A failure as a box shows it: the cause and what to do first, and apart the
// failure's own text as "Detalhe: <text>". The engine's or a library's
// failure of no known cause gets a general cause; the program's own texts,
// already in the user's words, are the cause and have no detail.
struct TPartesFalha {
  std::string Causa;
  std::string Detalhe;
};
TPartesFalha PartesFalha(const std::exception& erro);

// The failure's own text as the detail shows it: the run-time library's
// conversion and overflow texts (English, kept so for the callers that
// compare them) in Portuguese, any other as it stands.
std::string DetalheFalha(const std::exception& erro);

// The two parts on two lines (the cause alone when there is no detail).
std::string TextoFalha(const std::exception& erro);

// The box of a save or deletion that failed: `titulo` (and `subtitulo` when
// given), the cause in Portuguese and what to do (a generic refusal when the
// cause is not known), then the failure's own text as a detail. Only when
// `digitadoMantido` (the window still holds what was typed, to be saved again)
// does it say that what was typed is still there.
void InformarFalhaGravacao(const std::string& titulo, const std::string& subtitulo, const std::exception& erro,
                           bool digitadoMantido = false);

// The box of a deletion that failed: `titulo`, the cause and what to do (a
// refusal that leaves the record stored, when the cause is not known), then
// the failure's own text as a detail.
void InformarFalhaExclusao(const std::string& titulo, const std::exception& erro);

// True when a window's `dados` is open. A dataset closed under the window (a
// lost link to the server closes them all, and a link that no longer answers
// is found so here) is reopened by `reabrir` after the first connection is
// attached again; when that fails the user is told why and what to do, and
// the result is false.
bool Religar(db::TQuery& dados, const std::function<void()>& reabrir);

// Religar for a window whose `dados` is appending a row about to be posted:
// when the link was lost and took the data with it, the row is appended again
// with what was typed once `reabrir` read the data again. False, the row
// given up, when the data cannot be read again (the user was told why).
bool ReligarInclusao(db::TQuery& dados, const std::function<void()>& reabrir);

// Runs `abrir`, which reads a window's data (a link found lost on the way is
// attached anew by the data layer, which reads once more); a failure shows
// `titulo` with the cause and what to do. True when the data is open.
bool AbrirDados(const std::string& titulo, const std::function<void()>& abrir);
