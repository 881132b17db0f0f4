#include "pcnLeiauteNFe.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Utf8.h"
#include "XmlMarcacao.h"

namespace {

struct LugarLeiaute {
  std::string_view pai;
  std::string_view filho;
  int posicao;  // in the parent's sequence; -1: not ordered
  bool repete;
};

#include "pcnLeiauteNFeTabela.inc"

constexpr std::size_t npos = std::string_view::npos;

bool Conhecido(std::string_view nome) {
  return std::binary_search(std::begin(kNomesLeiaute), std::end(kNomesLeiaute), nome);
}

// The layout's spelling of a name written in another letter case.
std::optional<std::string_view> GrafiaDoLeiaute(std::string_view nome) {
  static const std::unordered_map<std::string, std::string_view> porMaiusculo = [] {
    std::unordered_map<std::string, std::string_view> m;
    for (const std::string_view n : kNomesLeiaute) m.emplace(utf8::AsciiUpper(n), n);
    return m;
  }();
  const auto achado = porMaiusculo.find(utf8::AsciiUpper(nome));
  return achado == porMaiusculo.end() ? std::nullopt : std::optional<std::string_view>(achado->second);
}

std::string Tag(std::string_view nome) { return "<" + std::string(nome) + ">"; }

struct Aberto {
  explicit Aberto(std::string_view n)
      : nome(n), aninha(std::any_of(std::begin(kAninhadosLeiaute), std::end(kAninhadosLeiaute),
                                    [&](const auto& a) { return a.first == n; })) {}

  std::string_view nome;
  // Some child of its may also stand deeper inside it; then its children met.
  bool aninha;
  std::vector<std::string_view> filhos;
  // Its children's places in the table, looked up at its first child.
  const LugarLeiaute* lugares = nullptr;
  const LugarLeiaute* fimLugares = nullptr;
  bool procurado = false;
  int ultimaPosicao = -1;
  std::string_view ultimoFilho;

  const LugarLeiaute* Lugar(std::string_view filho) {
    if (!procurado) {
      procurado = true;
      const auto [de, ate] = std::equal_range(std::begin(kLugaresLeiaute), std::end(kLugaresLeiaute),
                                              LugarLeiaute{nome, {}, 0, false},
                                              [](const LugarLeiaute& a, const LugarLeiaute& b) { return a.pai < b.pai; });
      lugares = de;
      fimLugares = ate;
    }
    const auto* p = std::lower_bound(lugares, fimLugares, filho,
                                     [](const LugarLeiaute& l, std::string_view f) { return l.filho < f; });
    return p != fimLugares && p->filho == filho ? p : nullptr;
  }
};

// Why the element named `nome` may not open inside `pai`; empty when it may.
std::string Conferir(Aberto& pai, std::string_view nome, std::string_view atributos) {
  if (nome.find(':') != npos || xmltexto::ValorDoAtributo(atributos, "xmlns").has_value())
    return "elemento " + Tag(nome) + " fora do espaço de nomes da NF-e em " + Tag(pai.nome);
  const LugarLeiaute* lugar = pai.Lugar(nome);
  if (!lugar) {
    if (Conhecido(nome)) return "elemento " + Tag(nome) + " fora do lugar, dentro de " + Tag(pai.nome);
    if (const auto grafia = GrafiaDoLeiaute(nome))
      return "elemento " + Tag(nome) + " em " + Tag(pai.nome) + ": o leiaute o escreve " + Tag(*grafia);
    return {};
  }
  if (lugar->posicao >= 0) {
    if (lugar->posicao < pai.ultimaPosicao)
      return "elemento " + Tag(nome) + " fora de ordem em " + Tag(pai.nome) + " (depois de " +
             Tag(pai.ultimoFilho) + ")";
    if (lugar->posicao == pai.ultimaPosicao && !lugar->repete)
      return "elemento " + Tag(nome) + " repetido em " + Tag(pai.nome);
    pai.ultimaPosicao = lugar->posicao;
    pai.ultimoFilho = lugar->filho;
  }
  if (pai.aninha) pai.filhos.push_back(lugar->filho);
  return {};
}

// Why `nome`, opening inside the innermost of `abertos`, comes before the
// child of the same name that an outer element must have first (the reader
// would take it for that child); empty when it does not.
std::string AntesDoProprio(std::vector<Aberto>& abertos, std::string_view nome) {
  for (std::size_t i = 0; i + 1 < abertos.size(); ++i) {
    Aberto& a = abertos[i];
    if (!a.aninha || std::find(std::begin(kAninhadosLeiaute), std::end(kAninhadosLeiaute),
                               std::pair{a.nome, nome}) == std::end(kAninhadosLeiaute))
      continue;
    if (std::find(a.filhos.begin(), a.filhos.end(), nome) == a.filhos.end())
      return "elemento " + Tag(nome) + " dentro de " + Tag(abertos.back().nome) + " antes do " + Tag(nome) +
             " de " + Tag(a.nome);
  }
  return {};
}

}  // namespace

std::string ForaDoLeiauteNFe(std::string_view canonico) {
  const std::size_t inicio = xmltexto::BuscarAbertura(canonico, "infNFe");
  if (inicio == npos) return {};
  std::vector<Aberto> abertos;
  std::size_t aninhando = 0;  // open elements with a child that may also stand deeper
  for (std::size_t p = inicio; p != npos; p = canonico.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(canonico, p);
    if (m.fim == npos) return "o elemento infNFe não foi fechado";
    p = m.fim;
    if (m.tipo == xmltexto::TipoMarcacao::Fechamento) {
      if (abertos.back().aninha) --aninhando;
      abertos.pop_back();
      if (abertos.empty()) return {};
      continue;
    }
    if (m.tipo != xmltexto::TipoMarcacao::Abertura && m.tipo != xmltexto::TipoMarcacao::Vazia) continue;
    if (!abertos.empty())
      if (std::string falha = Conferir(abertos.back(), m.nome, m.atributos); !falha.empty()) return falha;
    if (aninhando > 0)
      if (std::string falha = AntesDoProprio(abertos, m.nome); !falha.empty()) return falha;
    if (m.tipo == xmltexto::TipoMarcacao::Vazia) {
      if (abertos.empty()) return {};
      continue;
    }
    if (abertos.emplace_back(m.nome).aninha) ++aninhando;
  }
  return abertos.empty() ? std::string() : "o elemento infNFe não foi fechado";
}
