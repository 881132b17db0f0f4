// Placeholder: the tax writers of one item.
#include "pcnNFeW.h"

void TNFeW::WriteImposto(int) {}
void TNFeW::WriteImpostoDevol(int) {}
void TNFeW::WriteIcms(int) {}
void TNFeW::WriteIPI(int) {}
void TNFeW::WriteII(int) {}
void TNFeW::WritePIS(int) {}
void TNFeW::WritePISST(int) {}
void TNFeW::WriteCOFINS(int) {}
void TNFeW::WriteCOFINSST(int) {}
void TNFeW::WriteISSQN(int) {}
void TNFeW::WriteICMSUFDest(int) {}
int TNFeW::ForceRejection938Tags() const { return 0; }

std::string IcmsGroupSuffix(TCodigoCSTICMS) { return {}; }
