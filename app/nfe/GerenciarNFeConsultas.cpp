// Service status and situation queries of the management window, and what
// its query, cancellation and voiding commands share.

#include <DateTimeText.h>
#include <Utf8.h>

#include <QPlainTextEdit>

#include "ComandosGerenciarNFe_p.h"
#include "Dialogos.h"
#include "ForaDaJanela.h"
#include "GerenciarNFeConsultas_p.h"
#include "LancamentoNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnConversaoNota.h"
#include "pcnRetConsSitNFe.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

namespace consultas_nfe {

void AcrescentarLinhas(QPlainTextEdit& memo, std::initializer_list<std::string> linhas) {
  for (const std::string& linha : linhas) memo.appendPlainText(QString::fromStdString(linha));
}

std::optional<int> CarregarNotaDaLinha(TfrmGerenciarNFE& janela) {
  const std::string arquivo = comandos_nfe::ArquivoXMLDaNota(janela.qrNFe, comandos_nfe::kXMLNaoInformado, false);
  if (arquivo.empty()) return std::nullopt;
  const int id = janela.qrNFe.FieldByName("ID").AsInteger();
  comandos_nfe::CarregarSomente(janela.ZetaNFe1, arquivo);
  return id;
}

void LocalizarNota(TfrmGerenciarNFE& janela, int idNota) {
  // The list may have moved while the authority answered.
  if (!janela.qrNFe.Locate("ID", std::to_string(idNota)))
    throw Exception("A NFe de ID " + std::to_string(idNota) + " não está mais na lista");
}

void MarcarNota(TfrmGerenciarNFE& janela, int idNota,
                std::initializer_list<std::pair<const char*, std::string>> colunas) {
  LocalizarNota(janela, idNota);
  db::TQuery& nota = janela.qrNFe;
  nota.Edit();
  try {
    for (const auto& [coluna, valor] : colunas) nota.FieldByName(coluna).SetAsString(valor);
    nota.Post();
  } catch (const Exception&) {
    nota.Cancel();
    throw;
  }
  dmDados->tsServer.CommitRetaining();
}

std::optional<std::string> PedirJustificativa() {
  TPedidoTexto pedido;
  pedido.Legenda = "Cancelamento da NF-e";
  pedido.Rotulo = "Justificativa";
  const TRespostaTexto resposta = Dialogos().ConsultaTexto(pedido);
  if (resposta.Resultado != 1) return std::nullopt;
  return resposta.Texto;
}

}  // namespace consultas_nfe

using consultas_nfe::AcrescentarLinhas;

namespace {

std::string DataHora(TDateTime valor) { return FormatarDataHora(valor, "c"); }

// The service keeps a time only from a protocol or an event; a reply without
// either (217, for one) still carries its own receipt time.
TDateTime RecebimentoConsulta(const TNFeConsulta& c) { return c.dhRecbto != 0 ? c.dhRecbto : c.Retorno().dhRecbto; }

// Lines 2 to 6 of the query report. The query brings no receipt, and the
// window's last send may have been of another note: the receipt line stays empty.
void RelatorioConsulta(TfrmGerenciarNFE& j) {
  const TNFeConsulta& c = j.ZetaNFe1.Servicos().ServicoConsulta();
  AcrescentarLinhas(
      *j.memoLog, {"Status   : " + std::to_string(c.cStat) + " - " + c.xMotivo, "Ambiente : " + TpAmbParaTexto(c.tpAmb),
                   "Versão   : " + c.verAplic, "Data/hora: " + DataHora(RecebimentoConsulta(c)), "Recibo   : "});
}

bool SemTexto(const db::TField& campo) { return utf8::Trim(campo.DisplayText()).empty(); }

}  // namespace

void TfrmGerenciarNFE::ConectarConsultas() {
  comandos_nfe::ConectarComandos(*this,
                                 {{btnStatusServ, &TfrmGerenciarNFE::btnStatusServClick},
                                  {btnConsultar, &TfrmGerenciarNFE::btnConsultarClick},
                                  {btnConsultarChave, &TfrmGerenciarNFE::btnConsultarChaveClick},
                                  {btnCancNF, &TfrmGerenciarNFE::btnCancNFClick},
                                  {btnCancelarChave, &TfrmGerenciarNFE::btnCancelarChaveClick},
                                  {btnInutilizar, &TfrmGerenciarNFE::btnInutilizarClick}},
                                 &TfrmGerenciarNFE::PedirSenhaCertificado);
}

void TfrmGerenciarNFE::btnStatusServClick() {
  TNFeStatusServico& s = ZetaNFe1.Servicos().ServicoStatus();
  ExecutarSemStatus(ZetaNFe1, [&s] { (void)s.Processar(); });
  AcrescentarLinhas(
      *memoLog, {"", "Status   : " + std::to_string(s.cStat) + " - " + s.xMotivo,
                 "Ambiente : " + TpAmbParaTexto(s.tpAmb), "Versão : " + s.verAplic,
                 "UF       : " + std::to_string(s.cUF), "Data/hora: " + DataHora(s.dhRecbto), "Obs      : " + s.xObs});
  pgRespostas->setCurrentWidget(memoLog);
}

void TfrmGerenciarNFE::btnConsultarClick() {
  const std::optional<int> carregada = consultas_nfe::CarregarNotaDaLinha(*this);
  if (!carregada) return;
  const int id = *carregada;
  ExecutarSemStatus(ZetaNFe1, [this] { (void)ZetaNFe1.ConsultarSituacao("", false); });

  TWebServices& ws = ZetaNFe1.Servicos();
  const TNFeConsulta& consulta = ws.ServicoConsulta();
  memoLog->appendPlainText("");
  RelatorioConsulta(*this);
  AcrescentarLinhas(*memoLog, {"protocolo: " + consulta.NumeroProtocolo});

  const int status = consulta.cStat;
  if (status != 100 && status != 217 && status != 101) return;
  // The row as it stands now, wherever the list moved meanwhile.
  consultas_nfe::LocalizarNota(*this, id);
  const bool semProtocolo = SemTexto(qrNFe.FieldByName("PROTOCOLO"));
  if (status == 100) {
    // A note that holds a protocol was settled and posted before.
    if (!semProtocolo) return;
    // Stored and posted together; a failure is shown and leaves the note
    // for the next query to settle.
    // The query brings no receipt: the window's last send may be another note's.
    GravarAutorizacaoNFe(*this, {.Recibo = std::nullopt,
                                 .Protocolo = consulta.NumeroProtocolo,
                                 .LimparFalhaEnvio = true,
                                 .XML = std::nullopt,
                                 .Ambiente = consulta.tpAmb});
  } else if (status == 217) {
    // The code alone does not say what the authority answered.
    MsgAtencao(consulta.xMotivo.empty() ? std::string("217") : "217 - " + consulta.xMotivo, "!");
    if (semProtocolo) consultas_nfe::MarcarNota(*this, id, {{"IMPRIMIU_DANFE", "NAO"}});
  } else {
    // Cancelled elsewhere, or its cancellation was not stored here: the
    // stock of an authorised note is given back once.
    consultas_nfe::RegistrarCancelamento(*this, id, "", consulta.tpAmb);
  }
}

void TfrmGerenciarNFE::btnConsultarChaveClick() {
  const db::TField& chave = qrNFe.FieldByName("CHAVE");
  if (chave.IsNull()) {
    ExibirMensagem("A Chave desta NFe não foi encontrada", "Certifique-se que a NFe já foi gerada!", "", "!", "");
    return;
  }
  if (SemTexto(qrNFe.FieldByName("PROTOCOLO"))) {
    ExibirMensagem("Realize uma consulta \"CARREGANDO O XML\"", "", "", "!", "");
    return;
  }
  TNFeConsulta& consulta = ZetaNFe1.Servicos().ServicoConsulta();
  consulta.AtribuirChave(chave.AsString());
  ExecutarSemStatus(ZetaNFe1, [&consulta] { (void)consulta.Processar(); });
  RelatorioConsulta(*this);
}
