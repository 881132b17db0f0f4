/*
 * Writes the admCscNFCe request into the object's generator, clearing its earlier text and alerts
 * first so the same object can be built again. The dadosCsc group goes out only when the operation
 * revokes a code.
 */
#include "pcnAdmCSCNFCe.h"

#include "pcnConstantesNFe.h"
#include "pcnMensagem_p.h"

using mensagem::Atributo;

bool TAdmCSCNFCe::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  gerador_.EscreverGrupo("admCscNFCe" + Atributo("xmlns", kNamespaceNFe) + Atributo("versao", Versao));
  gerador_.EscreverCampo(fcTexto, "AP03", "tpAmb", 1, 1, 1, TpAmbParaTexto(tpAmb), "Identificação do Ambiente");
  gerador_.EscreverCampo(fcTexto, "AP04", "indOp", 1, 1, 1, IndOpParaTexto(indOp), "Indicador de Operação");
  gerador_.EscreverCampo(fcTexto, "AP05", "raizCNPJ", 8, 8, 1, raizCNPJ, "Raiz do CNPJ");
  if (indOp == indopRevogaCSC) {
    gerador_.EscreverGrupo("dadosCsc");
    // A negative idCsc cannot be padded as unsigned, so it goes out as std::to_string gives it,
    // e.g. -5 as "-5"; otherwise it is padded with zeros to six digits, e.g. 42 as 000042.
    gerador_.EscreverCampo(
        fcTexto, "AP07", "idCsc", 6, 6, 1,
        idCsc < 0 ? std::to_string(idCsc) : mensagem::ZerosAEsquerda(static_cast<std::uint64_t>(idCsc), 6),
        "Identificador do CSC");
    gerador_.EscreverCampo(fcTexto, "AP08", "codigoCsc", 16, 16, 1, codigoCsc, "Código do CSC");
    gerador_.EscreverGrupo("/dadosCsc");
  }
  gerador_.EscreverGrupo("/admCscNFCe");
  return gerador_.ListaDeAlertas().empty();
}
