#include "PainelInclusao.h"

QPushButton* NovoBotao(const char* nome, const QString& texto, QWidget* pai) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setAutoDefault(false);
  return b;
}

TPainelInclusao::TPainelInclusao(const QString& titulo, TDataSource* fonte, QWidget* parent)
    : QGroupBox(titulo, parent), fonte_(fonte) {
  setObjectName("pnInclusao");
  btNovoItem = NovoBotao("btNovoItem", QStringLiteral("&Novo Item"), this);
  btCancelar = NovoBotao("btCancelar", QStringLiteral("&Cancelar"), this);
  btIncluir = NovoBotao("btIncluir", QStringLiteral("&Incluir"), this);
}

void TPainelInclusao::Ligar(TDBEdit* edit, std::string campo) { edits_.emplace_back(edit, std::move(campo)); }

void TPainelInclusao::Estado(bool ocioso) {
  btNovoItem->setEnabled(ocioso);
  btIncluir->setEnabled(!ocioso);
  btCancelar->setEnabled(!ocioso);
  for (const auto& [edit, campo] : edits_) {
    edit->SetCampo(ocioso ? nullptr : fonte_, ocioso ? std::string() : campo);
    edit->setReadOnly(ocioso);
    if (ocioso) edit->clear();
  }
}
