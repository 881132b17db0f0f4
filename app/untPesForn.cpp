/*
 * Sets the search window on the whole TBforn list in name order; a typed letter or digit asks for
 * text and moves to a supplier by name, trade name, CNPJ or code.
 */
#include "untPesForn.h"

#include "StrCon.h"
#include "untFuncoes.h"

namespace {

bool okPressionado = false;

}  // namespace

TfrmPesForn::TfrmPesForn(QWidget* parent)
    : TfrmPesquisa("frmPesForn", QStringLiteral("Valdrin - Pesquisa de Fornecedore"), okPressionado, parent) {
  qrPadrao.SetSQL({"select * from TBforn", "order by nome"});
  DefinirColunas({{"FANTASIA", {}, "", 176},
                  {"NOME", {}, "", 197},
                  {"ENDERECO", QStringLiteral("ENDEREÇO"), "", 193},
                  {"CNPJ", {}, "", 97}});
  DefinirCorAlternada(kCorCreme, false);
}

void TfrmPesForn::FormShow() {
  DefinirOk(false);
  Conectar();
  // Each show reopens the whole list.
  Reabrir();
}

bool TfrmPesForn::FormKeyPress(QChar tecla) {
  // Unlike the customer search, a space opens nothing here.
  if (!LetraOuDigito(tecla)) return false;
  const std::string texto = StringCollection.Maiusculas(EntreTextoDigitado(
      "Busca de Fornecedor", "Informe a Nome / Fantazia / CNPJ", QString(tecla).toStdString(), "Valdrin - Pesquisa"));
  // The code form of the text is matched only against COD.
  const std::string codigo = CodigoPreenchido(texto);
  if (!Localizar({{"NOME", texto}, {"FANTASIA", texto}, {"CNPJ", texto}, {"COD", codigo}}))
    NaoEncontrado("Fornecedor Não Encontrado");
  return true;
}
