// Administration of the NFC-e security code (CSC).

#include "ZetaNFeWebServices.h"
#include "ZetaNFeWebServices_p.h"
#include "pcnAdmCSCNFCe.h"
#include "pcnAuxiliar.h"
#include "pcnRetAdmCSCNFCe.h"

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TZetaNFe& componente) : TNFeWebService(componente) { Limpar(); }

TAdministrarCSCNFCe::~TAdministrarCSCNFCe() = default;

void TAdministrarCSCNFCe::Limpar() {
  TNFeWebService::Limpar();
  // Limpar also runs from the constructor. Each reset therefore restores this service's status and
  // service identity and starts a fresh, empty reply.
  IniciarServico(stAdmCSCNFCe, svAdministrarCSCNFCe, "ped-csc", "csc");
  retorno_ = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  // The same name in every layout, whatever the address table says.
  NamespaceServico = PrefixoWSDL() + "CscNFCe";
  // The SOAP action is the namespace followed by "/admCscNFCe".
  SoapAction = NamespaceServico + "/admCscNFCe";
}

// The request is built from the public fields raizCNPJ, indOp, idCsc and codigoCsc. The
// environment comes from the configuration and the version from VersaoServico.
void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe adm;
  AplicarOpcoesGerador(adm.Gerador().Opcoes());
  adm.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  adm.raizCNPJ = raizCNPJ;
  adm.indOp = indOp;
  adm.idCsc = idCsc;
  adm.codigoCsc = codigoCsc;
  adm.Versao = VersaoServico;
  (void)adm.BuildXml();
  // The message is read from the generator only after BuildXml has filled it; the build's result
  // is discarded.
  MensagemDados = adm.Gerador().ArquivoFormatoXML();
}

bool TAdministrarCSCNFCe::TratarResposta() {
  // A new reply object replaces the old one before reading, so no field of an earlier answer
  // survives.
  retorno_ = std::make_unique<TRetAdmCSCNFCe>();
  LerResultados(*retorno_, ExtrairResposta({"cscNFCeResult", "nfeResultMsg"}));
  // Only status codes 150 to 153 count as success: 152 gives true, 149 and 154 give false.
  return cStat >= 150 && cStat <= 153;
}

std::string TAdministrarCSCNFCe::ResumoResposta() {
  return "Versão Layout: " + versao + " \r\nAmbiente: " + TpAmbParaTexto(tpAmb) +
         " \r\nStatus Código: " + std::to_string(cStat) + " \r\nStatus Descrição: " + xMotivo + " \r\n";
}

// The exception is not inspected, so every failure reports the same text.
std::string TAdministrarCSCNFCe::TextoFalha(const std::exception&) {
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}
