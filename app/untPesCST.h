#pragma once
// The PIS/COFINS tax situation search: the fixed list of CST_PIS_COFINS, no
// typed search. The product registration reads ID.

#include <memory>

#include "PesquisaBase.h"

class TfrmPesCST : public TfrmPesquisa {
  Q_OBJECT

 public:
  explicit TfrmPesCST(QWidget* parent = nullptr);

 protected:
  void FormShow() override;
  // The list stays open for the caller.
  void FormClose() override {}
};

extern std::unique_ptr<TfrmPesCST> frmPesCST;
