/*
 * Reads a voiding reply or a stored processed voiding. ReadXml resets every field through Limpar
 * and takes the request's Id when inutNFe is present. It then reads the reply fields from
 * retInutNFe, or from infInut when retInutNFe is missing, and finally the justification.
 */
#include "pcnRetInutNFe.h"

#include "Exception.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

void TRetInutNFe::Limpar() {
  versao.clear();
  Id.clear();
  tpAmb = taProducao;
  verAplic.clear();
  cStat = 0;
  xMotivo.clear();
  xJust.clear();
  cUF = 0;
  ano = 0;
  CNPJ.clear();
  mod = 0;
  serie = 0;
  nNFIni = 0;
  nNFFin = 0;
  dhRecbto = 0;
  nProt.clear();
}

bool TRetInutNFe::ReadXml() {
  Limpar();
  try {
    // Id is the attribute of infInut inside the echoed request.
    if (!leitor_.RecortarGrupo(1, "inutNFe").empty()) Id = leitor_.LerAtributo("Id", "infInut");
    std::string_view grupo = "retInutNFe";
    // Without retInutNFe, a bare infInut is read as the reply.
    if (leitor_.RecortarGrupo(1, grupo).empty()) {
      grupo = "infInut";
      if (leitor_.RecortarGrupo(1, grupo).empty()) return false;
    }
    LerResposta(grupo);
    // In a stored processed voiding the first infInut is the request's, where
    // the justification stands.
    if (!leitor_.RecortarGrupo(1, "infInut").empty()) xJust = Texto(leitor_, "xJust");
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TRetInutNFe::LerResposta(std::string_view grupo) {
  versao = leitor_.LerAtributo("versao", grupo);
  tpAmb = TpAmb(leitor_);
  verAplic = Texto(leitor_, "verAplic");
  cStat = Inteiro(leitor_, "cStat");
  xMotivo = Texto(leitor_, "xMotivo");
  cUF = Inteiro(leitor_, "cUF");
  ano = Inteiro(leitor_, "ano");
  CNPJ = Texto(leitor_, "CNPJ");
  mod = Inteiro(leitor_, "mod");
  serie = Inteiro(leitor_, "serie");
  nNFIni = Inteiro(leitor_, "nNFIni");
  nNFFin = Inteiro(leitor_, "nNFFin");
  dhRecbto = DataHora(leitor_, "dhRecbto");
  nProt = Texto(leitor_, "nProt");
}
