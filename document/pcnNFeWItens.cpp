// Placeholder: the item and product writers.
#include "pcnNFeW.h"

void TNFeW::WriteDet() {}
void TNFeW::WriteProd(int) {}
void TNFeW::WriteNVE(int) {}
void TNFeW::WriteDI(int) {}
void TNFeW::WriteAdi(int, int) {}
void TNFeW::WriteDetExport(int) {}
void TNFeW::WriteRastro(int) {}
void TNFeW::WriteVeicProd(int) {}
void TNFeW::WriteMed(int) {}
void TNFeW::WriteArma(int) {}
void TNFeW::WriteComb(int) {}
void TNFeW::WriteCIDE(int) {}
void TNFeW::WriteEncerrante(int) {}
void TNFeW::WriteICMSComb(int) {}
void TNFeW::WriteICMSInter(int) {}
void TNFeW::WriteICMSCons(int) {}

bool AnvisaCodeAcceptable(std::string_view) { return true; }
