#pragma once
// The product search: the list comes from PC_LISTA_PRODUTOS by a description
// typed into the input box (begins with, contains or ends with it), limited to
// goods in stock unless the boxes admit raw material, consumption items, fixed
// assets or products out of stock; a text without letters or digits moves to
// a row of the current list by barcode, reference or code. Callers read COD.

#include <QCheckBox>
#include <memory>
#include <string>
#include <string_view>

#include "PesquisaBase.h"

// The list's statement: products of PC_LISTA_PRODUTOS(:DSC) with stock of at
// least :EST, without the item kinds whose tags (raw material 1, consumption 2,
// fixed asset 4) are missing from `marcas`, by description.
std::string SqlListaProdutos(int marcas);

// :DSC for a description and mode (NULL, finding nothing, past the column's size).
db::TValue PadraoProduto(std::string_view descricao, TModoPesquisa modo);

class TfrmPesProd : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesProd(QWidget* parent = nullptr);

  TGrupoModos* Modos;
  QCheckBox* CheckBox1;  // raw material
  QCheckBox* CheckBox2;  // consumption items
  QCheckBox* CheckBox3;  // fixed assets
  QCheckBox* CheckBox4;  // "Listar produtos em falta"

  // Sets the list's statement for the ticked item-kind boxes.
  void BuscarSQL();
  void CheckBox4Click();

 protected:
  void FormShow() override;
  bool FormKeyDown(QKeyEvent* evento) override;
  bool FormKeyPress(QChar tecla) override;

 private:
  void Buscar(const std::string& resposta);
  void Localizar(const std::string& resposta);
};

extern std::unique_ptr<TfrmPesProd> frmPesProd;
