#pragma once
// The composition window: the component products, with their quantities, of a
// composite product (TBPRODCOMP). It offers the products marked COMPOSTO 'SIM'
// and keeps its rows in its own transaction, committed on each inclusion and
// when the window goes. Opened modally by the product window and freed by it.

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "DBControles.h"
#include "DBFonte.h"
#include "DBGrade.h"
#include "PainelInclusao.h"
#include "Query.h"
#include "Transaction.h"

class TfrmComposicao : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmComposicao(QWidget* parent = nullptr);
  ~TfrmComposicao() override;

  // ---- data (on the data module's main connection, in tsComposicao)
  db::TTransaction tsComposicao;
  db::TQuery qrCompostos;  // the composite products, by description
  db::TUpdateSQL upItens;
  db::TQuery qrItens;    // the current composite product's components
  db::TQuery qrProduto;  // description and unit of one product
  std::unique_ptr<TDataSource> dsCompostos, dsItens;

  // ---- controls
  TDBEdit *edCodigo, *edDescricao;  // the composite product, read-only
  TPainelInclusao* pnInclusao;      // "Incluir itém à composição"
  QPushButton *btNovoItem, *btCancelar, *btIncluir;
  TDBEdit *edItem, *edQuant;                   // component code (PRODUTO) and QUANT
  QLineEdit *edItemDescricao, *edItemUnidade;  // looked up, read-only
  TDBGrid* gdItens;
  QPushButton *btExcluir, *btFechar;

  // Opens the composite products and their items, on `cod` when it is one of
  // them (otherwise the first stays current); errors go to the error box.
  void Abrir(const std::string& cod);
  bool Incluindo() const;

  void NovoItem();
  // The code edit left with a text: the code padded with '0' to 8 characters,
  // or, when no product has it, the one chosen in the product search.
  void SairCodigo();
  void Incluir();
  void Cancelar();
  void Excluir();
  // Called when the window reads its data again after the link was lost
  // (the same link took the opener's data).
  std::function<void()> AoReler;

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  bool saindo_ = false;
  // The composite product shown, to show it again after a lost link.
  std::string composto_;

  void AbrirCompostos(const std::string& cod);
  // The data read again after a lost link, on the same composite product, and the opener told.
  void Reler();
  void MontarTela();
  QGroupBox* MontarInclusao();
  // Idle (true) or appending one item (false).
  void Estado(bool ocioso);
  // Shows the description and unit of the item's PRODUTO.
  void MostrarComponente();
  bool ProdutoExiste(const std::string& cod);
};
