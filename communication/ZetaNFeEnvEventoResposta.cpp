// The event batch's reply: each event takes the result meant for it and a
// registered event gets its processed document (procEventoNFe).

#include "Utf8.h"
#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilArquivo.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "pcnAuxiliar.h"
#include "pcnConversao.h"
#include "pcnEnvEventoNFe.h"
#include "pcnLeitor.h"
#include "pcnRetEnvEventoNFe.h"

namespace {

constexpr const char* kNamespaceAssinatura = "http://www.w3.org/2000/09/xmldsig#";

bool EventoRegistrado(int cStat) { return cStat == 135 || cStat == 136 || cStat == 155; }

}  // namespace

bool TNFeEnvEvento::TratarResposta() {
  eventos_.idLote = IdLote;
  retornoEvento_ = std::make_unique<TRetEventoNFe>();
  TRetEventoNFe& ret = *retornoEvento_;
  LerResultados(ret, ExtrairResposta({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"}));
  if (cStat != 128) return false;

  std::vector<bool> usadas(static_cast<std::size_t>(ret.retEvento.Count()), false);
  for (int i = 0; i < eventos_.Evento.Count(); ++i) {
    TInfEventoCollectionItem& item = eventos_.Evento[i];
    const int j = RespostaDoEvento(item.InfEvento, usadas);
    if (j < 0) continue;
    usadas[static_cast<std::size_t>(j)] = true;
    AplicarResultado(item, static_cast<std::size_t>(i), j);
  }
  return true;
}

int TNFeEnvEvento::RespostaDoEvento(const TInfEvento& evento, const std::vector<bool>& usadas) const {
  const std::string chave = KeepDigits(evento.chNFe);
  const std::string tipo = evento.CodigoDoEvento();
  const TRetEventoNFe& ret = *retornoEvento_;
  for (int j = 0; j < ret.retEvento.Count(); ++j) {
    if (usadas[static_cast<std::size_t>(j)]) continue;
    const TRetInfEvento& r = ret.retEvento[j].RetInfEvento;
    if (KeepDigits(r.chNFe) != chave) continue;
    // A rejection may come without type or sequence; the key then decides.
    const std::string tipoResposta = std::string(utf8::Trim(ExtractTagContent(r.TextoInfEvento, "tpEvento")));
    if (!tipoResposta.empty() && tipoResposta != tipo) continue;
    if (r.nSeqEvento != 0 && r.nSeqEvento != evento.nSeqEvento) continue;
    return j;
  }
  return -1;
}

void TNFeEnvEvento::AplicarResultado(TInfEventoCollectionItem& item, std::size_t indice, int resposta) {
  TRetInfEvento& r = retornoEvento_->retEvento[resposta].RetInfEvento;
  TRetInfEvento& resultado = item.RetInfEvento;
  resultado.tpAmb = r.tpAmb;
  resultado.nProt = r.nProt;
  resultado.dhRegEvento = r.dhRegEvento;
  resultado.cStat = r.cStat;
  resultado.xMotivo = r.xMotivo;
  resultado.NomeArquivo.clear();
  r.NomeArquivo.clear();
  if (!EventoRegistrado(r.cStat)) {
    r.XML.clear();
    resultado.XML.clear();
    return;
  }
  const std::string proc = MontarProcEvento(indice, resposta);
  if (ConfiguracoesNFe().Arquivos().Salvar) {
    const TInfEvento& evento = item.InfEvento;
    const std::string nome = KeepDigits(evento.Id) + "-procEventoNFe.xml";
    const std::string pasta = WithTrailingBackslash(PastaArquivosEvento(evento.CNPJ, evento.detEvento.IE));
    ComponenteNFe().SalvarArquivo(nome, proc, pasta);
    r.NomeArquivo = pasta + nome;
    resultado.NomeArquivo = r.NomeArquivo;
  }
  // Kept as the document saved: decoding its entities would leave a text
  // such as "a < b" in a correction unreadable as XML.
  r.XML = proc;
  resultado.XML = proc;
}

std::string TNFeEnvEvento::InfEventoDaResposta(int resposta) const {
  // The reply's own text when it came as markup; the decoded one when the
  // server sent it entity-escaped.
  const bool marcado = RespostaExtraida.find('<') != std::string::npos;
  TLeitor leitor;
  leitor.SetArquivo(marcado ? RespostaExtraida : ConvertXmlEntities(RespostaExtraida, true, true));
  if (leitor.RecortarGrupo(1, "retEnvEvento").empty()) (void)leitor.RecortarGrupo(1, "retEvento");
  return std::string(leitor.RecortarGrupo(2, "infEvento", "", resposta + 1));
}

// The event as signed and sent (its own element, so nothing of another event
// can be taken) and the authority's result for it.
std::string TNFeEnvEvento::MontarProcEvento(std::size_t indice, int resposta) const {
  const std::string v = ComponenteNFe().VersaoServicoTexto(svRecepcaoEventoUF);
  const std::string& enviado = eventosAssinados_.at(indice);
  return "<procEventoNFe versao=\"" + v + "\" " + AtributoNamespaceNFe() + "><evento versao=\"" + v + "\">" +
         ExtractTagContent(enviado, "infEvento", true) + "<Signature xmlns=\"" + kNamespaceAssinatura + "\">" +
         ExtractTagContent(enviado, "SignedInfo", true) + ExtractTagContent(enviado, "SignatureValue", true) +
         ExtractTagContent(enviado, "KeyInfo", true) + "</Signature></evento><retEvento versao=\"" + v + "\">" +
         InfEventoDaResposta(resposta) + "</retEvento></procEventoNFe>";
}

std::string TNFeEnvEvento::ResumoResposta() {
  const TRetEventoNFe& r = *retornoEvento_;
  std::string resumo = "Versão Layout: " + r.versao + " \r\nAmbiente: " + TpAmbParaTexto(r.tpAmb) +
                       " \r\nVersão Aplicativo: " + r.verAplic + " \r\nStatus Código: " + std::to_string(r.cStat) +
                       " \r\nStatus Descrição: " + r.xMotivo + " \r\n";
  if (r.retEvento.Count() > 0)
    resumo += "Recebimento: " + DataDoResumo(r.retEvento[0].RetInfEvento.dhRegEvento, true) + " \r\n";
  return resumo;
}
