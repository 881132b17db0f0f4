#include "LancamentoNFe.h"

void GravarAutorizacaoNFe(TfrmGerenciarNFE&, const TAutorizacaoNFe&) {
  throw ELancamentoNFe("Lançamento da NFe ainda não disponível");
}

void GravarCancelamentoNFe(TfrmGerenciarNFE&, TpcnTipoAmbiente) {
  throw ELancamentoNFe("Lançamento da NFe ainda não disponível");
}
