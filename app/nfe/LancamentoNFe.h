#pragma once
// Storing an authorisation or a cancellation in the management window's
// current note row, together with the stock movement or sale it brings
// (stored procedures PC_NF_ESTOQUE, PC_NF_GERARVENDA, PC_NF_GERARITENS).
//
// The row's new state and its posting are committed once, together: a note is
// never stored as authorised (or cancelled) without its posting, so nothing
// is lost when the posting fails. Postings are made only when the company row
// says production (NFE = 1) and the note itself was issued in production: a
// test-environment note moves no stock and records no sale.

#include <optional>
#include <string>

#include "Exception.h"
#include "pcnConversaoNota.h"

class TfrmGerenciarNFE;

// What the tax authority answered for an authorised note.
struct TAutorizacaoNFe {
  // RECIBO: the receipt of the send that brought the authorisation; left
  // unchanged when absent (a situation query brings none).
  std::optional<std::string> Recibo;
  std::string Protocolo;  // PROTOCOLO
  // IMPRIMIU_DANFE := 'NAO' ("Falha no envio" cleared), as a situation query does.
  bool LimparFalhaEnvio = false;
  // XML: the authorised note; left unchanged when absent.
  std::optional<std::string> XML;
  // tpAmb of the note as it was sent (homologa.def makes it homologation).
  TpcnTipoAmbiente Ambiente = taProducao;
};

// Storing or posting failed. The message says what happened and that the
// operator settles the note with the situation query ("Consultar carregando XML").
class ELancamentoNFe : public Exception {
 public:
  using Exception::Exception;
};

// Rolls the window's transaction back and leaves the list as the database has
// it, on the same note when it is still listed.
void DesfazerGravacao(TfrmGerenciarNFE& janela, int id) noexcept;

// Writes the authorisation into the current row of janela.qrNFe
// (TRANSMITIDA 'SIM'), posts the note (NATUREZA exactly "VENDA": a sale of
// model 'NF' under the next "VENDAS" code with its items for cash register '0';
// any other nature: a stock movement, entry when TIPOMOV is 0 and exit
// otherwise) and commits once.
// On any failure the work is rolled back, the row is read again and marked
// IMPRIMIU_DANFE 'SIM' in a commit of its own (send and generation then refuse
// it until a situation query finds it authorised and calls this again), and
// ELancamentoNFe is raised. The list stays open on the same note.
void GravarAutorizacaoNFe(TfrmGerenciarNFE& janela, const TAutorizacaoNFe& autorizacao);

// Writes CANCELADA 'SIM' into the current row of janela.qrNFe and posts the
// reverse stock movement of the authorisation's (entry when TIPOMOV is not 0,
// exit when it is 0; for every nature) under the same rule of environment,
// in one commit. `ambiente` is tpAmb of the cancelled note.
// On any failure the work is rolled back, the row is read again (still not
// cancelled) and ELancamentoNFe is raised. A situation query that finds the
// note cancelled while its row is not yet marked may call this to complete it.
void GravarCancelamentoNFe(TfrmGerenciarNFE& janela, TpcnTipoAmbiente ambiente);
