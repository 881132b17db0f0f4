#include "InscricaoDigitada.h"

#include <algorithm>

namespace {

constexpr std::string_view kIsento = "ISENTO";
constexpr std::string_view kPontuacao = ".-/";

bool Digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> LerInscricaoDigitada(std::string_view texto) {
  std::string maiusculo(texto);
  std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  if (!maiusculo.empty() && kIsento.substr(0, maiusculo.size()) == maiusculo) return maiusculo;
  std::string digitos;
  for (const char c : texto) {
    if (Digito(c))
      digitos += c;
    else if (kPontuacao.find(c) == std::string_view::npos)
      return std::nullopt;
  }
  return digitos;
}

QValidator::State TValidadorInscricao::validate(QString& texto, int& /*posicao*/) const {
  const std::optional<std::string> lido = LerInscricaoDigitada(texto.toStdString());
  if (!lido) return Invalid;
  // "isento" is shown as it is stored.
  if (!lido->empty() && !Digito(lido->front())) texto = QString::fromStdString(*lido);
  return Acceptable;
}

std::optional<std::string> TValidadorInscricao::Guardado(const QString& texto) const {
  return LerInscricaoDigitada(texto.toStdString());
}
