#pragma once
// A number as the operator types it into an edit: ',' is the decimal mark and
// '.' only a thousands mark, between whole groups of three digits ("1.234,56"),
// in every number field whatever decimals its column keeps: "1.500" is one
// thousand five hundred everywhere, and "2.15" is no number (the numeric
// keypad's decimal key types ','). A thousands group still being typed
// ("1.5", "1.000.00") holds no value until its third digit; a second ',', a
// '.' after the ',', a letter, a sign anywhere but in front, more decimals than
// the column keeps and a value the column cannot hold are refused as they are
// typed, so what the edit shows always reads as one value or as none yet.

#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

#include "LimiteTexto.h"

// Decimals of a floating-point column: as many as are typed.
inline constexpr int kCasasLivres = -1;

// The value `texto` holds for a column of `casas` decimals (0: whole numbers,
// kCasasLivres: floating point), written "-1234.56"; empty when it holds none
// yet ("", "-", ",", "1.5"); nullopt when it cannot be read.
std::optional<std::string> LerNumeroDigitado(std::string_view texto, int casas);

// `texto` ends in a thousands group of fewer than three digits ("1.5",
// "1.000.00"): readable as typed, but no number until the group is whole.
bool MilharIncompleto(std::string_view texto);

// `texto` is being typed and holds no value yet: a thousands group unfinished,
// or a sign or mark alone ("-", ",", "-,"). An empty text is no such thing:
// it holds no value on purpose.
bool NumeroSemValor(std::string_view texto, int casas);

// What a number for a column of `casas` decimals takes, as told when a key or
// a text is refused.
std::string RegraDoNumero(int casas);

// The boxes every number input (field, input box, grid cell) shows, naming the
// input by the caption the user sees: a thousands group left unfinished
// ("2.15" is no number yet), and a text that is no number at all.
// The first line of the box of an unfinished number.
std::string NumeroIncompleto(std::string_view nome, std::string_view texto);
void AvisarMilharIncompleto(std::string_view nome, std::string_view texto);
void AvisarNaoNumero(std::string_view nome, std::string_view texto, int casas);

// Refuses as typed every text LerNumeroDigitado cannot read; a text with an
// unfinished thousands group is intermediate.
class TValidadorNumero : public TValidadorGuardado {
 public:
  TValidadorNumero(int casas, QObject* pai) : TValidadorGuardado(pai), casas_(casas) {}
  State validate(QString& texto, int& posicao) const override;
  std::optional<std::string> Guardado(const QString& texto) const override;
  int Casas() const { return casas_; }

 private:
  int casas_;
};
