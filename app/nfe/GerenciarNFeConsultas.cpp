// Service status, situation queries, cancellation and voiding.
#include "untGerenciarNFE.h"

void TfrmGerenciarNFE::ConectarConsultas() {}
