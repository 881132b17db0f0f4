/*
 * Stores an authorisation or a cancellation in qrNFe's current row and, for production notes, the
 * stock movement or sale it brings, all under qrNFe's transaction. Each writer edits and posts the
 * row, runs the stored procedures, and then commits once with CommitRetaining. Any failure goes
 * through DesfazerGravacao, which cancels the edit, rolls back and reopens the list on the same
 * ID. A failed authorisation also tries to store the "Falha no envio" mark in a commit of its own,
 * and both causes are raised together with the situation-query advice.
 */
#include "LancamentoNFe.h"

#include <Clock.h>

#include <initializer_list>
#include <optional>
#include <string>

#include "CausasBanco.h"
#include "Transaction.h"
#include "untDados.h"
#include "untGerenciarNFE.h"

namespace {

constexpr const char* kConcluirPelaConsulta = "Realize uma consulta \"Carregando o XML\" para concluir.";

// The lines that are not empty, one under the other.
std::string Linhas(std::initializer_list<std::string> linhas) {
  std::string texto;
  for (const std::string& linha : linhas)
    if (!linha.empty()) texto += (texto.empty() ? "" : "\n") + linha;
  return texto;
}

// Every commit and rollback goes through here, so a list without a transaction fails as
// ELancamentoNFe and is handled like any other storing failure.
db::TTransaction& Transacao(TfrmGerenciarNFE& janela) {
  db::TTransaction* tr = janela.qrNFe.Transaction();
  if (tr == nullptr) throw ELancamentoNFe("A lista de NFe não tem transação");
  return *tr;
}

// Postings follow the company's flag and the note's own environment: a note
// sent to the test environment never moves stock nor records a sale.
bool LancaEstoque(TfrmGerenciarNFE& janela, TpcnTipoAmbiente ambiente) {
  // The environment is tested first, so a test note never touches qrEmpresa. The company query is
  // reopened on each call to read the current flag. An empty table or a null NFE means no posting.
  if (ambiente != taProducao) return false;
  janela.qrEmpresa.Close();
  janela.qrEmpresa.Open();
  if (janela.qrEmpresa.IsEmpty()) return false;
  const db::TField& nfe = janela.qrEmpresa.FieldByName("NFE");
  return !nfe.IsNull() && nfe.AsInteger() == 1;
}

void LancarEstoque(TfrmGerenciarNFE& janela, int id, bool entrada, char tipo) {
  db::TStoredProc& proc = janela.PC_ESTOQUE;
  const TDateTime agora = Clock::Now();
  proc.ParamByName("IDNFE").SetAsInteger(id);
  proc.ParamByName("DATA").SetAsDate(Clock::Today());
  proc.ParamByName("HORA").SetAsTime(agora);
  proc.ParamByName("ENTRADA").SetAsString(entrada ? "S" : "N");
  // `tipo` is a single character: 'E' for the authorisation's movement, 'C' for the
  // cancellation's.
  proc.ParamByName("TIPO").SetAsString(std::string(1, tipo));
  proc.ExecProc();
}

void LancarVenda(TfrmGerenciarNFE& janela, int id, int numero) {
  // The same new code goes to the header and to the items, which is what ties them to one sale.
  const std::string venda = dmDados->ProximoCodigo("VENDAS", 8);
  db::TStoredProc& cabecalho = janela.PC_LANCA_VENDA;
  cabecalho.ParamByName("COD").SetAsString(venda);
  cabecalho.ParamByName("ID").SetAsInteger(id);
  cabecalho.ParamByName("MODELO").SetAsString("NF");
  cabecalho.ParamByName("DOC").SetAsString(std::to_string(numero));
  cabecalho.ExecProc();

  db::TStoredProc& itens = janela.PC_LANCA_ITENS;
  const TDateTime agora = Clock::Now();
  itens.ParamByName("VENDA").SetAsString(venda);
  itens.ParamByName("CX").SetAsString("0");
  itens.ParamByName("ID").SetAsInteger(id);
  itens.ParamByName("DATA").SetAsDate(Clock::Today());
  itens.ParamByName("HORA").SetAsTime(agora);
  itens.ExecProc();
}

void LancarAutorizacao(TfrmGerenciarNFE& janela, int id) {
  const db::TQuery& nfe = janela.qrNFe;
  // Exact comparison: "venda" in other letters is not a sale.
  if (nfe.FieldByName("NATUREZA").DisplayText() == "VENDA") {
    LancarVenda(janela, id, nfe.FieldByName("NUMERO").AsInteger());
  } else {
    // TIPOMOV 0 posts an entry ("S") here. The cancellation tests the opposite, so for TIPOMOV 0
    // it posts "N".
    LancarEstoque(janela, id, nfe.FieldByName("TIPOMOV").AsInteger() == 0, 'E');
  }
}

// "Falha no envio": send and generation refuse the note until a situation
// query settles it. Returns why the mark was not stored, when it was not.
std::optional<TPartesFalha> MarcarFalhaEnvio(TfrmGerenciarNFE& janela, int id) noexcept {
  db::TQuery& nfe = janela.qrNFe;
  try {
    // Never another note's row.
    if (nfe.IsEmpty() || nfe.FieldByName("ID").AsInteger() != id)
      return TPartesFalha{"a NFe não está mais na lista.", {}};
    nfe.Edit();
    nfe.FieldByName("IMPRIMIU_DANFE").SetAsString("SIM");
    nfe.Post();
    Transacao(janela).CommitRetaining();
    return std::nullopt;
  } catch (const std::exception& e) {
    TPartesFalha falha = PartesFalha(e);
    DesfazerGravacao(janela, id);
    return falha;
  }
}

}  // namespace

// Leaves the list as the database has it after a rollback, on the same note
// when it is still listed.
void DesfazerGravacao(TfrmGerenciarNFE& janela, int id) noexcept {
  db::TQuery& nfe = janela.qrNFe;
  // Each step has its own try, so a failing cancel or rollback still lets the list be reopened and
  // located.
  try {
    nfe.Cancel();
  } catch (const std::exception&) {}
  try {
    Transacao(janela).RollbackRetaining();
  } catch (const std::exception&) {}
  try {
    nfe.Close();
    nfe.Open();
    nfe.Locate("ID", std::to_string(id));
  } catch (const std::exception&) {}
}

void GravarAutorizacaoNFe(TfrmGerenciarNFE& janela, const TAutorizacaoNFe& autorizacao) {
  db::TQuery& nfe = janela.qrNFe;
  // The ID is read before editing so that the rollback and the mark can find the same note after
  // the list is reopened.
  const int id = nfe.FieldByName("ID").AsInteger();
  try {
    nfe.Edit();
    if (autorizacao.Recibo) nfe.FieldByName("RECIBO").SetAsString(*autorizacao.Recibo);
    nfe.FieldByName("PROTOCOLO").SetAsString(autorizacao.Protocolo);
    nfe.FieldByName("TRANSMITIDA").SetAsString("SIM");
    if (autorizacao.LimparFalhaEnvio) nfe.FieldByName("IMPRIMIU_DANFE").SetAsString("NAO");
    if (autorizacao.XML) nfe.FieldByName("XML").SetAsBlob(*autorizacao.XML);
    nfe.Post();
    // Postings run after Post but before the single commit, so a failing procedure also rolls back
    // the row's new state.
    if (LancaEstoque(janela, autorizacao.Ambiente)) LancarAutorizacao(janela, id);
    Transacao(janela).CommitRetaining();
  } catch (const std::exception& e) {
    const TPartesFalha falha = PartesFalha(e);
    DesfazerGravacao(janela, id);
    // The mark is tried only after the rollback has reread the row. The message lists the cause,
    // the advice, the mark's failure, and then both details, skipping the empty ones.
    const std::optional<TPartesFalha> marca = MarcarFalhaEnvio(janela, id);
    throw ELancamentoNFe(
        Linhas({"NFe autorizada, mas a autorização não foi gravada: " + falha.Causa, kConcluirPelaConsulta,
                marca ? "A marca \"Falha no envio\" também não foi gravada: " + marca->Causa : "", falha.Detalhe,
                marca ? marca->Detalhe : ""}));
  }
}

void GravarCancelamentoNFe(TfrmGerenciarNFE& janela, TpcnTipoAmbiente ambiente) {
  db::TQuery& nfe = janela.qrNFe;
  const int id = nfe.FieldByName("ID").AsInteger();
  try {
    nfe.Edit();
    nfe.FieldByName("CANCELADA").SetAsString("SIM");
    nfe.Post();
    // The reverse of the authorisation's movement, whatever the nature.
    if (LancaEstoque(janela, ambiente)) LancarEstoque(janela, id, nfe.FieldByName("TIPOMOV").AsInteger() != 0, 'C');
    Transacao(janela).CommitRetaining();
  } catch (const std::exception& e) {
    const TPartesFalha falha = PartesFalha(e);
    DesfazerGravacao(janela, id);
    throw ELancamentoNFe(Linhas({"NFe cancelada na Sefaz, mas o cancelamento não foi gravado: " + falha.Causa,
                                 kConcluirPelaConsulta, falha.Detalhe}));
  }
}
