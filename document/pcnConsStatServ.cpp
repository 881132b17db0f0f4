/*
 * Builds the service-status message. The constructor fixes the root's suffix, its namespace text
 * and whether cUF is written. BuildXml empties alerts and text, then writes tpAmb, the optional
 * cUF and the fixed service word, in the order the layout gives.
 */
#include "pcnConsStatServ.h"

#include <utility>

#include "pcnMensagem_p.h"

TConsStatServ::TConsStatServ(std::string versao, std::string atributoNamespace, std::string sufixoRaiz, bool incluirCUF)
    : Versao(std::move(versao)),
      AtributoNamespace(std::move(atributoNamespace)),
      SufixoRaiz(std::move(sufixoRaiz)),
      IncluirCUF(incluirCUF) {}

bool TConsStatServ::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("consStatServ" + SufixoRaiz + " " + AtributoNamespace + mensagem::Atributo("versao", Versao));
  gerador_.EscreverCampo(fcTexto, "FP03", "tpAmb", 1, 1, 1, TpAmbParaTexto(tpAmb), "Identificação do Ambiente");
  // cUF goes between tpAmb and xServ, so the element order holds whether or not it is written.
  if (IncluirCUF) gerador_.EscreverCampo(fcInteiro, "FP04", "cUF", 2, 2, 1, cUF, "Código do UF (Unidade da Federação)");
  gerador_.EscreverCampo(fcTexto, "FP05", "xServ", 6, 6, 1, "STATUS", "Descrição do serviço");
  gerador_.EscreverGrupo("/consStatServ" + SufixoRaiz);
  return gerador_.ListaDeAlertas().empty();
}
