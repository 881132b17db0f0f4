/*
 * Reads a retEnviNFe reply into TretEnvNFe, taking the header fields and the receipt from anywhere
 * within that group.
 */
#include "pcnRetEnvNFe.h"

#include "Exception.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

bool TretEnvNFe::ReadXml() {
  // Fields are reset before the try, so a missing root or failed read shows nothing of an earlier
  // reply.
  versao.clear();
  tpAmb = taProducao;
  cStat = 0;
  cUF = 0;
  verAplic.clear();
  xMotivo.clear();
  infRec = TInfREC();
  try {
    if (leitor_.RecortarGrupo(1, "retEnviNFe").empty()) return false;
    versao = leitor_.LerAtributo("versao", "retEnviNFe");
    tpAmb = TpAmb(leitor_);
    verAplic = Texto(leitor_, "verAplic");
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    cUF = Inteiro(leitor_, "cUF");
    // Found anywhere in the group, so inside its infRec element.
    infRec.nRec = Texto(leitor_, "nRec");
    infRec.dhRecbto = DataHora(leitor_, "dhRecbto");
    infRec.tMed = Inteiro(leitor_, "tMed");
    return true;
  } catch (const Exception&) {
    return false;
  }
}
