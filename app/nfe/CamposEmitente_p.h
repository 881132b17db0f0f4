#pragma once
// The emitter fields of the management window's configuration tab: the
// company row's column each shows, its control and label, and the Emitente
// key of nfecfg.ini it is saved under.

#include "untGerenciarNFE.h"

struct TCampoEmitente {
  const char* Coluna;
  QLineEdit* TfrmGerenciarNFE::*Campo;
  const char* Nome;    // the control's object name
  const char* Rotulo;  // its label
  const char* Chave;
  bool Opcional;  // a column that cannot be read leaves the field as it was
};

inline constexpr TCampoEmitente kCamposEmitente[] = {
    {"CNPJ", &TfrmGerenciarNFE::edtEmitCNPJ, "edtEmitCNPJ", "CNPJ", "CNPJ", false},
    {"IE", &TfrmGerenciarNFE::edtEmitIE, "edtEmitIE", "Insc.Est.", "IE", false},
    {"NOME_EMPRESA", &TfrmGerenciarNFE::edtEmitRazao, "edtEmitRazao", "Razão Social", "RazaoSocial", false},
    {"FANTASIA", &TfrmGerenciarNFE::edtEmitFantasia, "edtEmitFantasia", "Fantasia", "Fantasia", false},
    {"FONE", &TfrmGerenciarNFE::edtEmitFone, "edtEmitFone", "Fone", "Fone", false},
    {"CEP", &TfrmGerenciarNFE::edtEmitCEP, "edtEmitCEP", "CEP", "CEP", false},
    {"ENDERECO", &TfrmGerenciarNFE::edtEmitLogradouro, "edtEmitLogradouro", "Logradouro", "Logradouro", false},
    {"NUMERO", &TfrmGerenciarNFE::edtEmitNumero, "edtEmitNumero", "Número", "Numero", false},
    {"COMPLEMENTO", &TfrmGerenciarNFE::edtEmitComp, "edtEmitComp", "Complemento", "Complemento", true},
    {"BAIRRO", &TfrmGerenciarNFE::edtEmitBairro, "edtEmitBairro", "Bairro", "Bairro", false},
    {"COD_MUNICIPIO", &TfrmGerenciarNFE::edtEmitCodCidade, "edtEmitCodCidade", "Cód. Cidade ", "CodCidade", false},
    {"NOME_CIDADE", &TfrmGerenciarNFE::edtEmitCidade, "edtEmitCidade", "Cidade", "Cidade", true},
    {"UF", &TfrmGerenciarNFE::edtEmitUF, "edtEmitUF", "UF", "UF", false},
};
