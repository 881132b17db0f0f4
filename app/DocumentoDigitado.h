#pragma once
// A CNPJ or a CPF as the operator types it: its digits with the punctuation
// printed on documents ("30.241.987/0001-05", "123.456.789-09"), stored as
// the digits alone, at most 14. Anything else is refused as it is typed, so
// no column cuts the digits. On saving, the digits are checked.

#include <optional>
#include <string>
#include <string_view>

#include "LimiteTexto.h"

// The digits of `texto`; nullopt when it holds anything but digits and the
// punctuation ('.', '-', '/', blanks), or more than 14 digits.
std::optional<std::string> LerDocumentoDigitado(std::string_view texto);

// Stored digits as documents print them: 14 as a CNPJ, 11 as a CPF; any
// other text as it stands.
std::string DocumentoFormatado(std::string_view digitos);

// Why the CNPJ or CPF `digitos` of `quem` ("da transportadora") cannot be
// saved: a wrong check digit, or a count of digits that is neither 14 nor
// 11. Empty when it can, or when there is none.
std::string DocumentoRecusado(std::string_view digitos, std::string_view quem);

class TValidadorDocumento : public TValidadorGuardado {
 public:
  using TValidadorGuardado::TValidadorGuardado;
  State validate(QString& texto, int& posicao) const override;
  std::optional<std::string> Guardado(const QString& texto) const override;
  std::string Exibido(const std::string& guardado) const override { return DocumentoFormatado(guardado); }
};
