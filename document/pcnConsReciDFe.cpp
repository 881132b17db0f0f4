/*
 * Builds the receipt-query message. BuildXml empties the generator's alerts and text, then writes
 * the root named consReci plus SufixoDocumento with the namespace attribute and version, then
 * tpAmb and nRec, and closes the root.
 */
#include "pcnConsReciDFe.h"

#include <utility>

#include "pcnMensagem_p.h"

TConsReciDFe::TConsReciDFe(std::string versao, std::string atributoNamespace, std::string sufixoDocumento)
    : Versao(std::move(versao)),
      AtributoNamespace(std::move(atributoNamespace)),
      SufixoDocumento(std::move(sufixoDocumento)) {}

bool TConsReciDFe::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  // Emptying the text as well means a second call builds a fresh message instead of adding to the
  // earlier one.
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("consReci" + SufixoDocumento + " " + AtributoNamespace + mensagem::Atributo("versao", Versao));
  gerador_.EscreverCampo(fcTexto, "BP03", "tpAmb", 1, 1, 1, TpAmbParaTexto(tpAmb), "Identificação do Ambiente");
  // The 15, 15 bounds ask for exactly fifteen digits; a shorter or longer receipt is left to the
  // generator's check.
  gerador_.EscreverCampo(fcTextoNumerico, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  gerador_.EscreverGrupo("/consReci" + SufixoDocumento);
  return gerador_.ListaDeAlertas().empty();
}
