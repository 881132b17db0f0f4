/*
 * Reads the service-status reply whose root is retConsStatServ plus SufixoRaiz. ReadXml resets
 * every field through Limpar, cuts the root and reads each field from it.
 */
#include "pcnRetConsStatServ.h"

#include "Exception.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

void TRetConsStatServ::Limpar() {
  versao.clear();
  tpAmb = taProducao;
  dhRecbto = 0;
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  verAplic.clear();
  tMed = 0;
  dhRetorno = 0;
  xObs.clear();
}

bool TRetConsStatServ::ReadXml() {
  Limpar();
  try {
    // With the default empty suffix, the root is plain retConsStatServ.
    const std::string raiz = "retConsStatServ" + SufixoRaiz;
    if (leitor_.RecortarGrupo(1, raiz).empty()) return false;
    versao = leitor_.LerAtributo("versao", raiz);
    tpAmb = TpAmb(leitor_);
    verAplic = Texto(leitor_, "verAplic");
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    cUF = Inteiro(leitor_, "cUF");
    dhRecbto = DataHora(leitor_, "dhRecbto");
    tMed = Inteiro(leitor_, "tMed");
    dhRetorno = DataHora(leitor_, "dhRetorno");
    xObs = Texto(leitor_, "xObs");
    return true;
  } catch (const Exception&) {
    return false;
  }
}
