// Settling the note's row after "Enviar": the authorisation stored with its
// posting, the situation queries when the answer was lost, and the reports of
// a failure.

#include <QPlainTextEdit>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ForaDaJanela.h"
#include "GerenciarNFeEnviar_p.h"
#include "LancamentoNFe.h"
#include "RelatorioEnvioNFe.h"
#include "Transaction.h"
#include "Utf8.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnNFe.h"
#include "untGerenciarNFE.h"

namespace envio {

namespace {

constexpr int kAutorizada = 100;
constexpr int kSemResposta = 0;
constexpr int kNaoConsta = 217;
constexpr int kEmProcessamento = 105;
constexpr std::uint32_t kPausaConsulta = 5000;

const TNFeRetRecepcao& Retorno(TfrmGerenciarNFE& j) { return j.ZetaNFe1.Servicos().ServicoRetRecepcao(); }

// The loaded note carries an authorisation protocol: a status alone (a
// protocol of another key, a digest that did not match) is not enough.
bool AutorizadaNaNota(TfrmGerenciarNFE& j) {
  TNotasFiscais& notas = j.ZetaNFe1.ListaNotas();
  return notas.Count() > 0 && notas.Nota(0).FoiAutorizada();
}

void MarcarFalhaEnvio(TfrmGerenciarNFE& j, const char* valor) {
  j.qrNFe.Edit();
  j.qrNFe.FieldByName("IMPRIMIU_DANFE").SetAsString(valor);
  j.qrNFe.Post();
  j.qrNFe.Transaction()->CommitRetaining();
}

// The authorisation goes into the row, with the processed note (note and
// protocol) as its XML, together with its posting; a failure raises.
void GravarAutorizacao(TfrmGerenciarNFE& j, const std::string& recibo, const std::string& protocolo, bool limparFalha) {
  const NotaFiscal& nota = j.ZetaNFe1.ListaNotas().Nota(0);
  TAutorizacaoNFe autorizacao;
  autorizacao.Recibo = recibo;
  autorizacao.Protocolo = protocolo;
  autorizacao.LimparFalhaEnvio = limparFalha;
  autorizacao.XML = nota.XMLOriginal();
  autorizacao.Ambiente = nota.NFe().Ide.tpAmb;
  GravarAutorizacaoNFe(j, autorizacao);
}

// Printed here rather than inside the send; a failing print leaves the
// authorisation as it is.
void ImprimirDANFE(TfrmGerenciarNFE& j) {
  NotaFiscal& nota = j.ZetaNFe1.ListaNotas().Nota(0);
  if (j.ZetaNFe1.DANFE() == nullptr || !TZetaNFe::StatusProcessado(nota.CodigoStatus())) return;
  try {
    nota.ImprimirNota();
  } catch (const std::exception& e) {
    j.memoLog->appendPlainText(QString::fromStdString(std::string("Falha na impressão do DANFE: ") + e.what()));
  }
}

void Autorizada(TfrmGerenciarNFE& j) {
  const TNFeRetRecepcao& r = Retorno(j);
  j.MemoResp->setPlainText(QString::fromStdString(r.RespostaExtraida));
  j.memoRespWS->setPlainText(QString::fromStdString(r.RespostaBruta));
  AcrescentarLinhas(*j.MemoDados, RelatorioEnvioNFe(r, true));
  GravarAutorizacao(j, r.NumeroRecibo, r.NumeroProtocolo, false);
  ImprimirDANFE(j);
}

// `depois`, when given, goes under the authority's reason: what the operator does next.
void RelatarFalha(TfrmGerenciarNFE& j, TAguarde& aguarde, const char* titulo = kTituloNaoAutorizada,
                  const std::string& depois = {}) {
  const TNFeRetRecepcao& r = Retorno(j);
  aguarde.Fechar();
  MostrarErroNFe(&j, "Erro no.: " + std::to_string(r.cStat), r.xMotivo + (depois.empty() ? "" : "\n" + depois),
                 RelatorioEnvioNFe(r, false), titulo);
  aguarde.Mostrar();
}

// The batch was not refused, only not finished: the note may yet be
// authorised, and the situation query is what tells.
void RelatarEmProcessamento(TfrmGerenciarNFE& j, TAguarde& aguarde) {
  RelatarFalha(j, aguarde, kTituloEmProcessamento,
               "Nada foi recusado: a nota ainda pode ser autorizada. Consulte a situação dela mais tarde com \"" +
                   j.btnConsultar->text().toStdString() + "\".");
}

void RelatarFalhaNoLog(TfrmGerenciarNFE& j) { AcrescentarLinhas(*j.memoLog, RelatorioEnvioNFe(Retorno(j), false)); }

// Up to three queries of the loaded note, each after a pause, while none
// brings a status; their errors leave the status at 0.
int ConsultarComTentativas(TfrmGerenciarNFE& j, TAguarde& aguarde) {
  TNFeConsulta& consulta = j.ZetaNFe1.Servicos().ServicoConsulta();
  consulta.Limpar();
  const char* const textos[] = {"Verificando a comunicação com a Sefaz", "Verificando a comunicação: tentativa 2 de 3",
                                "Verificando a comunicação: tentativa 3 de 3"};
  for (const char* texto : textos) {
    aguarde.Mostrar(texto);
    try {
      ExecutarSemStatus(j.ZetaNFe1, [&j] {
        AguardarMilissegundos(kPausaConsulta);
        (void)j.ZetaNFe1.ConsultarSituacao("", false);
      });
    } catch (const std::exception&) {
      // Unanswered: the status stays 0 and the next attempt follows.
    }
    if (consulta.cStat != kSemResposta) break;
  }
  return consulta.cStat;
}

// The send itself went unanswered: every window here reports that send (its
// status 0), so none is titled as the authority's refusal.
void SituacaoAposFalta(TfrmGerenciarNFE& j, TAguarde& aguarde, const std::string& falha) {
  const int status = ConsultarComTentativas(j, aguarde);
  if (status == kAutorizada && AutorizadaNaNota(j)) {
    GravarAutorizacao(j, Retorno(j).NumeroRecibo, j.ZetaNFe1.Servicos().ServicoConsulta().NumeroProtocolo, true);
  } else if (status == kAutorizada) {
    MarcarFalhaEnvio(j, "SIM");
    RelatarFalha(j, aguarde, kTituloSemResposta);
    RelatarFalhaNoLog(j);
  } else if (status == kNaoConsta) {
    MarcarFalhaEnvio(j, "NAO");
    RelatarFalha(j, aguarde, kTituloSemResposta);
  } else if (status == kSemResposta) {
    MarcarFalhaEnvio(j, "SIM");
    // The send's own failure says why (TLS, certificate, the address it
    // used, the schema); the queries' failures name their own address.
    const std::string_view envio = utf8::Trim(falha);
    const std::string detalhe = envio.empty() ? std::string() : "Detalhe: " + std::string(envio);
    std::vector<std::string> relatorio = RelatorioEnvioNFe(Retorno(j), false);
    if (!detalhe.empty()) relatorio.insert(relatorio.begin(), detalhe);
    MostrarErroNFe(&j, "Não foi possível comunicação com a sefaz",
                   "Realize uma consulta CARREGANDO XML antes de enviar novamente" +
                       (detalhe.empty() ? std::string() : "\n" + detalhe),
                   relatorio, kTituloSemResposta);
    if (!detalhe.empty()) j.memoLog->appendPlainText(QString::fromStdString(detalhe));
    RelatarFalhaNoLog(j);
  } else {
    RelatarFalha(j, aguarde, kTituloSemResposta);
    RelatarFalhaNoLog(j);
  }
}

}  // namespace

void ConcluirEnvio(TfrmGerenciarNFE& janela, int status, TAguarde& aguarde, const std::string& falha) {
  if (status == kAutorizada && AutorizadaNaNota(janela)) {
    Autorizada(janela);
  } else if (status == kAutorizada) {
    // Authorised at the authority, but with a protocol this note does not
    // carry: sending again would only be refused, so only a query settles it.
    MarcarFalhaEnvio(janela, "SIM");
    RelatarFalha(janela, aguarde);
    RelatarFalhaNoLog(janela);
  } else if (status == kSemResposta) {
    SituacaoAposFalta(janela, aguarde, falha);
  } else if (status == kEmProcessamento) {
    RelatarEmProcessamento(janela, aguarde);
    RelatarFalhaNoLog(janela);
  } else {
    RelatarFalha(janela, aguarde, status == kNadaEnviado ? kTituloNaoEnviada : kTituloNaoAutorizada);
    RelatarFalhaNoLog(janela);
  }
}

}  // namespace envio
