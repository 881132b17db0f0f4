// Printing, PDF, the XML and signature checks, e-mail and the certificate choice.
#include "untGerenciarNFE.h"

void TfrmGerenciarNFE::ConectarImpressao() {}
