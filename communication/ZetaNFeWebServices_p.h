#pragma once
// Helpers the NF-e services share.

#include <string>

#include "DateTime.h"
#include "pcnProcNFe.h"

// "DD/MM/YYYY hh:nn:ss"; empty for a zero date when asked.
std::string DataDoResumo(TDateTime valor, bool vaziaQuandoZero);
// The NF-e namespace as the builders' xmlns attribute text.
std::string AtributoNamespaceNFe();
// Renames the start and end tags of every element of that name (any letter
// case, any prefix kept) to novo; text content is never touched. True when
// one was renamed.
bool RenomearElemento(std::string& xml, const std::string& nome, const std::string& novo);

// The protocol's fields (a reply's protNFe or one of a receipt's) into the
// note's authorisation protocol.
template <class Protocolo>
void CopiarProtocolo(TProcNFe& destino, const Protocolo& prot) {
  destino.tpAmb = prot.tpAmb;
  destino.verAplic = prot.verAplic;
  destino.chNFe = prot.chNFe;
  destino.dhRecbto = prot.dhRecbto;
  destino.nProt = prot.nProt;
  destino.digVal = prot.digVal;
  destino.cStat = prot.cStat;
  destino.xMotivo = prot.xMotivo;
  destino.cMsg = prot.cMsg;
  destino.xMsg = prot.xMsg;
}
