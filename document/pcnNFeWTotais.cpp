// Placeholder: totals, transport, billing, payment and the closing groups.
#include "pcnNFeW.h"

void TNFeW::WriteTotal() {}
void TNFeW::WriteICMSTot() {}
void TNFeW::WriteISSQNtot() {}
void TNFeW::WriteRetTrib() {}
void TNFeW::WriteTransp() {}
void TNFeW::WriteTransporta() {}
void TNFeW::WriteRetTransp() {}
void TNFeW::WriteVeicTransp() {}
void TNFeW::WriteReboque() {}
void TNFeW::WriteVol() {}
void TNFeW::WriteLacres(int) {}
void TNFeW::WriteCobr() {}
void TNFeW::WriteFat() {}
void TNFeW::WriteDup() {}
void TNFeW::WritePag() {}
void TNFeW::WriteInfAdic() {}
void TNFeW::WriteObsCont() {}
void TNFeW::WriteObsFisco() {}
void TNFeW::WriteProcRef() {}
void TNFeW::WriteExporta() {}
void TNFeW::WriteCompra() {}
void TNFeW::WriteCana() {}
void TNFeW::WriteForDia() {}
void TNFeW::WriteDeduc() {}
void TNFeW::WriteInfRespTec() {}
