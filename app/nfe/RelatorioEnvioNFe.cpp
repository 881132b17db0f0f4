/*
 * Builds the send report from the authority's receipt answer and shows a note's error window.
 * RelatorioEnvioNFe turns the answer's fields into labelled lines. AcrescentarLinhas joins any
 * lines into one newline-separated text for a memo. MostrarErroNFe fills a TfrmNFeErro with the
 * title, the log (through AcrescentarLinhas), the error and the message, then runs it modally.
 */
#include "RelatorioEnvioNFe.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>

#include "ZetaNFeWebServices.h"
#include "pcnConversaoNota.h"
#include "untNFeErro.h"

std::vector<std::string> RelatorioEnvioNFe(const TNFeRetRecepcao& retorno, bool autorizada) {
  // Numeric fields go through std::to_string, so a zero status or message code still prints as
  // "0".
  return {"",
          autorizada ? "Envio NFe" : "Falha no envio NFe",
          "Ambiente : " + TpAmbParaTexto(retorno.tpAmb),
          "Versao   : " + retorno.verAplic,
          "Status   : " + std::to_string(retorno.cStat),
          "UF       : " + std::to_string(retorno.cUF),
          "Mensagens: " + retorno.xMotivo,
          "         : " + std::to_string(retorno.cMsg),
          "         : " + retorno.xMsg,
          "Recibo   : " + retorno.NumeroRecibo,
          "Protocolo: " + retorno.NumeroProtocolo};
}

void AcrescentarLinhas(QPlainTextEdit& memo, const std::vector<std::string>& linhas) {
  QStringList texto;
  for (const std::string& linha : linhas) texto << QString::fromStdString(linha);
  // An empty memo takes the text whole, so a first empty line stays.
  if (memo.document()->isEmpty())
    memo.setPlainText(texto.join('\n'));
  else
    memo.appendPlainText(texto.join('\n'));
}

void MostrarErroNFe(QWidget* dono, const std::string& erro, const std::string& mensagem,
                    const std::vector<std::string>& log, const char* titulo) {
  // The window lives on the stack with dono as parent and is destroyed when exec returns and the
  // function ends.
  TfrmNFeErro janela(dono);
  janela.lbTitulo->setText(QString::fromUtf8(titulo));
  AcrescentarLinhas(*janela.memoLog, log);
  janela.lbErro->setText(QString::fromStdString(erro));
  janela.lbMensagem->setText(QString::fromStdString(mensagem));
  janela.exec();
}
