#pragma once
// Window tests that use a data-aware grid and then free its window while it is
// still shown, as when the window's owner goes with it open: the window's base
// class then hides the grid after the window's own members (its data sources)
// are gone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <algorithm>
#include <initializer_list>
#include <memory>

#include "DBGrade.h"
#include "DialogosRoteiro.h"

// Shows the window with the grid's tab pages in front, picks the grid's last
// row as a click does and reads every cell; gives the rows shown.
inline int UsarGrade(QWidget& janela, TDBGrid* grade) {
  for (QTabWidget* abas : janela.findChildren<QTabWidget*>())
    for (int i = 0; i < abas->count(); ++i)
      if (abas->widget(i)->isAncestorOf(grade)) abas->setCurrentIndex(i);
  janela.show();
  QApplication::processEvents();
  const QAbstractItemModel* m = grade->model();
  const int linhas = m == nullptr ? 0 : m->rowCount();
  if (linhas > 0) grade->selectRow(linhas - 1);
  for (int r = 0; r < linhas; ++r)
    for (int c = 0; c < m->columnCount(); ++c) m->index(r, c).data();
  QApplication::processEvents();
  return linhas;
}

// Frees the shown window right after its grids' datasets close, with no event
// processed in between: each grid's header is left its layout to do, which it
// does as the window's base class hides it, after the window's own members
// (its data sources) are gone.
template <class Janela>
void LiberarAberta(std::unique_ptr<Janela>& janela, std::initializer_list<TDBGrid*> grades) {
  ASSERT_TRUE(janela->isVisible());
  for (TDBGrid* grade : grades) {
    ASSERT_TRUE(grade->Modelo() != nullptr && grade->Modelo()->Fonte() != nullptr);
    grade->Modelo()->Fonte()->DataSet().Close();
  }
  janela.reset();
  QApplication::processEvents();
}

// No error box among the boxes shown so far.
inline bool SemExcecoes(const TDialogosRoteiro& caixas) {
  return std::none_of(caixas.Chamadas.begin(), caixas.Chamadas.end(),
                      [](const TChamadaDialogo& c) { return c.Tipo == TTipoDialogo::Excecao; });
}
