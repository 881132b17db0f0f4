#include "XmlTextoCanonico_p.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Utf8.h"
#include "XmlDSig_p.h"

namespace xs {

namespace {

// An element as read: names point into the text read; offsets are in the text
// written back.
struct ElementoLido {
  std::string_view nome;   // local name
  std::size_t pai;         // index of the parent, npos for the root
  std::size_t inicio;      // its "<"
  std::size_t fimTag = 0;  // its "</"
  std::size_t fim = 0;     // past its end tag
  bool dsig = false;       // in the XML-DSig namespace
};

constexpr std::string_view kDeclaracao = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr std::string_view kAberturaCDATA = "<![CDATA[";
constexpr std::string_view kFechamentoCDATA = "]]>";
constexpr std::size_t kNenhum = static_cast<std::size_t>(-1);
// Well below libxml2's own limits (depth 256, 10 MB in a text node or a
// value), so whatever passes here libxml2 reads too.
constexpr std::size_t kProfundidadeMaxima = 128;
constexpr std::size_t kTextoMaximo = 8'000'000;
constexpr std::size_t kNomeMaximo = 1000;
// Bytes that end a run of plain characters: markup, references, controls
// (a tab passes in content only: a value's is read as a blank), and every
// byte of a multi-byte character.
constexpr std::array<bool, 256> Especiais(std::string_view marcas, bool tabComum) {
  std::array<bool, 256> t{};
  for (std::size_t b = 0; b < 256; ++b) t[b] = (b < 0x20 && !(tabComum && b == '\t')) || b >= 0x80;
  for (const char c : marcas) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr std::array<bool, 256> kEspeciaisTexto = Especiais("<&>", true);
constexpr std::array<bool, 256> kEspeciaisValor = Especiais("<&\"", false);

std::size_t PularComuns(std::string_view s, std::size_t p, const std::array<bool, 256>& especiais) {
  while (p < s.size() && !especiais[static_cast<unsigned char>(s[p])]) ++p;
  return p;
}

bool InicioNome(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool ParteNome(char c) { return InicioNome(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

std::string_view ParteLocal(std::string_view nome) {
  const std::size_t doisPontos = nome.find(':');
  return doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1);
}

// The length of the XML 1.0 character encoded in UTF-8 at `p` (beyond ASCII);
// 0 for a malformed one or U+FFFE and U+FFFF, which XML excludes.
std::size_t CaractereUtf8(std::string_view s, std::size_t p) {
  const std::size_t n = utf8::WellFormedCharSize(s, p);
  if (n == 3 && (s.substr(p, 3) == "\xEF\xBF\xBE" || s.substr(p, 3) == "\xEF\xBF\xBF")) return 0;
  return n;
}

// The character a reference stands for, with its length; none for any other
// reference (a character reference could stand for a line break, which
// signing drops).
struct Referencia {
  char caractere;
  std::size_t tamanho;
};
std::optional<Referencia> LerReferencia(std::string_view s, std::size_t p) {
  static constexpr std::pair<std::string_view, char> kReferencias[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&#39;", '\''}};
  for (const auto& [texto, caractere] : kReferencias)
    if (s.substr(p, texto.size()) == texto) return Referencia{caractere, texto.size()};
  return std::nullopt;
}

// How a character a reference stood for is written back: content escapes &, <
// and >; an attribute value &, < and ", and > only when serialised (C14N
// leaves it).
std::string_view Escrita(char c, bool atributo, bool canonico) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return atributo && canonico ? ">" : "&gt;";
    case '"':
      return atributo ? "&quot;" : "\"";
    default:
      return "'";
  }
}

struct Atributo {
  std::string_view nome;
  std::string_view valor;  // as in the text, checked
};

class Leitor {
 public:
  explicit Leitor(std::string_view xml) : xml_(xml) {}

  // Reads the whole document for signing; false at the first thing not
  // plainly written.
  bool Ler(std::string_view apice, TextoAssinavel& r) {
    if (!xml_.starts_with(kDeclaracao)) return false;
    apiceNome_ = apice;
    escrito_ = &r.escrito;
    canonico_ = &r.canonico;
    escrito_->reserve(xml_.size() + 4096);
    canonico_->reserve(xml_.size());
    escrito_->append(kDeclaracao);
    p_ = kDeclaracao.size();
    return LerElementos() && p_ == xml_.size();
  }

  std::vector<ElementoLido>& Elementos() { return elementos_; }
  std::size_t Apice() const { return apice_; }
  void IdentificarApicePor(std::string_view atributo) { idAtributo_ = atributo; }
  std::string_view IdDoApice() const { return idApice_; }

 private:
  bool LerElementos() {
    do {
      if (!(p_ < xml_.size() && xml_[p_] == '<' ? Marcacao() : Texto())) return false;
    } while (!abertos_.empty());
    return !elementos_.empty();
  }

  bool DentroDoApice() const { return apice_ != kNenhum && elementos_[apice_].fim == 0; }

  // Where the next byte goes in the text whose offsets the elements keep.
  std::size_t Posicao() const { return escrito_->size(); }

  void Escrever(std::string_view s) {
    escrito_->append(s);
    if (DentroDoApice()) canonico_->append(s);
  }

  // Content up to the next "<": plain characters and the known references.
  bool Texto() {
    if (abertos_.empty()) return false;
    const std::size_t comeco = p_;
    std::size_t inicio = p_;
    while ((p_ = PularComuns(xml_, p_, kEspeciaisTexto)) < xml_.size() && xml_[p_] != '<') {
      const char c = xml_[p_];
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x80) {
        const std::size_t n = CaractereUtf8(xml_, p_);
        if (n == 0) return false;
        p_ += n;
      } else if (c == '&') {
        const auto ref = LerReferencia(xml_, p_);
        if (!ref) return false;
        Escrever(xml_.substr(inicio, p_ - inicio));
        Escrever(Escrita(ref->caractere, false, false));
        p_ += ref->tamanho;
        inicio = p_;
      } else if ((u < 0x20 && c != '\t') || c == '>') {
        return false;
      } else {
        ++p_;
      }
    }
    Escrever(xml_.substr(inicio, p_ - inicio));
    return p_ < xml_.size() && p_ - comeco <= kTextoMaximo;
  }

  bool Marcacao() {
    if (xml_.substr(p_, 2) == "</") return TagFinal();
    if (xml_.substr(p_, kAberturaCDATA.size()) == kAberturaCDATA) return Cdata();
    return TagInicial();
  }

  // A section outside the signed element is written back as it is.
  bool Cdata() {
    if (abertos_.empty() || DentroDoApice()) return false;
    const std::size_t inicio = p_;
    const std::size_t fim = xml_.find(kFechamentoCDATA, p_ + kAberturaCDATA.size());
    if (fim == std::string_view::npos) return false;
    for (p_ += kAberturaCDATA.size(); p_ < fim;) {
      const auto u = static_cast<unsigned char>(xml_[p_]);
      const std::size_t n = u >= 0x80 ? CaractereUtf8(xml_, p_) : (u < 0x20 && u != '\t') ? 0 : 1;
      if (n == 0) return false;
      p_ += n;
    }
    p_ = fim + kFechamentoCDATA.size();
    escrito_->append(xml_.substr(inicio, p_ - inicio));
    return true;
  }

  std::string_view Nome() {
    const std::size_t inicio = p_;
    if (p_ >= xml_.size() || !InicioNome(xml_[p_])) return {};
    while (p_ < xml_.size() && ParteNome(xml_[p_])) ++p_;
    if (p_ - inicio > kNomeMaximo) return {};
    return xml_.substr(inicio, p_ - inicio);
  }

  bool TagFinal() {
    if (abertos_.empty()) return false;
    p_ += 2;
    if (Nome() != abertos_.back().nome || p_ >= xml_.size() || xml_[p_] != '>') return false;
    ++p_;
    Fechar();
    return true;
  }

  // The end tag as both write it, for an empty-element tag too.
  void Fechar() {
    const Aberto& a = abertos_.back();
    if (a.indice != kNenhum) elementos_[a.indice].fimTag = Posicao();
    Escrever("</");
    Escrever(a.nome);
    Escrever(">");
    if (a.indice != kNenhum) elementos_[a.indice].fim = Posicao();
    abertos_.pop_back();
  }

  // A double-quoted value of plain characters and the known references.
  bool Valor(std::string_view& valor) {
    if (xml_.substr(p_, 2) != "=\"") return false;
    p_ += 2;
    const std::size_t inicio = p_;
    while ((p_ = PularComuns(xml_, p_, kEspeciaisValor)) < xml_.size() && xml_[p_] != '"') {
      const char c = xml_[p_];
      const auto u = static_cast<unsigned char>(c);
      std::size_t n = 1;
      if (u >= 0x80)
        n = CaractereUtf8(xml_, p_);
      else if (c == '&')
        n = LerReferencia(xml_, p_).value_or(Referencia{'&', 0}).tamanho;
      else if (u < 0x20 || c == '<')
        n = 0;
      if (n == 0) return false;
      p_ += n;
    }
    if (p_ >= xml_.size() || p_ - inicio > kTextoMaximo) return false;
    valor = xml_.substr(inicio, p_ - inicio);
    ++p_;
    return true;
  }

  static void EscreverValor(std::string& saida, std::string_view valor, bool canonico) {
    std::size_t inicio = 0;
    for (std::size_t i = 0; i < valor.size();) {
      const char c = valor[i];
      if (c != '&' && c != '>') {
        ++i;
        continue;
      }
      saida.append(valor.substr(inicio, i - inicio));
      if (c == '&') {
        const Referencia ref = *LerReferencia(valor, i);
        saida.append(Escrita(ref.caractere, true, canonico));
        i += ref.tamanho;
      } else {
        saida.append(Escrita(c, true, canonico));
        ++i;
      }
      inicio = i;
    }
    saida.append(valor.substr(inicio));
  }

  static void EscreverAtributo(std::string& saida, const Atributo& a, bool canonico) {
    saida += ' ';
    saida.append(a.nome);
    saida.append("=\"");
    EscreverValor(saida, a.valor, canonico);
    saida += '"';
  }

  bool TagInicial() {
    if (abertos_.size() >= kProfundidadeMaxima) return false;
    ++p_;
    const std::string_view nome = Nome();
    if (nome.empty()) return false;
    atributos_.clear();
    const std::string_view espacoPai = abertos_.empty() ? std::string_view() : abertos_.back().espaco;
    std::string_view espaco = espacoPai;
    bool declara = false;
    while (p_ < xml_.size() && xml_[p_] == ' ') {
      ++p_;
      Atributo a{Nome(), {}};
      if (a.nome.empty() || !Valor(a.valor)) return false;
      if (a.nome == "xmlns") {
        // The default namespace only, absolute and plain; first when signing,
        // where libxml2 writes it back first.
        if (!atributos_.empty() || a.valor.find('&') != std::string_view::npos ||
            !(a.valor.starts_with("http://") || a.valor.starts_with("https://")))
          return false;
        espaco = a.valor;
        declara = true;
        atributos_.insert(atributos_.begin(), a);
      } else {
        atributos_.push_back(a);
      }
    }
    // Both write an empty-element tag as start and end tag.
    const bool vazio = xml_.substr(p_, 2) == "/>";
    if (vazio) ++p_;
    if (p_ >= xml_.size() || xml_[p_] != '>') return false;
    ++p_;

    const bool abreApice = apice_ == kNenhum && nome == apiceNome_;
    // Inside the signed element C14N drops a redundant declaration: such a
    // text is not written plainly for signing.
    if (declara && DentroDoApice()) return false;
    // C14N writes the namespace on the apex, and below it where it changes.
    const bool escreveEspaco = abreApice ? !espaco.empty() : declara && espaco != espacoPai;
    // Signing looks at no element inside the signed one but the root's children.
    const bool guardar = !DentroDoApice() || abertos_.back().indice == 0;
    std::size_t indice = kNenhum;
    if (guardar) {
      indice = elementos_.size();
      elementos_.push_back(
          {nome, abertos_.empty() ? kNenhum : abertos_.back().indice, Posicao(), 0, 0, espaco == xmldsig::kNamespace});
    }
    abertos_.push_back({nome, espaco, indice});
    if (abreApice) {
      apice_ = indice;
      for (const Atributo& a : atributos_)
        if (a.nome == idAtributo_) idApice_ = a.valor;
    }

    if (escrito_) {
      std::string& escrito = *escrito_;
      escrito += '<';
      escrito.append(nome);
      for (const Atributo& a : atributos_) EscreverAtributo(escrito, a, false);
      escrito += '>';
    }
    if (DentroDoApice()) EscreverCanonico(nome, espaco, declara, escreveEspaco);
    if (!SemRepetidos()) return false;
    if (vazio) Fechar();
    return true;
  }

  void EscreverCanonico(std::string_view nome, std::string_view espaco, bool declara, bool escreveEspaco) {
    // C14N: the namespace first, then the attributes by name.
    std::string& canonico = *canonico_;
    canonico += '<';
    canonico.append(nome);
    const std::size_t primeiro = declara ? 1 : 0;
    if (escreveEspaco) {
      canonico.append(" xmlns=\"");
      canonico.append(espaco);
      canonico += '"';
    }
    std::sort(atributos_.begin() + static_cast<std::ptrdiff_t>(primeiro), atributos_.end(),
              [](const Atributo& a, const Atributo& b) { return a.nome < b.nome; });
    for (std::size_t i = primeiro; i < atributos_.size(); ++i) EscreverAtributo(canonico, atributos_[i], true);
    canonico += '>';
  }

  bool SemRepetidos() {
    if (atributos_.size() < 2) return true;
    std::sort(atributos_.begin(), atributos_.end(),
              [](const Atributo& a, const Atributo& b) { return a.nome < b.nome; });
    return std::adjacent_find(atributos_.begin(), atributos_.end(), [](const Atributo& a, const Atributo& b) {
             return a.nome == b.nome;
           }) == atributos_.end();
  }

  struct Aberto {
    std::string_view nome;
    std::string_view espaco;  // the default namespace in scope
    std::size_t indice;       // in elementos_, kNenhum when not kept
  };

  std::string_view xml_;
  std::size_t p_ = 0;
  std::string_view apiceNome_;
  std::size_t apice_ = kNenhum;
  std::string_view idAtributo_;
  std::string_view idApice_;
  std::string* escrito_ = nullptr;
  std::string* canonico_ = nullptr;
  std::vector<ElementoLido> elementos_;
  std::vector<Aberto> abertos_;
  std::vector<Atributo> atributos_;
};

bool Contem(const ElementoLido& fora, const ElementoLido& dentro) {
  return fora.inicio <= dentro.inicio && dentro.fim <= fora.fim;
}

std::size_t PrimeiroDeNome(const std::vector<ElementoLido>& elementos, std::string_view nome) {
  for (std::size_t i = 0; i < elementos.size(); ++i)
    if (elementos[i].nome == nome) return i;
  return kNenhum;
}

bool EAssinatura(const ElementoLido& e) { return e.dsig && e.nome == "Signature"; }

// The signature libxml2's signer replaces: the last matching child of the
// signed element's parent after it, or else the root's last child element.
std::size_t AssinaturaAntiga(const std::vector<ElementoLido>& elementos, std::size_t inf) {
  const std::size_t pai = elementos[inf].pai;
  std::size_t achada = kNenhum;
  if (pai != kNenhum)
    for (std::size_t i = inf + 1; i < elementos.size(); ++i)
      if (elementos[i].pai == pai && EAssinatura(elementos[i])) achada = i;
  if (achada != kNenhum) return achada;
  std::size_t ultimo = kNenhum;
  for (std::size_t i = 1; i < elementos.size(); ++i)
    if (elementos[i].pai == 0) ultimo = i;
  return ultimo != kNenhum && EAssinatura(elementos[ultimo]) ? ultimo : kNenhum;
}

}  // namespace

std::optional<TextoAssinavel> LerTextoAssinavel(std::string_view xml, std::string_view docElement,
                                                std::string_view infElement, std::string_view idAtributo) {
  const std::string_view infLocal = ParteLocal(infElement);
  const std::string_view docLocal = ParteLocal(docElement);
  if (infLocal.empty()) return std::nullopt;
  TextoAssinavel r;
  Leitor leitor(xml);
  leitor.IdentificarApicePor(idAtributo);
  if (!leitor.Ler(infLocal, r) || leitor.Apice() == kNenhum) return std::nullopt;
  r.id = leitor.IdDoApice();
  const std::vector<ElementoLido>& elementos = leitor.Elementos();
  const ElementoLido& inf = elementos[leitor.Apice()];
  const std::size_t d = docLocal.empty() ? 0 : PrimeiroDeNome(elementos, docLocal);
  if (d == kNenhum) return std::nullopt;
  const ElementoLido& doc = elementos[d];
  r.posicaoAssinatura = doc.fimTag;
  if (const std::size_t s = AssinaturaAntiga(elementos, leitor.Apice()); s != kNenhum) {
    const ElementoLido& antiga = elementos[s];
    if (Contem(antiga, inf) || Contem(inf, antiga) || Contem(antiga, doc)) return std::nullopt;
    r.escrito.erase(antiga.inicio, antiga.fim - antiga.inicio);
    if (antiga.fim <= r.posicaoAssinatura) r.posicaoAssinatura -= antiga.fim - antiga.inicio;
  }
  return r;
}

}  // namespace xs
