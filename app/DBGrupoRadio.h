#pragma once
// Radio group bound to one field: each button stands for a stored value, the
// one whose value the field holds is checked, and choosing a button while the
// dataset edits stores its value. A value no button stands for (NULL
// included) leaves every button unchecked.

#include <QButtonGroup>
#include <QGroupBox>
#include <string>
#include <vector>

#include "DBControles.h"

class QRadioButton;

class TDBRadioGroup : public QGroupBox, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBRadioGroup(const QString& titulo, QWidget* parent = nullptr);

  // Adds a button below the others.
  QRadioButton* AdicionarItem(const QString& texto, const std::string& valor);
  int Quantidade() const { return static_cast<int>(valores_.size()); }
  QRadioButton* Botao(int indice) const;
  // The index of the checked button, -1 for none.
  int ItemIndex() const;
  void SetSomenteLeitura(bool valor) override;

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }

 private:
  QButtonGroup grupo_;
  std::vector<std::string> valores_;
  bool mostrando_ = false;
  bool somenteLeitura_ = false;
};
