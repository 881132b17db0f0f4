#include "NumeroDigitado.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "DecimalText.h"

namespace {

bool SoDigitos(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of a whole part grouped by thousands marks: a first group of one
// to three digits, not a lone zero, then groups of three. `aberto`: the text
// ends here, so its last group may still be being typed.
std::optional<std::string> SemMilhares(std::string_view parte, bool aberto) {
  if (parte.find('.') == std::string_view::npos) {
    return SoDigitos(parte) ? std::optional<std::string>(parte) : std::nullopt;
  }
  std::string digitos;
  std::size_t inicio = 0;
  for (bool primeiro = true;; primeiro = false) {
    const std::size_t ponto = parte.find('.', inicio);
    const bool ultimo = ponto == std::string_view::npos;
    const std::string_view grupo = parte.substr(inicio, ultimo ? std::string_view::npos : ponto - inicio);
    const bool inteiro = primeiro ? !grupo.empty() && grupo.size() <= 3 && grupo.front() != '0'
                                  : grupo.size() == 3 || (ultimo && aberto && grupo.size() < 3);
    if (!SoDigitos(grupo) || !inteiro) return std::nullopt;
    digitos += grupo;
    if (ultimo) return digitos;
    inicio = ponto + 1;
  }
}

// The value fits the column: money and counts in 64 bits, floating point finite.
bool Cabe(const std::string& valor, int casas) {
  if (casas != kCasasLivres) return decimal::Parse(valor, casas).has_value();
  double lido = 0;
  const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), lido);
  return erro == std::errc() && fim == valor.data() + valor.size();
}

}  // namespace

std::optional<std::string> LerNumeroDigitado(std::string_view texto, int casas) {
  std::string_view s = texto;
  const bool negativo = !s.empty() && s.front() == '-';
  if (negativo) s.remove_prefix(1);
  const std::size_t virgula = s.find(',');
  std::optional<std::string> inteira;
  std::string_view decimais;
  if (virgula != std::string_view::npos) {
    if (casas == 0 || s.find(',', virgula + 1) != std::string_view::npos) return std::nullopt;
    inteira = SemMilhares(s.substr(0, virgula), false);
    decimais = s.substr(virgula + 1);
  } else {
    const std::size_t ponto = s.find('.');
    const bool umPonto = ponto != std::string_view::npos && s.find('.', ponto + 1) == std::string_view::npos;
    const std::size_t depois = umPonto ? s.size() - ponto - 1 : 0;
    if (umPonto && casas != 0 && (casas == kCasasLivres || depois <= static_cast<std::size_t>(casas))) {
      if (SoDigitos(s.substr(0, ponto))) inteira = std::string(s.substr(0, ponto));
      decimais = s.substr(ponto + 1);
    } else {
      inteira = SemMilhares(s, true);
    }
  }
  if (!inteira || !SoDigitos(decimais)) return std::nullopt;
  if (casas != kCasasLivres && decimais.size() > static_cast<std::size_t>(casas)) return std::nullopt;
  if (inteira->empty() && decimais.empty()) return std::string();
  std::string valor = (negativo ? "-" : "") + (inteira->empty() ? std::string("0") : *inteira);
  if (!decimais.empty()) valor += "." + std::string(decimais);
  if (!Cabe(valor, casas)) return std::nullopt;
  return valor;
}

QValidator::State TValidadorNumero::validate(QString& texto, int& /*posicao*/) const {
  return LerNumeroDigitado(texto.toStdString(), casas_) ? Acceptable : Invalid;
}
