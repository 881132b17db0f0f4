/*
 * Builds the distribution-service request. The constructor fixes the envelope, the namespace text,
 * the tag names of the key form and whether cUFAutor is written. BuildXml picks one of three forms
 * from which of NSU, chNFe and ultNSU is set, and NSUComZeros gives both sequence-number forms
 * their padded digits.
 */
#include "pcnDistDFeInt.h"

#include <charconv>
#include <cstdint>
#include <utility>

#include "Utf8.h"
#include "pcnAuxiliar.h"
#include "pcnMensagem_p.h"

std::string NSUComZeros(std::string_view numero) {
  constexpr std::size_t kDigitos = 15;
  // Trimming first lets surrounding blanks pass; for example, " 42 " is read as 42 and becomes
  // 000000000000042, while "-5" or "12a" becomes fifteen zeros.
  numero = utf8::Trim(numero);
  std::uint64_t valor = 0;
  const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), valor);
  // Only digits count: a sign, a blank inside or a number past 64 bits is no sequence number.
  if (erro != std::errc() || fim != numero.data() + numero.size() || valor > static_cast<std::uint64_t>(INT64_MAX))
    valor = 0;
  return mensagem::ZerosAEsquerda(valor, kDigitos);
}

TDistDFeInt::TDistDFeInt(std::string versao, std::string atributoNamespace, std::string tagEnvelope,
                         std::string tagGrupoChave, std::string tagChave, bool incluirCUFAutor)
    : Versao(std::move(versao)),
      AtributoNamespace(std::move(atributoNamespace)),
      TagEnvelope(std::move(tagEnvelope)),
      TagGrupoChave(std::move(tagGrupoChave)),
      TagChave(std::move(tagChave)),
      IncluirCUFAutor(incluirCUFAutor) {}

bool TDistDFeInt::BuildXml() {
  // Alerts of an earlier build would make a good build look bad.
  gerador_.ListaDeAlertas().clear();
  gerador_.SetArquivoFormatoXML("");
  // The envelope opens before the root and closes after it, so both TagEnvelope checks must stay
  // in step.
  if (!TagEnvelope.empty()) gerador_.EscreverGrupo(TagEnvelope);
  gerador_.EscreverGrupo("distDFeInt " + AtributoNamespace + mensagem::Atributo("versao", Versao));
  gerador_.EscreverCampo(fcTexto, "A03", "tpAmb", 1, 1, 1, TpAmbParaTexto(tpAmb), "Identificação do Ambiente");
  if (IncluirCUFAutor) gerador_.EscreverCampo(fcInteiro, "A04", "cUFAutor", 2, 2, 0, cUFAutor, "Sigla da UF");
  gerador_.EscreverCampoCNPJCPF("A05", "A06", CNPJCPF, true, true);
  // An empty ultNSU, reached when NSU and chNFe are both empty, fails to parse and is sent as
  // fifteen zeros.
  if (!NSU.empty()) {
    WriteNSU("consNSU", "A10", "NSU", NSU, "NSU específico");
  } else if (!chNFe.empty()) {
    gerador_.EscreverGrupo(TagGrupoChave);
    gerador_.EscreverCampo(fcTexto, "A12", TagChave, 44, 44, 1, chNFe, "Chave do DFe");
    // The key is still written when invalid; only the alert makes BuildXml return false.
    if (!IsValidAccessKey(chNFe)) gerador_.RegistrarAlerta("A12", TagChave, "", "Chave do DFe inválida");
    gerador_.EscreverGrupo("/" + TagGrupoChave);
  } else {
    WriteNSU("distNSU", "A08", "ultNSU", ultNSU, "Último NSU recebido pela Empresa");
  }
  gerador_.EscreverGrupo("/distDFeInt");
  if (!TagEnvelope.empty()) gerador_.EscreverGrupo("/" + TagEnvelope);
  return gerador_.ListaDeAlertas().empty();
}

// Shared by both sequence-number forms: opens the group, writes the padded number under the given
// tag, then closes the group.
void TDistDFeInt::WriteNSU(std::string_view grupo, std::string_view id, std::string_view tag, std::string_view numero,
                           std::string_view descricao) {
  gerador_.EscreverGrupo(grupo);
  gerador_.EscreverCampo(fcTexto, id, tag, 1, 15, 1, NSUComZeros(numero), descricao);
  gerador_.EscreverGrupo("/" + std::string(grupo));
}
