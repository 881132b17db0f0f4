/*
 * Builds the ConsCad registration query in the object's generator, clearing earlier text and
 * alerts so that a rebuilt object reports only its own alerts.
 */
#include "pcnConsCad.h"

#include "pcnConstantesNFe.h"
#include "pcnMensagem_p.h"

using mensagem::Atributo;

bool TConsCad::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("ConsCad" + Atributo("xmlns", kNamespaceNFe) + Atributo("versao", Versao));
  gerador_.EscreverGrupo("infCons");
  gerador_.EscreverCampo(fcTexto, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
  gerador_.EscreverCampo(fcTexto, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
  // Only one key identifies the taxpayer, in order of preference: IE, then CNPJ, then CPF. When
  // all three are empty, none is written.
  if (!IE.empty())
    gerador_.EscreverCampo(fcTexto, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
  else if (!CNPJ.empty())
    gerador_.EscreverCampoCNPJCPF("GP07", "GP08", CNPJ, true, true);
  else if (!CPF.empty())
    gerador_.EscreverCampoCNPJCPF("GP07", "GP08", CPF, true, true);
  gerador_.EscreverGrupo("/infCons");
  gerador_.EscreverGrupo("/ConsCad");
  return gerador_.ListaDeAlertas().empty();
}
