/*
 * Builds the pieces of the append windows: buttons that Enter leaves alone, the read-only product
 * panel, and the append panel, whose Estado switches every edit registered with Ligar between
 * unbound and bound to the dataset.
 */
#include "PainelInclusao.h"

#include <QGridLayout>
#include <QLabel>

QPushButton* NovoBotao(const char* nome, const QString& texto, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  // With this off, a focused button does not become the dialog's default, so Enter in an edit does
  // not press it.
  b->setAutoDefault(false);
  return b;
}

QGroupBox* PainelProduto(QWidget* pai, TDBEdit*& codigo, TDBEdit*& descricao) {
  auto* painel = new QGroupBox(QStringLiteral("Produto"), pai);
  codigo = new TDBEdit(painel);
  codigo->setObjectName("edCodigo");
  codigo->setMaximumWidth(100);
  descricao = new TDBEdit(painel);
  descricao->setObjectName("edDescricao");
  for (TDBEdit* e : {codigo, descricao}) e->setReadOnly(true);
  auto* g = new QGridLayout(painel);
  g->addWidget(new QLabel(QStringLiteral("Código"), painel), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("Descrição"), painel), 0, 1);
  g->addWidget(codigo, 1, 0);
  g->addWidget(descricao, 1, 1);
  return painel;
}

TPainelInclusao::TPainelInclusao(const QString& titulo, TDataSource* fonte, QWidget* parent)
    : QGroupBox(titulo, parent), fonte_(fonte) {
  setObjectName("pnInclusao");
  btNovoItem = NovoBotao("btNovoItem", QStringLiteral("&Novo Item"), this);
  btCancelar = NovoBotao("btCancelar", QStringLiteral("&Cancelar"), this);
  btIncluir = NovoBotao("btIncluir", QStringLiteral("&Incluir"), this);
}

// Registering binds nothing; the edit takes its field at the next Estado(false).
void TPainelInclusao::Ligar(TDBEdit* edit, std::string campo) { edits_.emplace_back(edit, std::move(campo)); }

void TPainelInclusao::Estado(bool ocioso) {
  btNovoItem->setEnabled(ocioso);
  btIncluir->setEnabled(!ocioso);
  btCancelar->setEnabled(!ocioso);
  for (const auto& [edit, campo] : edits_) {
    // Unbinding comes before clear(), so the text is cleared on an edit that no longer shows the
    // row.
    edit->SetCampo(ocioso ? nullptr : fonte_, ocioso ? std::string() : campo);
    edit->setReadOnly(ocioso);
    if (ocioso) edit->clear();
  }
}
