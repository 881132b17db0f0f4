#pragma once
// A date as the operator types it into an edit: day, month and a year of four
// digits, with the slashes the field shows ("10/03/2005", "1/3/2005") or
// without them ("10032005"). Keys other than digits and '/' are refused as
// typed; the text is read as a date only when it is whole, so a date being
// typed ("1", "10/0") holds no value yet and one that does not exist
// ("31/02/2026") is told when the field is left or the row saved.

#include <QDate>
#include <QLineEdit>
#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

#include "DateTime.h"
#include "LimiteTexto.h"

// The date `texto` names; nullopt when it is empty, unfinished or does not exist.
std::optional<TDateTime> LerDataDigitada(std::string_view texto);

// The box of a date that is no date, naming the field by the caption the user
// sees; its first line alone, as a refused post reports it.
std::string DataInvalida(std::string_view nome, std::string_view texto);
void AvisarDataInvalida(std::string_view nome, std::string_view texto);

// A date text that takes no further key: ten characters or eight digits.
bool DataCheia(const QString& texto);

// Refuses as typed what cannot become a date (a letter, an eleventh
// character, a ninth digit, a third '/'); the rest is intermediate until it
// reads as a date. Guardado gives the date as "dd/mm/yyyy", empty for an
// empty text.
class TValidadorData : public TValidadorGuardado {
 public:
  using TValidadorGuardado::TValidadorGuardado;
  State validate(QString& texto, int& posicao) const override;
  std::optional<std::string> Guardado(const QString& texto) const override;
};

// An edit of a date that no record holds (a list's first day): typed as the
// fields take it, shown "dd/mm/yyyy". Left with what is no date, it says so,
// naming itself by `nome`, and keeps the cursor.
class TDataEdit : public QLineEdit {
 public:
  TDataEdit(std::string nome, QWidget* parent = nullptr);

  // The date shown; invalid while what is typed is none.
  QDate date() const;
  void setDate(const QDate& dia);
  // True when the edit holds a date; otherwise says so and takes the cursor.
  bool Conferir();

 protected:
  void focusOutEvent(QFocusEvent* evento) override;

 private:
  std::string nome_;
};
