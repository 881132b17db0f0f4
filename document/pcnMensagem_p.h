#pragma once
// Small pieces shared by the service-message builders and reply readers.

#include <cstdint>
#include <string>
#include <string_view>

#include "ZetaUtilXml.h"
#include "pcnConversaoNota.h"
#include "pcnLeitor.h"
#include "pcnNFeR_p.h"

namespace mensagem {

// ` nome="valor"`, escaped, for a group's start tag.
inline std::string Atributo(std::string_view nome, std::string_view valor) {
  return " " + std::string(nome) + "=\"" + ConvertXmlEntities(valor, false) + "\"";
}

// The field readers are the NF-e reader's own.
using nfer::DataHora;
using nfer::Inteiro;
using nfer::Texto;

// The number's digits left-filled with "0" to the width, never cut: a longer
// number keeps its digits, so the generator's length check can see it.
inline std::string ZerosAEsquerda(std::uint64_t numero, std::size_t largura) {
  std::string texto = std::to_string(numero);
  if (texto.size() < largura) texto.insert(0, largura - texto.size(), '0');
  return texto;
}

// An unknown code reads as the table's first value.
inline TpcnTipoAmbiente TpAmb(const TLeitor& leitor) {
  bool ok = false;
  return TextoParaTpAmb(ok, Texto(leitor, "tpAmb"));
}

// The fields of the infProt group just cut, into a protocol record; the key's
// tag is "ch" + the document kind.
template <typename Protocolo>
void LerInfProt(const TLeitor& leitor, Protocolo& p, std::string_view tagChave = "chNFe") {
  p.tpAmb = TpAmb(leitor);
  p.verAplic = Texto(leitor, "verAplic");
  p.chNFe = Texto(leitor, tagChave);
  p.dhRecbto = DataHora(leitor, "dhRecbto");
  p.nProt = Texto(leitor, "nProt");
  p.digVal = Texto(leitor, "digVal");
  p.cStat = Inteiro(leitor, "cStat");
  p.xMotivo = Texto(leitor, "xMotivo");
  p.cMsg = Inteiro(leitor, "cMsg");
  p.xMsg = Texto(leitor, "xMsg");
}

}  // namespace mensagem
