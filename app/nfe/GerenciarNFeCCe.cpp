// The correction letter: sending and printing.
#include "untGerenciarNFE.h"

void TfrmGerenciarNFE::ConectarCCe() {}
