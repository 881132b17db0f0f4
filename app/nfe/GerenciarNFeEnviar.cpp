// Generating and sending a note.
#include "untGerenciarNFE.h"

void TfrmGerenciarNFE::ConectarEnvio() {}
