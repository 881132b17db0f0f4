// Sending a caller's XML to a caller's address.

#include "ZetaNFeWebServices.h"
#include "ZetaUtilXml.h"
#include "pcnLeitor.h"

// Sends a request XML supplied by the caller to an address and SOAP action supplied by the caller,
// through the shared web-service base. The URL comes from EnderecoEnvio, the service namespace
// from SoapAction, and the message body is the request as given. The reply kept is the content of
// soap:Body.
TNFeEnvioWebService::TNFeEnvioWebService(TZetaNFe& componente) : TNFeWebService(componente) {
  Limpar();
  // Every clearing (the start of each run) sets it back to stIdle.
  StatusExecucao = stEnvioWebService;
}

void TNFeEnvioWebService::Limpar() {
  TNFeWebService::Limpar();
  VersaoDados.clear();
  RaizArquivoEnvio.clear();
  RaizArquivoResposta.clear();
}

void TNFeEnvioWebService::DefinirURL() { URL = EnderecoEnvio; }

void TNFeEnvioWebService::DefinirServicoEAction() { NamespaceServico = SoapAction; }

void TNFeEnvioWebService::DefinirDadosMsg() {
  TLeitor leitor;
  leitor.SetGrupo(XMLRequisicao);
  // The root's versao attribute becomes the versaoDados header text built by GerarVersaoDadosSoap.
  VersaoDados = leitor.LerAtributo("versao");
  MensagemDados = XMLRequisicao;
}

std::string TNFeEnvioWebService::GerarVersaoDadosSoap() { return "<versaoDados>" + VersaoDados + "</versaoDados>"; }

bool TNFeEnvioWebService::TratarResposta() {
  RespostaExtraida = ExtractTagContent(RespostaBruta, "soap:Body");
  // No status is read from the reply, so this returns true whatever the body holds;
  // ConferirRespostaVazia is its only check.
  ConferirRespostaVazia();
  return true;
}

std::string TNFeEnvioWebService::TextoFalha(const std::exception&) {
  return "WebService: " + NamespaceServico + "\r\n" + "- Inativo ou Inoperante tente novamente.";
}
