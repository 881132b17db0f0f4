#pragma once
// What the management window's query, cancellation and voiding commands
// share: running a command with its errors shown, writing report lines,
// finding the note's file, asking for a justification, and reading and
// recording the answer of a cancellation event.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

class QPlainTextEdit;
class TfrmGerenciarNFE;
class TNFeEnvEvento;
namespace db {
class TQuery;
}

namespace consultas_nfe {

// Runs a command; an error that reaches here is shown the way the program
// shows errors, and the command ends there.
void ExecutarComando(const std::function<void()>& comando);

// Appends each text as a line of the memo.
void AcrescentarLinhas(QPlainTextEdit& memo, std::initializer_list<std::string> linhas);

// The current note's XMLPATH when it names an existing file. Otherwise the
// box that says why (a null path, or no such file) and nothing.
std::optional<std::string> ArquivoXMLDaNota(const db::TQuery& qrNFe);

// Makes the note of that ID the list's current row; raises when it is not
// in the list.
void LocalizarNota(TfrmGerenciarNFE& janela, int idNota);

// Writes the texts into the columns of the note of that ID and commits
// (retaining); on a failure the edit is dropped and the error raised.
void MarcarNota(TfrmGerenciarNFE& janela, int idNota,
                std::initializer_list<std::pair<const char*, std::string>> colunas);

// Stores the authorisation a situation query found (receipt, protocol,
// TRANSMITIDA 'SIM', "Falha no envio" cleared) and posts the note's stock or
// sale in production. A failure is raised; the note then stays as it was
// and a later query can settle it.
void RegistrarAutorizacao(TfrmGerenciarNFE& janela, int idNota, const std::string& recibo,
                          const std::string& protocolo);

// The cancellation's justification as typed; nothing when the box was cancelled.
std::optional<std::string> PedirJustificativa();

// The text (blanks around it allowed) as an integer; raises EConvertError
// for anything else, a number out of range included.
int TextoParaInteiro(const std::string& texto);

// Runs the event service on the event request, emptied of any earlier
// answer first; then memoLog gets the event report, also when the run
// failed, whose error is raised after it.
void TransmitirCancelamento(TfrmGerenciarNFE& janela);

// The protocol of the first event result when the batch was processed (128)
// and the authority registered that event (135, 136 or 155); empty otherwise.
std::string ProtocoloCancelamentoRegistrado(TNFeEnvEvento& servico);

// Records a registered cancellation on the note of that ID: CANCELADA 'SIM'
// and the cancellation's protocol, with the reverse stock posting in
// production, all committed together. Raises when the note is not in the
// list or the database fails; nothing is then stored.
void RegistrarCancelamento(TfrmGerenciarNFE& janela, int idNota, const std::string& protocolo);

}  // namespace consultas_nfe
