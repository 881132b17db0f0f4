/*
 * Builds the protocol-query message: BuildXml empties alerts and text, then writes consSitNFe with
 * the fixed namespace, and tpAmb, the service word and the 44-digit key in that order.
 */
#include "pcnConsSitNFe.h"

#include "pcnConstantesNFe.h"
#include "pcnMensagem_p.h"

using mensagem::Atributo;

bool TConsSitNFe::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("consSitNFe" + Atributo("xmlns", kNamespaceNFe) + Atributo("versao", Versao));
  gerador_.EscreverCampo(fcTexto, "EP03", "tpAmb", 1, 1, 1, TpAmbParaTexto(tpAmb), "Identificação do Ambiente");
  // xServ is a fixed word; its 9, 9 bounds match the length of CONSULTAR.
  gerador_.EscreverCampo(fcTexto, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
  gerador_.EscreverCampo(fcTextoNumerico, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
  gerador_.EscreverGrupo("/consSitNFe");
  return gerador_.ListaDeAlertas().empty();
}
