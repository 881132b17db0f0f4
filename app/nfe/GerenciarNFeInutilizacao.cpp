// Voiding a range of note numbers from the management window.

#include <RtlErrors.h>
#include <Utf8.h>

#include <QPlainTextEdit>
#include <array>
#include <charconv>

#include "Dialogos.h"
#include "ForaDaJanela.h"
#include "GerenciarNFeConsultas_p.h"
#include "ZetaNFeWebServices.h"
#include "pcnConversaoNota.h"
#include "untFuncoes.h"
#include "untGerenciarNFE.h"

namespace {

using consultas_nfe::AcrescentarLinhas;

// The text (blanks around it allowed) as an integer; raises EConvertError
// for anything else, a number out of range included.
int TextoParaInteiro(const std::string& texto) {
  std::string_view t = utf8::Trim(texto);
  if (t.starts_with('+')) t.remove_prefix(1);
  int valor = 0;
  const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
  if (t.empty() || t.starts_with('+') || erro != std::errc() || fim != t.data() + t.size()) RaiseInvalidInteger(texto);
  return valor;
}

// The order in which the six answers are asked.
enum TCampoInutilizacao { ciAno, ciModelo, ciSerie, ciInicial, ciFinal, ciJustificativa, ciQuantos };

constexpr std::array<const char*, ciQuantos> kRotulos = {"Ano",          "Modelo",       "Serie", "Número Inicial",
                                                         "Número Final", "Justificativa"};

// The six answers, or nothing from the first box cancelled on.
std::optional<std::array<std::string, ciQuantos>> PedirFaixa() {
  std::array<std::string, ciQuantos> respostas;
  for (int i = 0; i < ciQuantos; ++i) {
    TPedidoTexto pedido;
    pedido.Legenda = "Inutilização de numeração";
    pedido.Rotulo = kRotulos[static_cast<std::size_t>(i)];
    TRespostaTexto r = Dialogos().ConsultaTexto(pedido);
    if (r.Resultado != 1) return std::nullopt;
    respostas[static_cast<std::size_t>(i)] = std::move(r.Texto);
  }
  return respostas;
}

// The authority's answer, whichever it was, into the log and the answer memos.
void RelatorioInutilizacao(TfrmGerenciarNFE& j) {
  const TNFeInutilizacao& s = j.ZetaNFe1.Servicos().ServicoInutilizacao();
  AcrescentarLinhas(*j.memoLog, {"", "Status   : " + std::to_string(s.cStat) + " - " + s.xMotivo,
                                 "Ambiente : " + TpAmbParaTexto(s.tpAmb), "Protocolo: " + s.NumeroProtocolo});
  j.MemoResp->setPlainText(QString::fromStdString(s.RespostaExtraida));
  j.memoRespWS->setPlainText(QString::fromStdString(s.RespostaBruta));
  j.pgRespostas->setCurrentWidget(j.memoLog);
}

}  // namespace

void TfrmGerenciarNFE::btnInutilizarClick() {
  ExibirMensagem("Atenção", "Esse processo é irreversível", "Se não tem certeza, cancele", "!", "");
  const auto respostas = PedirFaixa();
  if (!respostas) return;
  std::array<int, ciJustificativa> numeros{};
  for (std::size_t i = 0; i < numeros.size(); ++i) numeros[i] = TextoParaInteiro((*respostas)[i]);

  TNFeInutilizacao& servico = ZetaNFe1.Servicos().ServicoInutilizacao();
  servico.Limpar();
  try {
    const std::string cnpj = edtEmitCNPJ->text().toStdString();
    ExecutarSemStatus(ZetaNFe1, [&] {
      ZetaNFe1.Servicos().InutilizarFaixa(cnpj, (*respostas)[ciJustificativa], numeros[ciAno], numeros[ciModelo],
                                          numeros[ciSerie], numeros[ciInicial], numeros[ciFinal]);
    });
  } catch (const Exception&) {
    // A refusal by the authority is shown with what it answered.
    if (servico.cStat != 0) RelatorioInutilizacao(*this);
    throw;
  }
  RelatorioInutilizacao(*this);
  ExibirMensagem(std::to_string(servico.cStat) + " - " + servico.xMotivo, "Protocolo: " + servico.NumeroProtocolo, "",
                 "!", "");
}
