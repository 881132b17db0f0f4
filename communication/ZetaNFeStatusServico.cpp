// The service-status query.

#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "ZetaUtilData.h"
#include "pcnAuxiliar.h"
#include "pcnConsStatServ.h"
#include "pcnConstantesNFe.h"
#include "pcnConversaoNota.h"
#include "pcnRetConsStatServ.h"

std::string DataDoResumo(TDateTime valor, bool vaziaQuandoZero) {
  // A zero date gives empty text only when the flag is set; otherwise it is formatted as
  // day/month/year and time.
  if (vaziaQuandoZero && valor == 0) return "";
  return FormatDateTimeSlashed(valor, "DD/MM/YYYY hh:nn:ss");
}

std::string AtributoNamespaceNFe() { return "xmlns=\"" + std::string(kNamespaceNFe) + "\""; }

// Limpar runs here, so every result field starts cleared before the first query.
TNFeStatusServico::TNFeStatusServico(TZetaNFe& componente) : TNFeWebService(componente) { Limpar(); }

void TNFeStatusServico::Limpar() {
  TNFeWebService::Limpar();
  IniciarServico(stNFeStatusServico, svNfeStatusServico, "ped-sta", "sta");
  xObs.clear();
  TMed = 0;
  dhRecbto = 0;
  dhRetorno = 0;
}

void TNFeStatusServico::DefinirServicoEAction() {
  DefinirServicoEActionPadrao("NFeStatusServico4", "/nfeStatusServicoNF");
}

void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ cons(VersaoServico, AtributoNamespaceNFe(), "", true);
  AplicarOpcoesGerador(cons.Gerador().Opcoes());
  cons.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  cons.cUF = ConfiguracoesNFe().WebServices().UFCodigo();
  (void)cons.BuildXml();
  MensagemDados = cons.Gerador().ArquivoFormatoXML();
}

bool TNFeStatusServico::TratarResposta() {
  TRetConsStatServ ret;
  // The reply is sought under any of these three result element names.
  LerResultados(ret, ExtrairResposta({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"}));
  TMed = ret.tMed;
  dhRetorno = ret.dhRetorno;
  xObs = ret.xObs;
  // The reply's time is read with its offset; it is taken as the authority
  // states it, with no adjustment for any authoriser.
  dhRecbto = ret.dhRecbto;
  // An empty xObs still leaves the line break after xMotivo.
  Mensagem = xMotivo + "\r\n" + xObs;
  TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
  // A reply without a mean time (a stopped service) leaves the last one.
  if (ws.AjustaAguardaConsultaRet && TMed > 0) ws.AguardarConsultaRet = static_cast<std::uint32_t>(TMed) * 1000u;
  return cStat == 107;
}

std::string TNFeStatusServico::ResumoResposta() {
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbParaTexto(tpAmb) + "\r\nVersão Aplicativo: " + verAplic +
         " \r\nStatus Código: " + std::to_string(cStat) + "\r\nStatus Descrição: " + xMotivo +
         "\r\nUF: " + SiglaUFDoCodigo(cUF) + "\r\nRecebimento: " + DataDoResumo(dhRecbto, true) +
         "\r\nTempo Médio: " + std::to_string(TMed) + "\r\nRetorno: " + DataDoResumo(dhRetorno, true) +
         "\r\nObservação: " + xObs + "\r\n";
}

std::string TNFeStatusServico::TextoFalha(const std::exception&) {
  // Every failure gives this same fixed text; the exception's message is dropped.
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}
