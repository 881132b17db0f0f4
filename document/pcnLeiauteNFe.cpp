/*
 * Checks, event by event, that the elements, values and attributes of an infNFe follow the tables
 * of one layout version. TConferenciaLeiauteNFe keeps an Estado holding a stack of open elements.
 * Abrir refuses a child that is misplaced, out of order, repeated or on a second branch of a
 * choice. Valor and Atributo test the innermost element's text and attributes, and Fechar tests
 * that the closing element got its required attributes and children. Each call returns an empty
 * string when it accepts and a Portuguese message naming the tags otherwise.
 */
#include "pcnLeiauteNFe.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Utf8.h"
#include "pcnLeiauteNFeTabela.h"

namespace {

using namespace leiaute_nfe;
using Par = std::pair<std::string_view, std::string_view>;

std::string Tag(std::string_view nome) { return "<" + std::string(nome) + ">"; }

// One layout's models, names and nested names.
class Leiaute {
 public:
  // Keyed by each name's ASCII upper case; when two names differ only in case, emplace keeps the
  // first.
  explicit Leiaute(const TabelaLeiaute& t) : t_(t) {
    for (const std::string_view n : t_.nomes) porMaiusculo_.emplace(utf8::AsciiUpper(n), n);
  }

  // The first model is taken as infNFe's, and Abrir pushes it for the root.
  const ModeloLeiaute& InfNFe() const { return t_.modelos.front(); }
  // A negative model index marks a field; Abrir pushes it with no model.
  const ModeloLeiaute* ModeloDe(const LugarLeiaute& l) const {
    return l.modelo < 0 ? nullptr : &t_.modelos[static_cast<std::size_t>(l.modelo)];
  }
  // Each model owns a contiguous slice of the shared place, node, choice and attribute arrays,
  // given by a first index and a count.
  std::span<const LugarLeiaute> Lugares(const ModeloLeiaute& m) const {
    return t_.lugares.subspan(static_cast<std::size_t>(m.primeiroLugar), static_cast<std::size_t>(m.quantosLugares));
  }
  const NoLeiaute& No(int i) const { return t_.nos[static_cast<std::size_t>(i)]; }
  std::span<const NoLeiaute> Filhos(const NoLeiaute& n) const {
    return t_.nos.subspan(static_cast<std::size_t>(n.primeiro), static_cast<std::size_t>(n.quantos));
  }
  std::span<const int> Escolhas(const ModeloLeiaute& m) const {
    return t_.escolhas.subspan(static_cast<std::size_t>(m.primeiraEscolha),
                               static_cast<std::size_t>(m.quantasEscolhas));
  }

  // The place of `filho` among the model's, sorted by name.
  const LugarLeiaute* Lugar(const ModeloLeiaute& m, std::string_view filho) const {
    // lower_bound needs each model's places sorted by child name. A place's index in this slice is
    // the bit it takes in Aberto::vistos and in the node masks.
    const auto lugares = Lugares(m);
    const auto p = std::lower_bound(lugares.begin(), lugares.end(), filho,
                                    [](const LugarLeiaute& l, std::string_view f) { return l.filho < f; });
    return p != lugares.end() && p->filho == filho ? &*p : nullptr;
  }

  std::span<const AtributoLeiaute> Atributos(const ModeloLeiaute& m) const {
    return t_.atributos.subspan(static_cast<std::size_t>(m.primeiroAtributo),
                                static_cast<std::size_t>(m.quantosAtributos));
  }

  // binary_search likewise needs nomes sorted.
  bool Conhecido(std::string_view nome) const { return std::binary_search(t_.nomes.begin(), t_.nomes.end(), nome); }

  // The layout's spelling of a name written in another letter case.
  std::optional<std::string_view> Grafia(std::string_view nome) const {
    const auto achado = porMaiusculo_.find(utf8::AsciiUpper(nome));
    return achado == porMaiusculo_.end() ? std::nullopt : std::optional<std::string_view>(achado->second);
  }

  // A linear search over the pairs, reached only while some open element nests.
  bool Aninhado(std::string_view pai, std::string_view filho) const {
    return std::find(t_.aninhados.begin(), t_.aninhados.end(), Par{pai, filho}) != t_.aninhados.end();
  }

 private:
  TabelaLeiaute t_;
  std::unordered_map<std::string, std::string_view> porMaiusculo_;
};

// All three tables are built on the first call, whichever version is asked, and then shared. Any
// value other than v200 and v310 falls through to v400.
const Leiaute& LeiauteDa(TVersaoLeiauteNFe versao) {
  static const Leiaute v200(Tabela(TVersaoLeiauteNFe::v200));
  static const Leiaute v310(Tabela(TVersaoLeiauteNFe::v310));
  static const Leiaute v400(Tabela(TVersaoLeiauteNFe::v400));
  switch (versao) {
    case TVersaoLeiauteNFe::v200:
      return v200;
    case TVersaoLeiauteNFe::v310:
      return v310;
    case TVersaoLeiauteNFe::v400:
      break;
  }
  return v400;
}

struct Aberto {
  Aberto(std::string_view n, bool t, const ModeloLeiaute* m, const LugarLeiaute* l = nullptr)
      : nome(n), texto(t), modelo(m), lugar(l) {}

  std::string_view nome;
  // Set for a place read as text, so Abrir refuses any child under it.
  bool texto;
  const ModeloLeiaute* modelo;  // none for a field
  const LugarLeiaute* lugar;    // none for infNFe
  std::uint64_t vistos = 0;     // the places of its children met
  // The position of the last ordered child; -1 lets the first one through.
  int ultimaPosicao = -1;
  std::string_view ultimoFilho;
  unsigned atributos = 0;  // those with a form given, by index in the model's
};

// Defined only for 0 to 63, so a model can index at most 64 places.
std::uint64_t Bit(int lugar) { return std::uint64_t{1} << lugar; }

// Empty text does not count as digits.
bool Algarismos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, and after one '.' more digits, each run within its count.
bool ValorDoLeiaute(std::string_view texto, const LugarLeiaute& l) {
  // With 13 integer and 2 decimal digits allowed, "123.45" and "12" pass, while "123.", ".5" and
  // "1.234" fail.
  const std::size_t ponto = texto.find('.');
  const std::string_view inteiros = texto.substr(0, ponto);
  if (!Algarismos(inteiros) || inteiros.size() > static_cast<std::size_t>(l.inteiros)) return false;
  if (ponto == std::string_view::npos) return true;
  const std::string_view decimais = texto.substr(ponto + 1);
  return Algarismos(decimais) && decimais.size() <= static_cast<std::size_t>(l.decimais);
}

// The value quoted in a refusal, when short enough to read in a message.
constexpr std::size_t kValorCitado = 40;

// Lengths are bytes: a 40-byte value is quoted, a 41-byte one is not.
std::string Citado(std::string_view texto) {
  return texto.empty()                   ? std::string(" vazio")
         : texto.size() <= kValorCitado ? " com \"" + std::string(texto) + "\""
                                         : std::string(" com um texto longo");
}

bool Algarismo(char c) { return c >= '0' && c <= '9'; }

// The number written in `texto` with exactly its digits; -1 when any is not one.
int Numero(std::string_view texto) {
  // Empty text gives 0.
  int n = 0;
  for (const char c : texto) {
    if (!Algarismo(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Digits run by run: each run's digits in its set, only the last run of a
// varying length, so each digit's run is known from its position.
bool NasCorridas(std::string_view texto, const AlternativaForma& a) {
  // The runs are a slice of the shared kCorridasFormas array.
  const std::span<const CorridaForma> corridas(kCorridasFormas + a.primeiraCorrida,
                                               static_cast<std::size_t>(a.quantasCorridas));
  if (corridas.empty()) return texto.empty();
  std::size_t fixos = 0;
  // Every run but the last takes exactly its minimum. With a fixed run of 2 and a last run of 1 to
  // 3, lengths 3 to 5 pass, and the first two characters are checked against the first run's set.
  for (const CorridaForma& c : corridas.first(corridas.size() - 1)) fixos += static_cast<std::size_t>(c.minimo);
  const CorridaForma& ultima = corridas.back();
  if (texto.size() < fixos + static_cast<std::size_t>(ultima.minimo) ||
      texto.size() > fixos + static_cast<std::size_t>(ultima.maximo))
    return false;
  std::size_t p = 0;
  for (const CorridaForma& c : corridas) {
    const std::size_t fim = &c == &ultima ? texto.size() : p + static_cast<std::size_t>(c.minimo);
    // A run's algarismos has bit d set when digit d is allowed, so bits 1 and 2 alone admit only
    // '1' and '2'.
    for (; p < fim; ++p)
      if (!Algarismo(texto[p]) || !(c.algarismos >> (texto[p] - '0') & 1u)) return false;
  }
  return true;
}

// Gregorian rule: 2000 and 2024 are leap years, 2023 is not.
bool Bissexto(int ano) { return ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0); }

// AAAA-MM-DD: a day that exists, in the years the layout writes (2000 to 2099).
bool DataDoLeiaute(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !t.starts_with("20")) return false;
  // A non-digit makes Numero return -1, which the range tests below reject, so "2023-0a-01" fails
  // on the month.
  const int ano = Numero(t.substr(0, 4)), mes = Numero(t.substr(5, 2)), dia = Numero(t.substr(8, 2));
  if (ano < 0 || mes < 1 || mes > 12 || dia < 1) return false;
  constexpr int kDias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024-02-29 passes through the leap-day addition; 2023-02-29 does not.
  return dia <= kDias[mes - 1] + (mes == 2 && Bissexto(ano) ? 1 : 0);
}

// hh:mm:ss of a day.
bool HoraDoLeiaute(std::string_view t) {
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  const int h = Numero(t.substr(0, 2)), m = Numero(t.substr(3, 2)), s = Numero(t.substr(6, 2));
  // A -1 from a non-digit fails these range tests.
  return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
}

bool DataHoraDoLeiaute(std::string_view t) {
  // 19 characters: 10 of date, 'T' and 8 of time.
  return t.size() == 19 && t[10] == 'T' && DataDoLeiaute(t.substr(0, 10)) && HoraDoLeiaute(t.substr(11));
}

// A zone of whole hours: -11:00 to +11:00, and +12:00.
bool FusoDoLeiaute(std::string_view t) {
  // Only ":00" minutes are allowed: "-03:00" and "+12:00" pass, "-12:00" and "+05:30" do not.
  if (t.size() != 6 || (t[0] != '-' && t[0] != '+') || t.substr(3) != ":00") return false;
  const int h = Numero(t.substr(1, 2));
  return (h >= 0 && h <= 11) || (h == 12 && t[0] == '+');
}

// The text within the form's length and in the form whole.
bool NaForma(std::string_view texto, int forma) {
  const FormaLeiaute& f = kFormasLeiaute[static_cast<std::size_t>(forma)];
  // The byte-length cap applies to every kind, before the kind's own test.
  if (texto.size() > static_cast<std::size_t>(f.maximo)) return false;
  const auto primeira = static_cast<std::size_t>(f.primeira), quantas = static_cast<std::size_t>(f.quantas);
  switch (f.tipo) {
    case FormaLeiaute::Algarismos: {
      const std::span<const AlternativaForma> alternativas(kAlternativasFormas + primeira, quantas);
      return std::any_of(alternativas.begin(), alternativas.end(),
                         [&](const AlternativaForma& a) { return NasCorridas(texto, a); });
    }
    case FormaLeiaute::Lista: {
      const std::span<const std::string_view> valores(kValoresFormas + primeira, quantas);
      return std::find(valores.begin(), valores.end(), texto) != valores.end();
    }
    case FormaLeiaute::Data:
      return DataDoLeiaute(texto);
    case FormaLeiaute::Hora:
      return HoraDoLeiaute(texto);
    case FormaLeiaute::DataHora:
      return DataHoraDoLeiaute(texto);
    case FormaLeiaute::DataHoraFuso:
      // 25 characters: 19 of date and time plus 6 of zone.
      return texto.size() == 25 && DataHoraDoLeiaute(texto.substr(0, 19)) && FusoDoLeiaute(texto.substr(19));
  }
  return false;
}

std::string Pede(int forma) {
  return ": o leiaute pede " + std::string(kFormasLeiaute[static_cast<std::size_t>(forma)].pede);
}

}  // namespace

// Exact text only; any other string, "1.10" included, gives nullopt.
std::optional<TVersaoLeiauteNFe> VersaoLeiauteNFe(std::string_view versao) {
  if (versao == "2.00") return TVersaoLeiauteNFe::v200;
  if (versao == "3.10") return TVersaoLeiauteNFe::v310;
  if (versao == "4.00") return TVersaoLeiauteNFe::v400;
  return std::nullopt;
}

// All of a checker's mutable state; the Leiaute it refers to is shared.
struct TConferenciaLeiauteNFe::Estado {
  explicit Estado(const Leiaute& l) : leiaute(l) {}

  std::string_view NomeDoLugar(const Aberto& a, int lugar) const {
    return leiaute.Lugares(*a.modelo)[static_cast<std::size_t>(lugar)].filho;
  }

  // Why `nome`, opening inside the innermost open element, comes before the
  // child of the same name that an outer element must have first (the reader
  // would take it for that child); empty when it does not.
  std::string AntesDoProprio(std::string_view nome) const {
    // Outer elements only: the i + 1 < size bound leaves out the innermost, the parent that has
    // just marked nome.
    for (std::size_t i = 0; i + 1 < abertos.size(); ++i) {
      const Aberto& a = abertos[i];
      if (!a.modelo || !a.modelo->aninha || !leiaute.Aninhado(a.nome, nome)) continue;
      const LugarLeiaute* proprio = leiaute.Lugar(*a.modelo, nome);
      // The pointer difference is the place's index, and so its bit.
      if (proprio && !(a.vistos & Bit(static_cast<int>(proprio - leiaute.Lugares(*a.modelo).data()))))
        return "elemento " + Tag(nome) + " dentro de " + Tag(abertos.back().nome) + " antes do " + Tag(nome) + " de " +
               Tag(a.nome);
    }
    return {};
  }

  // Why the child at place `lugar` takes a second branch of one of the
  // parent's choices; empty when it does not.
  std::string OutroRamo(const Aberto& pai, int lugar) const {
    const std::uint64_t bit = Bit(lugar);
    for (const int e : leiaute.Escolhas(*pai.modelo)) {
      const NoLeiaute& escolha = leiaute.No(e);
      if (!(escolha.mascara & bit)) continue;
      // With branches {A} and {B, C}, having met A and now opening B, juntos is {A, B}, which no
      // branch holds. The message names A, taken from antes minus the branches holding B.
      const std::uint64_t juntos = (pai.vistos | bit) & escolha.mascara;
      const auto ramos = leiaute.Filhos(escolha);
      if (std::any_of(ramos.begin(), ramos.end(), [&](const NoLeiaute& r) { return !(juntos & ~r.mascara); }))
        continue;
      // One met before that no branch of this child holds.
      const std::uint64_t antes = pai.vistos & escolha.mascara;
      std::uint64_t outros = antes;
      for (const NoLeiaute& r : ramos)
        if (r.mascara & bit) outros &= ~r.mascara;
      // When every earlier child shares a branch with this one, any earlier child is named
      // instead; countr_zero picks the lowest place.
      if (!outros) outros = antes;
      return "elementos " + Tag(NomeDoLugar(pai, std::countr_zero(outros))) + " e " + Tag(NomeDoLugar(pai, lugar)) +
             " em " + Tag(pai.nome) + ": o leiaute admite só um deles";
    }
    return {};
  }

  // The first element a branch requires, or its first when it requires none.
  const NoLeiaute* PrimeiroExigido(const NoLeiaute& no) const {
    // An optional node yields none.
    if (!no.obrigatorio) return nullptr;
    if (no.tipo == NoLeiaute::Elemento) return &no;
    for (const NoLeiaute& f : leiaute.Filhos(no))
      if (const NoLeiaute* e = PrimeiroExigido(f)) return e;
    return nullptr;
  }
  std::string_view NomeDoRamo(const Aberto& a, const NoLeiaute& ramo) const {
    const NoLeiaute* e = PrimeiroExigido(ramo);
    // Walks first children down to an Elemento. An Elemento node's primeiro is its place index,
    // which NomeDoLugar turns into a name.
    for (const NoLeiaute* no = &ramo; !e; no = &leiaute.Filhos(*no).front())
      if (no->tipo == NoLeiaute::Elemento) e = no;
    return NomeDoLugar(a, e->primeiro);
  }

  // Whether the content under `no` holds what its layout requires; Falta says
  // what it misses, only when it does.
  bool Inteiro(std::uint64_t vistos, const NoLeiaute& no) const {
    // An optional node with nothing met is whole, whatever its type.
    const std::uint64_t presentes = vistos & no.mascara;
    if (!presentes && !no.obrigatorio) return true;
    switch (no.tipo) {
      case NoLeiaute::Elemento:
        return presentes != 0;
      case NoLeiaute::Sequencia:
        // Optional element children are not checked; a nested sequence or choice must be whole.
        for (const NoLeiaute& f : leiaute.Filhos(no))
          if (f.tipo == NoLeiaute::Elemento ? f.obrigatorio && !(vistos & f.mascara) : !Inteiro(vistos, f)) return false;
        return true;
      case NoLeiaute::Escolha:
        break;
    }
    // A branch that holds all that was met (a name may stand in two).
    for (const NoLeiaute& r : leiaute.Filhos(no))
      if (!(presentes & ~r.mascara) && Inteiro(vistos, r)) return true;
    // No branch both holds everything met and is whole.
    return false;
  }

  // What the content under `no` misses of what its layout requires; empty
  // when whole.
  std::string Falta(const Aberto& a, const NoLeiaute& no) const {
    // Follows Inteiro's cases, returning the first thing missing.
    const std::uint64_t presentes = a.vistos & no.mascara;
    if (!presentes && !no.obrigatorio) return {};
    switch (no.tipo) {
      case NoLeiaute::Elemento:
        return presentes ? std::string() : "elemento " + Tag(NomeDoLugar(a, no.primeiro)) + " ausente em " + Tag(a.nome);
      case NoLeiaute::Sequencia:
        for (const NoLeiaute& f : leiaute.Filhos(no))
          if (std::string falta = Falta(a, f); !falta.empty()) return falta;
        return {};
      case NoLeiaute::Escolha:
        break;
    }
    const auto ramos = leiaute.Filhos(no);
    std::string primeira;
    for (const NoLeiaute& r : ramos) {
      // The branch taken holds all that was met (a name may stand in two).
      if (presentes & ~r.mascara) continue;
      std::string falta = Falta(a, r);
      if (falta.empty()) return {};
      if (primeira.empty()) primeira = std::move(falta);
    }
    // When something was met, the first covering branch's lack is reported. A required choice with
    // nothing met lists every branch instead, as "<A>, <B> ou <C>".
    if (presentes) return primeira;
    std::string nomes;
    for (std::size_t i = 0; i < ramos.size(); ++i)
      nomes += (i == 0 ? "" : i + 1 == ramos.size() ? " ou " : ", ") + Tag(NomeDoRamo(a, ramos[i]));
    return "elemento " + nomes + " ausente em " + Tag(a.nome);
  }

  std::string Abrir(std::string_view nome) {
    // The first open must be infNFe; once it has closed, feito refuses any further element.
    if (abertos.empty()) {
      if (feito) return "elemento " + Tag(nome) + " depois de <infNFe>";
      if (nome != "infNFe") return "elemento " + Tag(nome) + " no lugar de <infNFe>";
      abertos.emplace_back(nome, false, &leiaute.InfNFe());
      return {};
    }
    Aberto& pai = abertos.back();
    // A field read as text would take what this element holds for its value.
    if (pai.texto) return "elemento " + Tag(nome) + " dentro do campo " + Tag(pai.nome);
    // A name with no place in the parent's model is refused as misplaced or wrongly cased, or let
    // through.
    const LugarLeiaute* lugar = leiaute.Lugar(*pai.modelo, nome);
    if (!lugar) {
      if (leiaute.Conhecido(nome)) return "elemento " + Tag(nome) + " fora do lugar, dentro de " + Tag(pai.nome);
      if (const auto grafia = leiaute.Grafia(nome))
        return "elemento " + Tag(nome) + " em " + Tag(pai.nome) + ": o leiaute o escreve " + Tag(*grafia);
      // A name unknown in any letter case is let through. Nothing is pushed and Ignorar reports
      // true, so a Fechar for it would pop the parent instead.
      ignorar = true;
      return {};
    }
    const int indice = static_cast<int>(lugar - leiaute.Lugares(*pai.modelo).data());
    // A repeated place skips OutroRamo, since its bit is already in vistos.
    const bool repetido = pai.vistos & Bit(indice);
    if (!repetido && pai.modelo->quantasEscolhas > 0)
      if (std::string falha = OutroRamo(pai, indice); !falha.empty()) return falha;
    // Ordered places may not go back. An equal position passes, so a repeat of one place is in
    // order, and posicao < 0 is unordered and leaves ultimaPosicao as it was.
    if (lugar->posicao >= 0 && lugar->posicao < pai.ultimaPosicao)
      return "elemento " + Tag(nome) + " fora de ordem em " + Tag(pai.nome) + " (depois de " + Tag(pai.ultimoFilho) +
             ")";
    if (repetido && !lugar->repete) return "elemento " + Tag(nome) + " repetido em " + Tag(pai.nome);
    if (lugar->posicao >= 0) {
      pai.ultimaPosicao = lugar->posicao;
      pai.ultimoFilho = lugar->filho;
    }
    // A refusal above leaves the parent unchanged. A refusal from AntesDoProprio comes after this
    // line, so the place stays marked though nothing is pushed.
    pai.vistos |= Bit(indice);
    if (aninhando > 0)
      if (std::string falha = AntesDoProprio(lugar->filho); !falha.empty()) return falha;
    const ModeloLeiaute* modelo = leiaute.ModeloDe(*lugar);
    abertos.emplace_back(lugar->filho, lugar->texto, modelo, lugar);
    // Counted so that AntesDoProprio runs only while some open element nests.
    if (modelo && modelo->aninha) ++aninhando;
    return {};
  }

  std::string Valor(std::string_view texto) const {
    // With no open element, or with infNFe itself, which has no place, there is nothing to check.
    if (abertos.empty()) return {};
    const Aberto& a = abertos.back();
    if (!a.lugar) return {};
    // The decimal check runs first; a place may also have a form, tested afterwards.
    if (a.lugar->decimais > 0 && !ValorDoLeiaute(texto, *a.lugar))
      return "elemento " + Tag(a.nome) + Citado(texto) + ": o leiaute pede um valor de até " +
             std::to_string(a.lugar->inteiros) + " algarismos e até " + std::to_string(a.lugar->decimais) +
             " casas decimais depois do ponto";
    if (a.lugar->forma >= 0 && !NaForma(texto, a.lugar->forma))
      return "elemento " + Tag(a.nome) + Citado(texto) + Pede(a.lugar->forma);
    return {};
  }

  std::string Atributo(std::string_view nome, std::string_view valor) {
    // Fields have no model, so their attributes are not checked. An attribute name the model lacks
    // is accepted.
    if (abertos.empty() || !abertos.back().modelo) return {};
    Aberto& a = abertos.back();
    const auto atributos = leiaute.Atributos(*a.modelo);
    for (std::size_t i = 0; i < atributos.size(); ++i) {
      if (atributos[i].nome != nome) continue;
      // The bit is set before the form test, so a badly formed attribute is not also reported as
      // absent.
      a.atributos |= 1u << i;
      if (!NaForma(valor, atributos[i].forma))
        return "atributo " + std::string(nome) + " de " + Tag(a.nome) + Citado(valor) + Pede(atributos[i].forma);
    }
    return {};
  }

  // The first attribute with a form the layout requires that the innermost
  // open element was not given; empty when none.
  std::string AtributoAusente(const Aberto& a) const {
    const auto atributos = leiaute.Atributos(*a.modelo);
    for (std::size_t i = 0; i < atributos.size(); ++i)
      if (atributos[i].obrigatorio && !(a.atributos & 1u << i))
        return "atributo " + std::string(atributos[i].nome) + " ausente em " + Tag(a.nome);
    return {};
  }

  std::string Fechar() {
    if (abertos.empty()) return {};
    const Aberto& a = abertos.back();
    std::string falha;
    if (a.modelo) {
      const ModeloLeiaute& m = *a.modelo;
      if (m.quantosAtributos > 0) falha = AtributoAusente(a);
      // When every required place was met and the model is simple, the tree walk is skipped.
      // Otherwise Inteiro decides, and Falta builds the message only then.
      if (falha.empty() && ((a.vistos & m.obrigatorios) != m.obrigatorios || !m.simples) &&
          !Inteiro(a.vistos, leiaute.No(m.raiz)))
        falha = Falta(a, leiaute.No(m.raiz));
      // Balances the increment Abrir made for a nesting model.
      if (m.aninha) --aninhando;
    }
    abertos.pop_back();
    // Closing the last element, infNFe, sets feito so later opens are refused.
    feito = abertos.empty();
    return falha;
  }

  const Leiaute& leiaute;
  std::vector<Aberto> abertos;
  std::size_t aninhando = 0;  // open elements with a child that may also stand deeper
  // Set by Abrir for an unknown name and cleared by the next TConferenciaLeiauteNFe::Abrir.
  bool ignorar = false;
  bool feito = false;  // infNFe was closed
};

TConferenciaLeiauteNFe::TConferenciaLeiauteNFe(TVersaoLeiauteNFe versao)
    : estado_(std::make_unique<Estado>(LeiauteDa(versao))) {
  // Room for 16 levels before the stack reallocates.
  estado_->abertos.reserve(16);
}

TConferenciaLeiauteNFe::~TConferenciaLeiauteNFe() = default;

std::string TConferenciaLeiauteNFe::Abrir(std::string_view nome) {
  // Ignorar therefore reports on the last Abrir only.
  estado_->ignorar = false;
  return estado_->Abrir(nome);
}

bool TConferenciaLeiauteNFe::Ignorar() const { return estado_->ignorar; }

std::string TConferenciaLeiauteNFe::Valor(std::string_view texto) const { return estado_->Valor(texto); }

std::string TConferenciaLeiauteNFe::Atributo(std::string_view nome, std::string_view valor) {
  return estado_->Atributo(nome, valor);
}

std::string TConferenciaLeiauteNFe::Fechar() { return estado_->Fechar(); }

std::string ConferirDataRecebimento(std::string_view texto, TVersaoLeiauteNFe versao) {
  // Only 2.00 trims the text and also accepts it without a zone; other versions need exactly the
  // 25-character form. The message quotes the text as given, untrimmed.
  const std::string_view data = versao == TVersaoLeiauteNFe::v200 ? utf8::Trim(texto) : texto;
  if ((versao == TVersaoLeiauteNFe::v200 && DataHoraDoLeiaute(data)) ||
      (data.size() == 25 && DataHoraDoLeiaute(data.substr(0, 19)) && FusoDoLeiaute(data.substr(19))))
    return {};
  return "elemento <dhRecbto>" + Citado(texto) +
         ": o leiaute pede uma data e hora que existam, no formato AAAA-MM-DDThh:mm:ss seguido do fuso horário "
         "(como -03:00)";
}
