// Identification, referenced documents, parties and places.
#include "pcnNFeW.h"

void TNFeW::WriteIde() {}
void TNFeW::WriteNFref() {}
void TNFeW::WriteRefNFe(int) {}
void TNFeW::WriteRefNF(int) {}
void TNFeW::WriteRefNFP(int) {}
void TNFeW::WriteRefCTe(int) {}
void TNFeW::WriteRefECF(int) {}
void TNFeW::WriteEmit() {}
void TNFeW::WriteEnderEmit() {}
void TNFeW::WriteAvulsa() {}
void TNFeW::WriteDest() {}
std::string TNFeW::WriteEnderDest() { return {}; }
void TNFeW::WriteRetirada() {}
void TNFeW::WriteEntrega() {}
void TNFeW::WriteAutXML() {}

TEnderecoAjustado AdjustForeignAddress(const TNFeW::TGeradorOpcoes&, std::int32_t cMun, std::string xMun,
                                       std::string UF, std::int32_t) {
  return {cMun, std::move(xMun), std::move(UF)};
}
