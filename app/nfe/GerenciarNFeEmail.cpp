// "Enviar NFe por Email": the authorised note's XML and DANFE to the customer.

#include <Utf8.h>

#include "Dialogos.h"
#include "ForaDaJanela.h"
#include "GerenciarNFeImpressao_p.h"
#include "ZetaDFeReport.h"
#include "ZetaNFeNotasFiscais.h"
#include "pcnNFe.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

using namespace impressao_nfe;

namespace {

std::vector<std::string> Linhas(const QPlainTextEdit& memo) {
  std::vector<std::string> linhas;
  const QString texto = memo.toPlainText();
  if (!texto.isEmpty())
    for (const QString& linha : texto.split('\n')) linhas.push_back(linha.toStdString());
  return linhas;
}

}  // namespace

std::string TfrmGerenciarNFE::DestinoEmail() {
  const std::string cadastrado = TextoDoCampo(qrNFe, "EMAIL_CLIENTE");
  // A blank address is no address: sending to it could only fail.
  if (!utf8::Trim(cadastrado).empty()) return std::string(utf8::Trim(cadastrado));
  if (ExibirMensagem("O cliente não possui e-mail cadastrado!", "", "Deseja informar o e-mail manualmente?", "?",
                     "1") != 6)
    return {};
  TPedidoTexto pedido;
  pedido.Legenda = "Enviar Email";
  pedido.Rotulo = "Email de destino";
  const TRespostaTexto resposta = Dialogos().ConsultaTexto(pedido);
  return resposta.Resultado == 1 ? std::string(utf8::Trim(resposta.Texto)) : std::string();
}

// The note's file and its DANFE as PDF go along; the configured subject, or
// one naming the note; the copy goes only to an address that is set.
void TfrmGerenciarNFE::EnviarEmailNota(const std::string& destino, const std::string& arquivo) {
  TNotasFiscais& notas = ZetaNFe1.ListaNotas();
  const NotaFiscal& nota = notas.Nota(0);
  std::vector<std::string> anexos{arquivo};
  GerarPDF(ZetaNFe1, qrNFe);
  // One note is loaded, so the printer wrote one file.
  if (const auto* relatorio = dynamic_cast<const TZetaDFeReport*>(ZetaNFe1.DANFE()))
    if (!relatorio->ArquivoPDF().empty()) anexos.push_back(relatorio->ArquivoPDF());
  std::vector<std::string> mensagem = Linhas(*mmEmailMsg);
  mensagem.push_back(nota.NFe().procNFe.nProt);
  std::string assunto(utf8::Trim(edtEmailAssunto->text().toStdString()));
  if (assunto.empty()) assunto = "NF-e " + nota.NumeroChave();
  std::vector<std::string> copia;
  if (!utf8::Trim(conta_.Copia).empty()) copia.emplace_back(utf8::Trim(conta_.Copia));
  ExecutarSemStatus(ZetaNFe1, [&] { ZetaNFe1.EnviarPorEmail(destino, assunto, mensagem, copia, anexos); });
}

void TfrmGerenciarNFE::btnEnviarEmailClick() {
  if (!Sim(qrNFe, "TRANSMITIDA")) {
    ExibirMensagem("Esta NFe ainda não foi transmitida ao fisco", "Transmita antes de enviar por e-mail", "", "!", "1");
    return;
  }
  const std::string arquivo = ArquivoXMLDaNota(qrNFe, kXMLNaoEncontrado, false);
  if (arquivo.empty()) return;
  const std::string destino = DestinoEmail();
  if (destino.empty()) return;
  CarregarSomente(ZetaNFe1, arquivo);
  try {
    EnviarEmailNota(destino, arquivo);
  } catch (const std::exception& e) {
    // The reason goes with the box, so the operator can act on it.
    ExibirMensagem("Erro ao enviar e-mail...", e.what(), "", "!", "1");
    return;
  }
  qrNFe.Edit();
  qrNFe.FieldByName("MANDOU_EMAIL").SetAsString("SIM");
  qrNFe.Post();
  dmDados->tsServer.CommitRetaining();
  ExibirMensagem("", "E-mail enviado", "", "!", "1");
}
