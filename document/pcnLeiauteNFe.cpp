#include "pcnLeiauteNFe.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Utf8.h"

namespace {

struct LugarLeiaute {
  std::string_view pai;
  std::string_view filho;
  int posicao;  // in the parent's sequence; -1: not ordered
  bool repete;
  bool texto;  // holds text only
};

#include "pcnLeiauteNFeTabela.inc"

using Par = std::pair<std::string_view, std::string_view>;

std::string Tag(std::string_view nome) { return "<" + std::string(nome) + ">"; }

// One layout's places, names and nested names.
class Leiaute {
 public:
  // Looked up at every element opened: each parent's run of the sorted table
  // and whether it nests, found once, and for each place the group its child
  // opens, so opening needs no search by name.
  struct Grupo {
    std::span<const LugarLeiaute> lugares;
    bool aninha = false;
  };

  Leiaute(std::span<const LugarLeiaute> lugares, std::span<const Par> aninhados,
          std::span<const std::string_view> nomes)
      : lugares_(lugares), aninhados_(aninhados), nomes_(nomes) {
    for (const std::string_view n : nomes_) porMaiusculo_.emplace(utf8::AsciiUpper(n), n);
    for (auto de = lugares.begin(); de != lugares.end();) {
      const auto ate = std::find_if(de, lugares.end(), [&](const LugarLeiaute& l) { return l.pai != de->pai; });
      const bool aninha =
          std::any_of(aninhados_.begin(), aninhados_.end(), [&](const Par& a) { return a.first == de->pai; });
      grupos_.emplace(de->pai, Grupo{{de, ate}, aninha});
      de = ate;
    }
    doFilho_.reserve(lugares.size());
    for (const LugarLeiaute& l : lugares) doFilho_.push_back(GrupoDe(l.filho));
  }

  bool Conhecido(std::string_view nome) const { return std::binary_search(nomes_.begin(), nomes_.end(), nome); }

  // The layout's spelling of a name written in another letter case.
  std::optional<std::string_view> Grafia(std::string_view nome) const {
    const auto achado = porMaiusculo_.find(utf8::AsciiUpper(nome));
    return achado == porMaiusculo_.end() ? std::nullopt : std::optional<std::string_view>(achado->second);
  }

  Grupo GrupoDe(std::string_view pai) const {
    const auto g = grupos_.find(pai);
    return g == grupos_.end() ? Grupo{} : g->second;
  }
  // The group the child of `lugar`, one of this layout's places, opens.
  const Grupo& GrupoDoFilho(const LugarLeiaute& lugar) const {
    return doFilho_[static_cast<std::size_t>(&lugar - lugares_.data())];
  }

  bool Aninhado(std::string_view pai, std::string_view filho) const {
    return std::find(aninhados_.begin(), aninhados_.end(), Par{pai, filho}) != aninhados_.end();
  }

 private:
  std::span<const LugarLeiaute> lugares_;
  std::unordered_map<std::string_view, Grupo> grupos_;
  std::vector<Grupo> doFilho_;  // by place
  std::span<const Par> aninhados_;
  std::span<const std::string_view> nomes_;
  std::unordered_map<std::string, std::string_view> porMaiusculo_;
};

const Leiaute& LeiauteDa(TVersaoLeiauteNFe versao) {
  static const Leiaute v200(kLugaresLeiaute200, kAninhadosLeiaute200, kNomesLeiaute200);
  static const Leiaute v310(kLugaresLeiaute310, kAninhadosLeiaute310, kNomesLeiaute310);
  static const Leiaute v400(kLugaresLeiaute400, kAninhadosLeiaute400, kNomesLeiaute400);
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
  Aberto(const Leiaute::Grupo& grupo, std::string_view n, bool t)
      : nome(n), texto(t), aninha(grupo.aninha), lugares(grupo.lugares) {}

  const LugarLeiaute* Lugar(std::string_view filho) const {
    const auto p = std::lower_bound(lugares.begin(), lugares.end(), filho,
                                    [](const LugarLeiaute& l, std::string_view f) { return l.filho < f; });
    return p != lugares.end() && p->filho == filho ? &*p : nullptr;
  }

  std::string_view nome;
  bool texto;
  bool aninha;
  std::span<const LugarLeiaute> lugares;
  // Its children met, kept when it aninha.
  std::vector<std::string_view> filhos;
  int ultimaPosicao = -1;
  std::string_view ultimoFilho;
};

}  // namespace

std::optional<TVersaoLeiauteNFe> VersaoLeiauteNFe(std::string_view versao) {
  if (versao == "2.00") return TVersaoLeiauteNFe::v200;
  if (versao == "3.10") return TVersaoLeiauteNFe::v310;
  if (versao == "4.00") return TVersaoLeiauteNFe::v400;
  return std::nullopt;
}

struct TConferenciaLeiauteNFe::Estado {
  explicit Estado(const Leiaute& l) : leiaute(l) {}

  // Why `nome`, opening inside the innermost open element, comes before the
  // child of the same name that an outer element must have first (the reader
  // would take it for that child); empty when it does not.
  std::string AntesDoProprio(std::string_view nome) const {
    for (std::size_t i = 0; i + 1 < abertos.size(); ++i) {
      const Aberto& a = abertos[i];
      if (!a.aninha || !leiaute.Aninhado(a.nome, nome)) continue;
      if (std::find(a.filhos.begin(), a.filhos.end(), nome) == a.filhos.end())
        return "elemento " + Tag(nome) + " dentro de " + Tag(abertos.back().nome) + " antes do " + Tag(nome) + " de " +
               Tag(a.nome);
    }
    return {};
  }

  std::string Abrir(std::string_view nome) {
    if (abertos.empty()) {
      if (feito) return "elemento " + Tag(nome) + " depois de <infNFe>";
      if (nome != "infNFe") return "elemento " + Tag(nome) + " no lugar de <infNFe>";
      abertos.emplace_back(leiaute.GrupoDe(nome), nome, false);
      return {};
    }
    Aberto& pai = abertos.back();
    // A field read as text would take what this element holds for its value.
    if (pai.texto) return "elemento " + Tag(nome) + " dentro do campo " + Tag(pai.nome);
    const LugarLeiaute* lugar = pai.Lugar(nome);
    if (!lugar) {
      if (leiaute.Conhecido(nome)) return "elemento " + Tag(nome) + " fora do lugar, dentro de " + Tag(pai.nome);
      if (const auto grafia = leiaute.Grafia(nome))
        return "elemento " + Tag(nome) + " em " + Tag(pai.nome) + ": o leiaute o escreve " + Tag(*grafia);
      ignorar = true;
      return {};
    }
    if (lugar->posicao >= 0) {
      if (lugar->posicao < pai.ultimaPosicao)
        return "elemento " + Tag(nome) + " fora de ordem em " + Tag(pai.nome) + " (depois de " + Tag(pai.ultimoFilho) +
               ")";
      if (lugar->posicao == pai.ultimaPosicao && !lugar->repete)
        return "elemento " + Tag(nome) + " repetido em " + Tag(pai.nome);
      pai.ultimaPosicao = lugar->posicao;
      pai.ultimoFilho = lugar->filho;
    }
    if (pai.aninha) pai.filhos.push_back(lugar->filho);
    if (aninhando > 0)
      if (std::string falha = AntesDoProprio(lugar->filho); !falha.empty()) return falha;
    if (abertos.emplace_back(leiaute.GrupoDoFilho(*lugar), lugar->filho, lugar->texto).aninha) ++aninhando;
    return {};
  }

  void Fechar() {
    if (abertos.empty()) return;
    if (abertos.back().aninha) --aninhando;
    abertos.pop_back();
    feito = abertos.empty();
  }

  const Leiaute& leiaute;
  std::vector<Aberto> abertos;
  std::size_t aninhando = 0;  // open elements with a child that may also stand deeper
  bool ignorar = false;
  bool feito = false;  // infNFe was closed
};

TConferenciaLeiauteNFe::TConferenciaLeiauteNFe(TVersaoLeiauteNFe versao)
    : estado_(std::make_unique<Estado>(LeiauteDa(versao))) {}

TConferenciaLeiauteNFe::~TConferenciaLeiauteNFe() = default;

std::string TConferenciaLeiauteNFe::Abrir(std::string_view nome) {
  estado_->ignorar = false;
  return estado_->Abrir(nome);
}

bool TConferenciaLeiauteNFe::Ignorar() const { return estado_->ignorar; }

void TConferenciaLeiauteNFe::Fechar() { estado_->Fechar(); }
