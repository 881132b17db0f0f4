#pragma once
// The product registration's own rules, apart from its window: the unit names
// and their abbreviations, the fiscal short description, the two-place price
// rounding, price and margin from each other, the scale code's padding, the
// CSOSN/CFOP pairs a Simples Nacional business may sell under and the ICMS base
// share of the CSTs whose group carries a reduction.

#include <Currency.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The 27 unit names of the three unit lists, in list order.
const std::array<std::string_view, 27>& UnidadesProduto();

// The abbreviation of a unit name (upper-cased first, exact match); empty for
// a name outside the table.
std::string BuscarAbreviacao(std::string_view unidade);

// The short description: with more than two words, every word but the last
// longer than 3 characters is cut (the first to 4 characters, the others to 3).
// One or two words come back trimmed and whole.
std::string AbreviaNome(std::string_view texto);

// Two-place rounding of the price rules: ties go to the even cent as the
// floating-point division finds them, so 1.005 (just below a half cent as a
// double) gives 1.00. A value that is not finite comes back unchanged.
double Truncar(double x);

// Sale price for a cost and a margin in percent; nothing for a cost of 0.
// Raises EOverflow for a result out of Currency's range.
std::optional<Currency> PrecoPorMargem(Currency custo, Currency margem);

struct TPrecoMargem {
  Currency Preco;   // the price rounded by Truncar
  Currency Margem;  // over the cost, percent, unrounded past Currency's places
};
// The rounded price and its margin; nothing for a cost of 0.
std::optional<TPrecoMargem> MargemPorPreco(Currency custo, Currency preco);

// The scale code left-padded with '0' to 4 characters (a longer one unchanged).
std::string CodigoBalanca(std::string_view texto);

// A refusal of a tax check: the box's first and third lines and where the
// focus goes.
struct TRecusaTributacao {
  enum class TFoco { Situacao, Cfop, Base };
  std::string Linha1;
  std::string Linha3;
  TFoco Foco = TFoco::Situacao;
};
// Checks a product's CSOSN and CFOP under Simples Nacional (nothing when the
// pair is accepted). A NULL column (nullopt) never matches any code.
std::optional<TRecusaTributacao> CriticarSimplesNacional(const std::optional<std::string>& cson,
                                                         const std::optional<std::string>& cfop);

// The CSTs (two digits, "20") whose group carries a base and its reduction
// (20, 51, 70, 90): only there is the ICMS base the share of the item's value
// that the product's "Base de cálculo do ICMS (%)" (ICMS_RED) gives; every
// other code is taxed on the whole value.
bool CstReduzBase(std::string_view cst);

// Checks the product's "Base de cálculo do ICMS (%)" against its tax situation
// (origin digit and CST, "020"): where the CST is that of a reduced base (20,
// 70) the share must be above 0 and below 100. Nothing when accepted; NULL
// (nullopt) is no share.
std::optional<TRecusaTributacao> CriticarBaseIcms(const std::optional<std::string>& situacao,
                                                  std::optional<Currency> base);

// The regime name that switches the tax situation list to the CSOSN.
inline constexpr std::string_view kSimplesNacional = "crtSimplesNacional";
