#pragma once
// A number as the operator types it into an edit: ',' is the decimal mark and
// '.' a thousands mark ("1.234,56"), except that a single '.' in a number
// without ',' is the decimal mark the numeric keypad gives ("2.15"), as long
// as the column keeps that many decimals ("1.234" in a column of two decimals
// is one thousand two hundred and thirty-four). A thousands mark stands
// between whole groups of three digits; a second ',', a '.' after the ',',
// a letter, a sign anywhere but in front, more decimals than the column keeps
// and a value the column cannot hold are refused as they are typed, so what
// the edit shows always reads as one value.

#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

// Decimals of a floating-point column: as many as are typed.
inline constexpr int kCasasLivres = -1;

// The value `texto` holds for a column of `casas` decimals (0: whole numbers,
// kCasasLivres: floating point), written "-1234.56"; empty when it holds no
// digit yet ("", "-", ","); nullopt when it cannot be read.
std::optional<std::string> LerNumeroDigitado(std::string_view texto, int casas);

// Refuses as typed every text LerNumeroDigitado cannot read.
class TValidadorNumero : public QValidator {
 public:
  TValidadorNumero(int casas, QObject* pai) : QValidator(pai), casas_(casas) {}
  State validate(QString& texto, int& posicao) const override;
  int Casas() const { return casas_; }

 private:
  int casas_;
};
