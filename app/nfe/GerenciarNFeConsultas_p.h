#pragma once
// What the management window's query, cancellation and voiding commands
// share: writing report lines, loading the note's file, finding its row,
// asking for a justification, and recording a cancellation.

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "pcnConversaoNota.h"

class QPlainTextEdit;
class TfrmGerenciarNFE;

namespace consultas_nfe {

// Appends each text as a line of the memo.
void AcrescentarLinhas(QPlainTextEdit& memo, std::initializer_list<std::string> linhas);

// Loads the file the current row's XMLPATH names into the emptied list of
// notes and gives the row's ID; nothing after the box that says why the
// file is missing.
std::optional<int> CarregarNotaDaLinha(TfrmGerenciarNFE& janela);

// Makes the note of that ID the list's current row; raises when it is not
// in the list.
void LocalizarNota(TfrmGerenciarNFE& janela, int idNota);

// Writes the texts into the columns of the note of that ID and commits
// (retaining); on a failure the edit is dropped and the error raised.
void MarcarNota(TfrmGerenciarNFE& janela, int idNota,
                std::initializer_list<std::pair<const char*, std::string>> colunas);

// The cancellation's justification as typed; nothing when the box was cancelled.
std::optional<std::string> PedirJustificativa();

// Records a cancellation the authority registered on the note of that ID:
// CANCELADA 'SIM', the protocol (when given) in PROTOCOLO_CAN and, for a
// note stored as authorised, the reverse stock posting when `ambiente` is
// production, all committed together. A note already marked cancelled is
// left as it is. Raises when the note is not in the list or storing fails;
// nothing is then stored.
void RegistrarCancelamento(TfrmGerenciarNFE& janela, int idNota, const std::string& protocolo,
                           TpcnTipoAmbiente ambiente);

}  // namespace consultas_nfe
