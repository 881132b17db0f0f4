#pragma once
// The product's grid window: the variants of one product (TBGRADE), each with a
// code from the product counter and a quantity to post, added, removed and
// posted as stock movements. The items live in the data module's general
// transaction, committed as each one is added and each quantity confirmed in
// its cell; the movements are written in the window's own stock
// transaction, all of them or none. Opened modally by the product window and
// freed by it.

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "DBControles.h"
#include "DBFonte.h"
#include "DBGrade.h"
#include "GravacaoIncerta.h"
#include "PainelInclusao.h"
#include "Query.h"
#include "Transaction.h"

class TfrmCadGrade : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCadGrade(QWidget* parent = nullptr);
  ~TfrmCadGrade() override;

  // ---- data (on the data module's main connection)
  db::TTransaction tsEstoque;  // the stock movements
  db::TUpdateSQL upGrade;
  db::TQuery qrGrade;      // the product's items, in the general transaction
  db::TQuery qrMovimento;  // writes one movement, in tsEstoque
  db::TQuery qrZerar;      // clears one item's quantity, in tsEstoque
  std::unique_ptr<TDataSource> dsGrade;

  // ---- controls
  TDBEdit *edCodigo, *edDescricao;  // the product, read-only
  TPainelInclusao* pnInclusao;      // "Inclusão de item na grade"
  QPushButton *btNovoItem, *btCancelar, *btIncluir;
  TDBEdit* edItem;  // the new item's description
  TDBGrid* gdItens;
  QPushButton *btExcluir, *btAjustar, *btFechar;

  // Shows the product and opens its items; a database error goes to the error box.
  void CarregarProduto(const std::string& cod, const std::string& descricao);
  bool Incluindo() const;

  void NovoItem();
  void Incluir();
  void Cancelar();
  void Excluir();
  // Posts every non-zero quantity as one movement (entry or exit), then sets
  // every quantity to 0, in one commit: a failure posts nothing and keeps the
  // quantities, so the posting can be tried again. A commit whose answer the
  // link took is looked up before anything is posted again.
  void AjustarEstoques();
  // Called when the window shows its items again after the link was lost
  // (the same link took the opener's data).
  std::function<void()> AoReler;

 protected:
  void closeEvent(QCloseEvent* evento) override;

 private:
  std::string produto_;

  // The posting whose commit's answer was lost, by its first movement.
  TLancamentoIncerto lancamentoIncerto_{"Ajustar estoques da grade"};
  std::vector<std::pair<std::string, db::TValue>> primeiroMovimento_;

  void MontarTela();
  void AbrirItens();
  // The items read again after a lost link, and the opener told.
  void Reler();
  void Reabrir();
  // Looks a posting whose answer was lost up; false while it cannot be made.
  bool LancamentoConferido();
  // Commits the quantity the grid just posted.
  void GuardarQuantidade();
  void LancarMovimentos();
};
