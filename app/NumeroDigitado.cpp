/*
 * Turns what the operator types into a number edit into a plain value such as "-1234.56". Ler does
 * the work for every entry point: it takes off a leading '-', splits at the ',', has SemMilhares
 * check and drop the thousands marks, checks the decimals against the column, and asks Cabe
 * whether the value fits. Its TLeitura holds the value (nullopt when unreadable, empty when there
 * is none yet) and whether a thousands group is unfinished; the validator and the warnings both
 * decide from it.
 */
#include "NumeroDigitado.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "DecimalText.h"
#include "untFuncoes.h"

namespace {

// True for an empty view too, so an empty whole or decimal part passes.
bool SoDigitos(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The whole part without its thousands marks: plain digits, or a first group
// of one to three digits (not a lone zero) followed by groups of three.
// `aberto`: nothing follows, so the last group may still be being typed;
// `faltam` then tells how many digits it lacks.
std::optional<std::string> SemMilhares(std::string_view parte, bool aberto, std::size_t& faltam) {
  faltam = 0;
  // Without a '.', any run of digits is taken, including leading zeros and an empty part.
  if (parte.find('.') == std::string_view::npos) {
    return SoDigitos(parte) ? std::optional<std::string>(parte) : std::nullopt;
  }
  std::string digitos;
  std::size_t inicio = 0;
  for (bool primeiro = true;; primeiro = false) {
    const std::size_t ponto = parte.find('.', inicio);
    const bool ultimo = ponto == std::string_view::npos;
    const std::string_view grupo = parte.substr(inicio, ultimo ? std::string_view::npos : ponto - inicio);
    // Only the last group, after a '.', with no ',' after the whole part, may be short: "1.5"
    // leaves faltam 2 and "1." leaves 3, while "1.5,2" is refused because a ',' follows.
    const bool aberta = !primeiro && ultimo && aberto && grupo.size() < 3;
    if (aberta) faltam = 3 - grupo.size();
    // The first group may not start with '0', so "0.500" and "01.500" are refused while a plain
    // "500" is not; later groups need exactly three digits unless open.
    const bool inteiro =
        primeiro ? !grupo.empty() && grupo.size() <= 3 && grupo.front() != '0' : grupo.size() == 3 || aberta;
    if (!SoDigitos(grupo) || !inteiro) return std::nullopt;
    digitos += grupo;
    if (ultimo) return digitos;
    inicio = ponto + 1;
  }
}

// The value fits the column: money and counts in 64 bits, floating point finite.
bool Cabe(const std::string& valor, int casas) {
  // Fixed-decimal columns defer to decimal::Parse with their number of places; a floating column
  // takes only text that from_chars reads whole and in range.
  if (casas != kCasasLivres) return decimal::Parse(valor, casas).has_value();
  double lido = 0;
  const auto [fim, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), lido);
  return erro == std::errc() && fim == valor.data() + valor.size();
}

struct TLeitura {
  std::optional<std::string> valor;
  bool incompleto = false;
};

TLeitura Ler(std::string_view texto, int casas) {
  std::string_view s = texto;
  const bool negativo = !s.empty() && s.front() == '-';
  if (negativo) s.remove_prefix(1);
  const std::size_t virgula = s.find(',');
  if (virgula != std::string_view::npos && (casas == 0 || s.find(',', virgula + 1) != std::string_view::npos))
    return {};
  const bool comVirgula = virgula != std::string_view::npos;
  std::size_t faltam = 0;
  const std::optional<std::string> inteira = SemMilhares(s.substr(0, virgula), !comVirgula, faltam);
  const bool incompleto = faltam > 0;
  const std::string_view decimais = comVirgula ? s.substr(virgula + 1) : std::string_view();
  if (!inteira || !SoDigitos(decimais)) return {};
  if (casas != kCasasLivres && decimais.size() > static_cast<std::size_t>(casas)) return {};
  // A group that, once whole, would pass what the column holds is refused now.
  if (incompleto && !Cabe((negativo ? "-" : "") + *inteira + std::string(faltam, '0'), casas)) return {};
  // An unfinished group, or only a sign and ',' ("-", "-,"), gives an empty value rather than
  // nullopt; only the unfinished group sets incompleto.
  if (incompleto || (inteira->empty() && decimais.empty())) return {std::string(), incompleto};
  // An empty whole part before decimals reads as zero: "-,5" becomes "-0.5".
  std::string valor = (negativo ? "-" : "") + (inteira->empty() ? std::string("0") : *inteira);
  if (!decimais.empty()) valor += "." + std::string(decimais);
  if (!Cabe(valor, casas)) return {};
  return {valor, false};
}

}  // namespace

std::optional<std::string> LerNumeroDigitado(std::string_view texto, int casas) { return Ler(texto, casas).valor; }

bool MilharIncompleto(std::string_view texto) { return Ler(texto, kCasasLivres).incompleto; }

bool NumeroSemValor(std::string_view texto, int casas) {
  const std::optional<std::string> valor = LerNumeroDigitado(texto, casas);
  // An empty text also reads as an empty value, so it is told apart here by its length.
  return !texto.empty() && valor && valor->empty();
}

std::string RegraDoNumero(int casas) {
  if (casas == 0)
    return "Este campo aceita só números inteiros; o ponto separa os milhares em grupos de três algarismos (1.500).";
  if (casas == kCasasLivres)
    return "Os decimais vêm depois da vírgula; o ponto só separa os milhares, em grupos de três algarismos (1.234,5).";
  return "Os decimais vêm depois da vírgula, até " + std::to_string(casas) +
         " casas; o ponto só separa os milhares, em grupos de três algarismos (1.234,5).";
}

namespace {

// A caption ends in ':' on the window ("Valor:"); the box adds its own.
std::string SemDoisPontos(std::string_view nome) {
  while (!nome.empty() && (nome.back() == ':' || nome.back() == ' ')) nome.remove_suffix(1);
  return std::string(nome);
}

}  // namespace

std::string NumeroIncompleto(std::string_view nome, std::string_view texto) {
  return SemDoisPontos(nome) + ": \"" + std::string(texto) + "\" não é um número completo";
}

void AvisarMilharIncompleto(std::string_view nome, std::string_view texto) {
  // The thousands hint is given only when the text ends in an unfinished group; otherwise, as for
  // a lone sign, the operator is told to finish or clear it.
  ExibirMensagem(NumeroIncompleto(nome, texto),
                 MilharIncompleto(texto) ? "O ponto separa os milhares em grupos de três algarismos (1.500); para "
                                           "os decimais use a vírgula (1,5)."
                                         : "Complete o número ou apague o que foi digitado; para os decimais use "
                                           "a vírgula (1,5).",
                 "", "!", "1");
}

void AvisarNaoNumero(std::string_view nome, std::string_view texto, int casas) {
  ExibirMensagem(SemDoisPontos(nome) + ": \"" + std::string(texto) + "\" não é um número", RegraDoNumero(casas), "",
                 "!", "1");
}

// The cursor position is ignored and the text never changed; a lone "-" is Acceptable, since it
// reads as an empty value with no unfinished group.
QValidator::State TValidadorNumero::validate(QString& texto, int& /*posicao*/) const {
  const TLeitura lido = Ler(texto.toStdString(), casas_);
  if (!lido.valor) return Invalid;
  return lido.incompleto ? Intermediate : Acceptable;
}

std::optional<std::string> TValidadorNumero::Guardado(const QString& texto) const {
  return LerNumeroDigitado(texto.toStdString(), casas_);
}
