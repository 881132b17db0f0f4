/*
 * Reads the receipt-query reply for the document kind named by SufixoDocumento: the root is
 * retConsReci plus the suffix, and each protocol is prot plus the suffix. ReadXml clears the
 * previous reply and reads the batch fields. Only for a processed batch does LerProtocolos add one
 * item per protocol group.
 */
#include "pcnRetConsReciDFe.h"

#include "Exception.h"
#include "pcnMensagem_p.h"

using namespace mensagem;

namespace {
constexpr std::int32_t kLoteProcessado = 104;
}

// A reader kept across polls must not show the protocols of an earlier reply.
void TRetConsReciDFe::Limpar() {
  versao.clear();
  tpAmb = taProducao;
  verAplic.clear();
  nRec.clear();
  cStat = 0;
  xMotivo.clear();
  cUF = 0;
  cMsg = 0;
  xMsg.clear();
  ProtDFe.Clear();
}

bool TRetConsReciDFe::ReadXml() {
  Limpar();
  try {
    const std::string raiz = "retConsReci" + SufixoDocumento;
    if (leitor_.RecortarGrupo(1, raiz).empty()) return false;
    versao = leitor_.LerAtributo("versao", raiz);
    tpAmb = TpAmb(leitor_);
    verAplic = Texto(leitor_, "verAplic");
    nRec = Texto(leitor_, "nRec");
    cStat = Inteiro(leitor_, "cStat");
    xMotivo = Texto(leitor_, "xMotivo");
    cUF = Inteiro(leitor_, "cUF");
    cMsg = Inteiro(leitor_, "cMsg");
    xMsg = Texto(leitor_, "xMsg");
    if (cStat == kLoteProcessado) LerProtocolos();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TRetConsReciDFe::LerProtocolos() {
  const std::string grupo = "prot" + SufixoDocumento;
  for (int i = 1;; ++i) {
    const std::string texto(leitor_.RecortarGrupo(1, grupo, "", i));
    if (texto.empty()) break;
    TProtDFeCollectionItem& item = ProtDFe.NovoItem();
    item.TextoProtocolo = texto;
    // A protocol without infProt is kept with only its text, so the item count still matches the
    // protocol groups.
    if (leitor_.RecortarGrupo(2, "infProt").empty()) continue;
    item.Id = leitor_.LerAtributo("Id", "infProt");
    // The key tag also follows the suffix, e.g. chNFe for "NFe".
    LerInfProt(leitor_, item, "ch" + SufixoDocumento);
  }
}
