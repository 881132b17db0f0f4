/*
 * Turns a typed CNPJ or CPF into its bare digits, formats stored digits back with a document mask
 * chosen by their count, and says why a count or check digit keeps them from being saved.
 * TValidadorDocumento hands the reader and the formatter to the edit.
 */
#include "DocumentoDigitado.h"

#include "DBControles.h"
#include "DocumentosCadastro.h"

namespace {

constexpr std::string_view kPontuacao = ".-/ ";
constexpr std::size_t kDigitosCNPJ = 14;
constexpr std::size_t kDigitosCPF = 11;

}  // namespace

// Digits are kept and the four punctuation characters skipped; any other character refuses the
// whole text. So "30.241.987/0001-05" reads as "30241987000105", and empty text reads as an empty
// string.
std::optional<std::string> LerDocumentoDigitado(std::string_view texto) {
  std::string digitos;
  for (const char c : texto) {
    if (c >= '0' && c <= '9')
      digitos += c;
    else if (kPontuacao.find(c) == std::string_view::npos)
      return std::nullopt;
  }
  if (digitos.size() > kDigitosCNPJ) return std::nullopt;
  return digitos;
}

std::string DocumentoFormatado(std::string_view digitos) {
  const bool soDigitos = SoDigitos(digitos).size() == digitos.size();
  if (soDigitos && digitos.size() == kDigitosCNPJ) return TextoComMascara(digitos, "99.999.999/9999-99");
  if (soDigitos && digitos.size() == kDigitosCPF) return TextoComMascara(digitos, "999.999.999-99");
  return std::string(digitos);
}

std::string DocumentoRecusado(std::string_view digitos, std::string_view quem) {
  const std::string de(quem);
  if (digitos.empty()) return {};
  if (digitos.size() == kDigitosCNPJ)
    return ValidaCNPJ(digitos) ? std::string() : "CNPJ " + de + " inválido: confira os dígitos";
  if (digitos.size() == kDigitosCPF)
    return ValidarCPF(digitos) ? std::string() : "CPF " + de + " inválido: confira os dígitos";
  return "CNPJ / CPF " + de + " incompleto: " + std::to_string(digitos.size()) +
         " dígitos (o CNPJ tem 14, o CPF tem 11)";
}

// Never Intermediate: every prefix of an accepted entry already reads.
QValidator::State TValidadorDocumento::validate(QString& texto, int& /*posicao*/) const {
  return LerDocumentoDigitado(texto.toStdString()) ? Acceptable : Invalid;
}

std::optional<std::string> TValidadorDocumento::Guardado(const QString& texto) const {
  return LerDocumentoDigitado(texto.toStdString());
}
