/*
 * Keeps the product rules' data in compile-time tables: the 27 units with their abbreviations, and
 * the CST groups with a base and its reduction. Plain functions work over these tables. Prices
 * pass through Truncar and Currency's conversions to and from double. Each tax check tries its
 * rules in order and returns the first refusal it meets, or nullopt.
 */
#include "RegrasProdutos.h"

#include <Utf8.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "StrCon.h"

namespace {

struct TUnidade {
  std::string_view Nome;
  std::string_view Abreviacao;
};

// The order here is the list order UnidadesProduto hands out.
constexpr std::array<TUnidade, 27> kUnidades = {{
    {"UNIDADE", "UN"},      {"BALDE", "BD"},          {"CAIXA", "CX"},      {"CARTELA", "CL"},   {"CARTEIRA", "CT"},
    {"CENTO", "CE"},        {"CONJUNTO", "CJ"},       {"DUZIA", "DZ"},      {"EMBALAGEM", "EB"}, {"ENVELOPE", "EV"},
    {"FARDO", "FD"},        {"GARRAFA", "GF"},        {"KIT", "KT"},        {"LITRO", "L"},      {"METRO", "MT"},
    {"METRO CUBICO", "M3"}, {"METRO QUADRADO", "M2"}, {"MILHEIRO", "MI"},   {"PACOTE", "PC"},    {"PAR", "PR"},
    {"PECA", "PE"},         {"POTE", "PT"},           {"QUILOGRAMA", "KG"}, {"RESMA", "RS"},     {"SACA", "SC"},
    {"VARA", "VR"},         {"VIDRO", "VD"},
}};

// Copying the names out at compile time lets UnidadesProduto return a reference to a constant
// array that lives as long as the program.
constexpr std::array<std::string_view, 27> NomesUnidades() {
  std::array<std::string_view, 27> nomes{};
  for (std::size_t i = 0; i < kUnidades.size(); ++i) nomes[i] = kUnidades[i].Nome;
  return nomes;
}

constexpr std::array<std::string_view, 27> kNomes = NomesUnidades();

// The groups that carry a base and its reduction (pRedBC), and among them
// those of a reduced base, where a share of 0 or 100 is a mistake.
constexpr std::array<std::string_view, 4> kCstComReducao = {"20", "51", "70", "90"};
constexpr std::array<std::string_view, 2> kCstBaseReduzida = {"20", "70"};

// A NULL value never matches, and the comparison is exact, so " 0102" does not match.
bool Um(const std::optional<std::string>& valor, std::initializer_list<std::string_view> codigos) {
  return valor && std::find(codigos.begin(), codigos.end(), *valor) != codigos.end();
}

// The words of the text followed by one blank, cut at every blank.
std::vector<std::string> Palavras(std::string_view s) {
  std::vector<std::string> palavras;
  std::string atual;
  for (char c : s) {
    if (c == ' ') {
      palavras.push_back(std::move(atual));
      atual.clear();
    } else {
      atual += c;
    }
  }
  palavras.push_back(std::move(atual));
  return palavras;
}

}  // namespace

const std::array<std::string_view, 27>& UnidadesProduto() { return kNomes; }

std::string BuscarAbreviacao(std::string_view unidade) {
  const std::string nome = StringCollection.Maiusculas(unidade);
  for (const TUnidade& u : kUnidades)
    if (u.Nome == nome) return std::string(u.Abreviacao);
  return {};
}

std::string AbreviaNome(std::string_view texto) {
  const std::string s(utf8::Trim(texto));
  std::vector<std::string> palavras = Palavras(s);
  // The count includes the empty words that double blanks produce.
  if (palavras.size() <= 2) return s;
  // The last word is left out of the cutting.
  for (std::size_t i = 0; i + 1 < palavras.size(); ++i) {
    const std::size_t limite = i == 0 ? 4 : 3;
    // Only words longer than 3 code points are cut. "CANETA AZUL ESFEROGRAFICA" becomes "CANE AZU
    // ESFEROGRAFICA", while a first word of exactly 4 characters stays as it is.
    if (utf8::Length(palavras[i]) > 3) palavras[i] = std::string(utf8::Left(palavras[i], limite));
  }
  std::string resultado;
  for (std::size_t i = 0; i < palavras.size(); ++i) {
    if (i > 0) resultado += ' ';
    resultado += utf8::Trim(palavras[i]);
  }
  return std::string(utf8::Trim(resultado));
}

double Truncar(double x) {
  if (!std::isfinite(x)) return x;
  // nearbyint follows the current rounding mode (round-to-nearest-even by default). For example,
  // 12.346 gives 1234.6, which rounds to 1235 cents and then to 12.35.
  const double centavos = std::nearbyint(x / 0.01);
  const double r = centavos * 0.01;
  // Should the product come out not finite, the input is returned instead.
  return std::isfinite(r) ? r : x;
}

std::optional<Currency> PrecoPorMargem(Currency custo, Currency margem) {
  if (custo == Currency(0)) return std::nullopt;
  const double c = custo.ToDouble();
  // A cost of 10 and a margin of 25 give 10 + 2.5 = 12.5, returned as 12.50.
  return Currency::FromDouble(Truncar(c + c * margem.ToDouble() / 100));
}

std::optional<TPrecoMargem> MargemPorPreco(Currency custo, Currency preco) {
  if (custo == Currency(0)) return std::nullopt;
  const Currency arredondado = Currency::FromDouble(Truncar(preco.ToDouble()));
  // The margin is computed in Currency arithmetic on the rounded price: a cost of 8 and a price of
  // 10 give (10 − 8) × 100 / 8 = 25.
  return TPrecoMargem{arredondado, (arredondado - custo) * Currency(100) / custo};
}

// The negative width asks for left padding, so "7" becomes "0007".
std::string CodigoBalanca(std::string_view texto) { return StringCollection.Preencher(texto, -4, U'0'); }

std::optional<TRecusaTributacao> CriticarSimplesNacional(const std::optional<std::string>& cson,
                                                         const std::optional<std::string>& cfop) {
  using F = TRecusaTributacao::TFoco;
  // The CSOSN is checked first; its refusal is the one shown even when the CFOP is wrong too.
  if (!Um(cson, {"0102", "0101", "0500"}))
    return TRecusaTributacao{"Defina um CSOSN válido para simples nacional",
                             "Use 0102 para mercadorias tributadas ou 0500 para mercadorias sujeitas ao regime de "
                             "substituição tributária",
                             F::Situacao};
  if (!Um(cfop, {"5101", "5102", "5405"}))
    return TRecusaTributacao{"Defina um CFOP válido para simples nacional",
                             "Use 5102 para mercadorias tributadas ou 5405 para mercadorias sujeitas ao regime de "
                             "substituição tributária",
                             F::Cfop};
  // Since the CFOP is already limited to 5101, 5102 or 5405, this refuses 0101 or 0102 paired with
  // 5405.
  if (Um(cson, {"0102", "0101"}) && !Um(cfop, {"5102", "5101", "5103"}))
    return TRecusaTributacao{"Combinaçãod de CSOSN e CFOP inválida, para simples nacional", "Use 0102 e 5102",
                             F::Situacao};
  // By the same limit, this refuses 0500 paired with 5101 or 5102.
  if (Um(cson, {"0500"}) && !Um(cfop, {"5405", "5403"}))
    return TRecusaTributacao{"Combinaçãod de CSOSN e CFOP inválida para simples nacional", "Use 0500 e 5405",
                             F::Situacao};
  return std::nullopt;
}

bool CstReduzBase(std::string_view cst) { return std::ranges::find(kCstComReducao, cst) != kCstComReducao.end(); }

std::optional<TRecusaTributacao> CriticarBaseIcms(const std::optional<std::string>& situacao,
                                                  std::optional<Currency> base) {
  // With no tax situation there is nothing to check against.
  if (!situacao) return std::nullopt;
  const std::string_view codigo = utf8::Trim(*situacao);
  // Only a trimmed three-character code (origin digit plus CST) is checked; any other length is
  // accepted.
  if (codigo.size() != 3) return std::nullopt;
  // The origin digit is dropped, so "020" becomes "20".
  const std::string cst(codigo.substr(1));
  if (std::ranges::find(kCstBaseReduzida, cst) == kCstBaseReduzida.end()) return std::nullopt;
  // Both bounds are strict, and a NULL share is refused for CSTs 20 and 70.
  if (base && *base > Currency() && *base < Currency(100)) return std::nullopt;
  return TRecusaTributacao{"A CST " + cst + " reduz a base do ICMS: a \"Base de cálculo do ICMS (%)\" deve ser maior "
                           "que 0 e menor que 100",
                           "Informe a parte do valor que é tributada: para uma redução de 33,33 %, informe 66,67",
                           TRecusaTributacao::TFoco::Base};
}
