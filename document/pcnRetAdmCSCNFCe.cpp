/*
 * Reads the security-code service's reply. Limpar resets every field, then ReadXml cuts the root,
 * reads the reply's own fields and builds one list item for each dadosCsc group.
 */
#include "pcnRetAdmCSCNFCe.h"

#include "Exception.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

void TRetAdmCSCNFCe::Limpar() {
  versao.clear();
  tpAmb = taProducao;
  indOp = indopConsultaCSC;
  cStat = 0;
  xMotivo.clear();
  dadosCsc.Clear();
}

bool TRetAdmCSCNFCe::ReadXml() {
  Limpar();
  try {
    if (leitor_.RecortarGrupo(1, "retAdmCscNFCe").empty()) return false;
    versao = leitor_.LerAtributo("versao", "retAdmCscNFCe");
    tpAmb = TpAmb(leitor_);
    bool ok = false;
    indOp = TextoParaIndOp(ok, Texto(leitor_, "indOp"));
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    // Each pass cuts the i-th dadosCsc group, and the item's fields are read from that group. The
    // loop stops at the first cut that comes back empty.
    for (int i = 1; !leitor_.RecortarGrupo(2, "dadosCsc", "", i).empty(); ++i) {
      TRetdadosCscCollectionItem& item = dadosCsc.NovoItem();
      item.idCsc = Inteiro(leitor_, "idCsc");
      item.codigoCsc = Texto(leitor_, "codigoCsc");
    }
    if (dadosCsc.Empty()) dadosCsc.NovoItem();
    return true;
  } catch (const Exception&) {
    return false;
  }
}
