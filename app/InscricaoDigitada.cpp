/*
 * Reads what is typed into an IE edit into the form it is stored in, and checks a stored IE when
 * it is saved. The edit's validator and the check on saving both read through
 * LerInscricaoDigitada, so an IE is read the same way in both.
 */
#include "InscricaoDigitada.h"

#include <algorithm>

#include "DocumentosCadastro.h"
#include "Utf8.h"
#include "untFuncoes.h"

namespace {

constexpr std::string_view kIsento = "ISENTO";
constexpr std::string_view kPontuacao = ".-/";

bool Digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::string> LerInscricaoDigitada(std::string_view texto) {
  std::string maiusculo(texto);
  std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  // Any text that starts "ISENTO" in any case, "is" or "Isen" for example, is kept upper-cased as
  // it stands. A text that goes past the word, such as "ISENTOS", drops to the loop below and is
  // refused at its first letter. Empty text gives "".
  if (!maiusculo.empty() && kIsento.substr(0, maiusculo.size()) == maiusculo) return maiusculo;
  std::string digitos;
  // Only ".-/" are dropped; any other character, a space included, refuses the whole text. For
  // example "062.307.904/0081" gives "0623079040081".
  for (const char c : texto) {
    if (Digito(c))
      digitos += c;
    else if (kPontuacao.find(c) == std::string_view::npos)
      return std::nullopt;
  }
  return digitos;
}

bool InscricaoAceita(std::string_view ie, std::string_view uf, std::string_view quem) {
  // A row stored before the field kept only digits is judged by its digits, as the note carries them.
  const std::optional<std::string> lido = LerInscricaoDigitada(utf8::Trim(ie));
  // An empty reason means the IE is accepted.
  const std::string motivo =
      lido ? InscricaoRecusada(*lido, uf) : "A IE tem caracteres que não são dígitos: " + std::string(ie);
  if (motivo.empty()) return true;
  ExibirMensagem("IE inválida para o estado " + std::string(quem) + " (" +
                     (uf.empty() ? std::string("UF não informada") : std::string(uf)) + ")",
                 "Confira os dígitos da inscrição estadual; digite ISENTO para quem é isento, ou 00 para quem não "
                 "é contribuinte do ICMS.",
                 "Detalhe: " + motivo, "!", "1");
  return false;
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
