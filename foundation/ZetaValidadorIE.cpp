// State registrations (IE): one rule row per state or variant, applied by one
// engine that checks the length, the mask position by position and one or two
// weighted check digits.

#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "Utf8.h"
#include "ZetaUtil.h"
#include "ZetaValidador.h"

namespace {

constexpr int kPosicoes = 14;

// Weight rows; column 1 (index 0) is the rightmost of the 14 positions.
constexpr std::array<std::array<int, kPosicoes>, 14> kPesos = {{
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5},
    {2, 0, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 0, 0, 8, 9, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5},
    {0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8},
    {0, 0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7},
    {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 0},
    {0, 0, 0, 0, 10, 8, 7, 6, 5, 4, 3, 1, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 0, 0},
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7},
}};

// A rule row; a state's row overrides the defaults it differs from.
// Mascara lists the registration's tokens left to right, separated by blanks;
// "0-9*6" stands for six "0-9" tokens.
struct RegraIE {
  // Expected length after any filling. It is 0 only in the default row, and a rule with 0 always
  // fails with the length message.
  int Tamanho = 0;
  std::string_view Mascara;
  // Letters that steer CalcularDigito. E makes the digit the modulus minus the remainder,
  // otherwise it is the remainder itself. A adds each product's tens digit. Without A, B
  // multiplies the sum by 10 and C adds 5 + 4 × Valor11. Any other letter, such as D, changes
  // nothing.
  std::string_view TipoX = "E";
  int ModuloX = 11;
  // 1-based row of kPesos for the first digit; 0 skips that check. The Y fields work the same way
  // for the second digit.
  int PesosX = 1;
  std::string_view TipoY;
  int ModuloY = 0;
  int PesosY = 0;
  // Digits written when the computed value is 10 or 11. For example, with E and modulus 11 a
  // remainder of 0 gives 11 and so Valor11.
  int Valor10 = 0;
  int Valor11 = 0;
};

// Which of a state's rows applies, decided on the number.
struct QuandoIE {
  // Abaixo and Entre compare text, which matches numeric order only for digit strings of equal
  // length. The number is tested before AjustarTamanho fills it.
  enum Tipo { Sempre, Tamanho, PrimeiroCaractere, SegundoCaractereEm, Abaixo, Entre } tipo = Sempre;
  std::size_t tamanho = 0;  // of Tamanho
  std::string_view de;      // characters of the *Caractere* kinds, first value of Abaixo and Entre
  std::string_view ate;     // last value of Entre

  bool Vale(std::string_view n) const {
    switch (tipo) {
      case Sempre:
        return true;
      case Tamanho:
        return n.size() == tamanho;
      case PrimeiroCaractere:
        return !n.empty() && de.find(n[0]) != std::string_view::npos;
      case SegundoCaractereEm:
        return n.size() > 1 && de.find(n[1]) != std::string_view::npos;
      case Abaixo:
        return n < de;
      case Entre:
        return n >= de && n <= ate;
    }
    return false;
  }
};

struct LinhaIE {
  std::string_view UF;
  QuandoIE Quando;
  RegraIE Regra;
};

constexpr QuandoIE kSempre{};
constexpr QuandoIE ComTamanho(std::size_t n) { return {QuandoIE::Tamanho, n, {}, {}}; }
constexpr QuandoIE Com(QuandoIE::Tipo tipo, std::string_view de, std::string_view ate = {}) {
  return {tipo, 0, de, ate};
}

// A state's rows are tried in order; the first whose condition holds applies.
const std::vector<LinhaIE>& TabelaIE() {
  // Conditional rows precede the state's kSempre row because the first match wins. BA's two digit
  // sets together cover every digit, so a BA number of digits always finds a row.
  static const std::vector<LinhaIE> tabela = {
      // UF, when, {length, mask, letters X, modulus X, weights X, letters Y, modulus Y, weights Y, 10 gives, 11 gives}
      {"AC", ComTamanho(9), {9, "0 1 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"AC", kSempre, {13, "0 1 0-9*9 DVX DVY", "E", 11, 2, "E", 11, 1, 0, 0}},
      {"AL", kSempre, {9, "2 4 0-9*6 DVX", "BD", 11, 1, "", 0, 0, 0, 0}},
      {"AP", Com(QuandoIE::Abaixo, "030170010"), {9, "0 3 0-9*6 DVX", "CE", 11, 1, "", 0, 0, 0, 0}},
      {"AP", Com(QuandoIE::Entre, "030170010", "030190229"), {9, "0 3 0-9*6 DVX", "CE", 11, 1, "", 0, 0, 0, 1}},
      {"AP", kSempre, {9, "0 3 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"AM", kSempre, {9, "0-9*8 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"BA", Com(QuandoIE::SegundoCaractereEm, "0123458"), {9, "0-9*7 DVY DVX", "E", 10, 2, "E", 10, 3, 0, 0}},
      {"BA", Com(QuandoIE::SegundoCaractereEm, "679"), {9, "0-9*7 DVY DVX", "E", 11, 2, "E", 11, 3, 0, 0}},
      {"CE", kSempre, {9, "0 0-9*7 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"DF", kSempre, {13, "0 7 0-9*9 DVX DVY", "E", 11, 2, "E", 11, 1, 0, 0}},
      {"ES", kSempre, {9, "0-9*8 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"GO", Com(QuandoIE::Entre, "101031050", "101199979"), {9, "1 0,1,5 0-9*6 DVX", "E", 11, 1, "", 0, 0, 1, 0}},
      {"GO", kSempre, {9, "1 0,1,5 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"MA", kSempre, {9, "1 2 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"MT", kSempre, {11, "0-9*10 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"MS", kSempre, {9, "2 8 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"MG", kSempre, {13, "0-9*11 DVX DVY", "AE", 10, 10, "E", 11, 11, 0, 0}},
      {"PA", kSempre, {9, "1 5 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"PB", kSempre, {9, "1 6 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"PR", kSempre, {10, "0-9*8 DVX DVY", "E", 11, 9, "E", 11, 8, 0, 0}},
      {"PE", ComTamanho(14), {14, "1 8 1-9 0-9*10 DVX", "E", 11, 7, "", 0, 0, 0, 1}},
      {"PE", kSempre, {9, "0-9*7 DVX DVY", "E", 11, 14, "E", 11, 7, 0, 0}},
      {"PI", kSempre, {9, "1 9 0-9*6 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"RJ", kSempre, {8, "1,7,8,9 0-9*6 DVX", "E", 11, 8, "", 0, 0, 0, 0}},
      {"RN", ComTamanho(9), {9, "2 0 0-9*6 DVX", "BD", 11, 1, "", 0, 0, 0, 0}},
      {"RN", kSempre, {10, "2 0 0-9*7 DVX", "BD", 11, 11, "", 0, 0, 0, 0}},
      {"RS", kSempre, {10, "0-4 0-9*8 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"RO", ComTamanho(9), {9, "1-9 0-9*7 DVX", "E", 11, 4, "", 0, 0, 0, 1}},
      {"RO", kSempre, {14, "0-9*13 DVX", "E", 11, 1, "", 0, 0, 0, 1}},
      {"RR", kSempre, {9, "2 4 0-9*6 DVX", "D", 9, 5, "", 0, 0, 0, 0}},
      {"SC", kSempre, {9, "0-9*8 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"SE", kSempre, {9, "0-9*8 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
      {"SP", Com(QuandoIE::PrimeiroCaractere, "P"), {13, "P 0-9*8 DVX 0-9*3", "D", 11, 12, "", 0, 0, 0, 0}},
      {"SP", kSempre, {12, "0-9*8 DVX 0-9*2 DVY", "D", 11, 12, "D", 11, 13, 0, 0}},
      {"TO", ComTamanho(11), {11, "2 9 0,9 1,2,3,9 0-9*6 DVX", "E", 11, 6, "", 0, 0, 0, 0}},
      {"TO", kSempre, {9, "0-9*8 DVX", "E", 11, 1, "", 0, 0, 0, 0}},
  };
  return tabela;
}

// The row of the state for this number; the default row (length 0) when none.
RegraIE EscolherRegra(std::string_view uf, std::string_view numero) {
  for (const LinhaIE& linha : TabelaIE())
    if (linha.UF == uf && linha.Quando.Vale(numero)) return linha.Regra;
  // An unknown state, or a number that none of its rows accepts, gets the default row with Tamanho
  // 0.
  return {};
}

// The 14 tokens of a row, the registration aligned to the right.
std::array<std::string_view, kPosicoes> ExpandirMascara(std::string_view mascara) {
  std::vector<std::string_view> tokens;
  while (!mascara.empty()) {
    const std::size_t fim = mascara.find(' ');
    std::string_view token = mascara.substr(0, fim);
    mascara = fim == std::string_view::npos ? std::string_view{} : mascara.substr(fim + 1);
    int vezes = 1;
    // A "*n" suffix repeats the token n times. If n does not parse, from_chars leaves the count at
    // 1.
    if (const std::size_t estrela = token.find('*'); estrela != std::string_view::npos) {
      const std::string_view n = token.substr(estrela + 1);
      std::from_chars(n.data(), n.data() + n.size(), vezes);
      token = token.substr(0, estrela);
    }
    tokens.insert(tokens.end(), static_cast<std::size_t>(vezes), token);
  }
  std::array<std::string_view, kPosicoes> result{};
  // Tokens are right-aligned into 14 slots. The unused left slots stay empty and so accept only
  // the blanks that pad the number; a list longer than 14 keeps its first 14.
  const std::size_t inicio = tokens.size() >= kPosicoes ? 0 : kPosicoes - tokens.size();
  for (std::size_t i = inicio; i < kPosicoes; ++i) result[i] = tokens[i - inicio];
  return result;
}

// Empty matches a blank pad, DVX/DVY match any digit, a comma list matches any listed character,
// "a-b" matches the inclusive range, and a single character matches only itself. For example,
// "0,1,5" accepts '5' and "0-4" rejects '7'.
bool ConfereToken(char c, std::string_view token) {
  if (token.empty()) return c == ' ';
  if (token == "DVX" || token == "DVY") return CaractereEhDigito(static_cast<unsigned char>(c));
  if (token.find(',') != std::string_view::npos) return token.find(c) != std::string_view::npos;
  if (token.find('-') != std::string_view::npos && token.size() >= 3) return c >= token[0] && c <= token[2];
  return token.size() == 1 && c == token[0];
}

// The check digit of a 14-position number by one weight row and the letters.
int CalcularDigito(std::string_view numero14, std::string_view tipo, int modulo, int linhaPesos, const RegraIE& regra) {
  // linhaPesos is 1-based, so PesosX 1 reads kPesos[0].
  const auto& pesos = kPesos[static_cast<std::size_t>(linhaPesos - 1)];
  const bool somaDezenas = tipo.find('A') != std::string_view::npos;
  long long soma = 0;
  for (std::size_t p = 0; p < kPosicoes; ++p) {
    // Skips the blank padding and SP's leading P.
    if (!CaractereEhDigito(static_cast<unsigned char>(numero14[p]))) continue;
    // Weights are read from the right: position p gets column 13 - p, so the rightmost character
    // uses column 0, which most rows set to 0 to leave the digit itself out. ES "12345678?" with
    // row 1 gives 8×2+7×3+6×4+5×5+4×6+3×7+2×8+1×9 = 156; 156 % 11 = 2, and E gives 11 - 2 = 9.
    const int produto = (numero14[p] - '0') * pesos[kPosicoes - 1 - p];
    soma += produto;
    // For modulus 10, adding the tens digit equals adding the product's digit sum: 14 counts as
    // 15, and 15 ≡ 1 + 4 (mod 10).
    if (somaDezenas) soma += produto / 10;
  }
  if (!somaDezenas) {
    if (tipo.find('B') != std::string_view::npos)
      soma *= 10;
    else if (tipo.find('C') != std::string_view::npos)
      soma += 5 + 4 * regra.Valor11;
  }
  const int resto = static_cast<int>(soma % modulo);
  // With E, a remainder of 0 gives the modulus itself, so modulus 10 yields 10 and modulus 11
  // yields 11, both replaced below. Without E, modulus 11 can still give 10.
  int digito = tipo.find('E') != std::string_view::npos ? modulo - resto : resto;
  if (digito == 10) digito = regra.Valor10;
  if (digito == 11) digito = regra.Valor11;
  return digito;
}

}  // namespace

void TZetaValidador::RegraInscricaoEstadual() {
  // An exempt registration, in any letter case and with surrounding blanks, passes before a UF is
  // even required.
  if (utf8::SameText(utf8::Trim(documentoLimpo_), "ISENTO")) return;
  if (complemento_.empty()) {
    mensagem_ = "Informe a UF no campo Complemento";
    return;
  }
  RegraUF(complemento_);
  if (!mensagem_.empty()) return;

  // numero is a reference, so the filling below is what DocumentoLimpo later shows.
  std::string& numero = documentoLimpo_;
  // A leading P is let through for every state. Only SP's P row has a P token, so elsewhere it
  // fails later, at the length or at position 1.
  if (numero.size() < 2 || !IsAllDigits(std::string_view(numero).substr(1)) ||
      !(CaractereEhDigito(static_cast<unsigned char>(numero[0])) || numero[0] == 'P')) {
    mensagem_ = "Caracteres inválidos na Inscrição Estadual";
    return;
  }

  // From here on the number is ASCII, so bytes are characters.
  if (complemento_ == "BA" && numero.size() < 9) numero = FillLeftToWidth(numero, 9, U'0');
  if (complemento_ == "MT" && numero.size() == 9) numero = FillLeftToWidth(numero, 11, U'0');
  // The row is chosen on the number before AjustarTamanho fills it, so length-based rows such as
  // AC's 9-digit row see the typed length.
  const RegraIE regra = EscolherRegra(complemento_, numero);
  // A state without a row keeps the number as typed for the length message.
  if (ajustarTamanho_ && regra.Tamanho > 0) numero = FillLeftToWidth(numero, regra.Tamanho, U'0');

  std::string erro;
  const int tamanho = static_cast<int>(numero.size());
  // A missing row and a wrong length give the same message; a missing row reports an expected
  // length of 0.
  if (regra.Tamanho == 0 || regra.Tamanho != tamanho) {
    erro = "Tamanho inválido: Esperado " + std::to_string(regra.Tamanho) + " caracteres, mas foram digitados somente " +
           std::to_string(tamanho) + " caracteres.";
  } else {
    // Left-padded with blanks to 14, so positions line up with the right-aligned mask and the
    // weight columns. No table row has Tamanho above 14, which keeps the blank count non-negative.
    const std::string numero14 = std::string(static_cast<std::size_t>(kPosicoes - tamanho), ' ') + numero;
    const auto mascara = ExpandirMascara(regra.Mascara);
    int dvx = -1;
    int dvy = -1;
    // Stops at the first mismatched position. The digits under DVX and DVY are kept for
    // comparison; they stay -1 when the mask lacks that token, and no computed digit equals -1.
    for (std::size_t p = 0; p < kPosicoes && erro.empty(); ++p) {
      const char c = numero14[p];
      if (!ConfereToken(c, mascara[p])) {
        // 1-based position in the typed number. For 9 characters the first one sits at p = 5,
        // giving 5 + 1 - 5 = 1.
        const int posicao = static_cast<int>(p) + 1 - (kPosicoes - tamanho);
        erro = "Dígito " + std::to_string(posicao) + " deveria ser " + std::string(mascara[p]) + " ";
      } else if (mascara[p] == "DVX") {
        dvx = c - '0';
      } else if (mascara[p] == "DVY") {
        dvy = c - '0';
      }
    }
    // Each call overwrites DigitosApurados, so after two checks it holds only the last computed
    // digit.
    auto confere = [&](std::string_view tipo, int modulo, int pesos, int digitado) {
      const int digito = CalcularDigito(numero14, tipo, modulo, pesos, regra);
      digitosApurados_ = std::to_string(digito);
      if (digito == digitado) return true;
      erro = "Dígito verificador inválido.";
      if (exibeDigitoCorreto_) erro += ".. Calculado: " + digitosApurados_;
      return false;
    };
    // Because of the short-circuit, the second digit is checked only when the first passed, and
    // only when the row has Y weights. BA checks DVX first although DVY precedes it, because Y's
    // weight row 3 weights the DVX position.
    if (erro.empty() && regra.PesosX != 0 && confere(regra.TipoX, regra.ModuloX, regra.PesosX, dvx) &&
        regra.PesosY != 0)
      confere(regra.TipoY, regra.ModuloY, regra.PesosY, dvy);
  }

  numero = std::string(utf8::Trim(numero));
  // Failures past the character and UF checks are prefixed with the state, e.g. "Insc.Estadual
  // inválida para SP Dígito verificador inválido.".
  if (!erro.empty()) mensagem_ = "Insc.Estadual inválida para " + complemento_ + " " + erro;
}
