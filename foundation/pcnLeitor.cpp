#include "pcnLeitor.h"

#include <algorithm>
#include <future>
#include <optional>

#include "AoLado.h"
#include "ArquivoAtomico.h"
#include "RtlErrors.h"
#include "StreamErrors.h"
#include "Utf8.h"
#include "Utf8Bom.h"
#include "XmlMarcacao.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool EhBranco(char c) { return static_cast<unsigned char>(c) <= ' '; }

// A text this big has its map made in parts side by side, at most this many;
// by size alone, so every machine makes it the same way. A smaller one is
// mapped at once: the parts of a note's items, read side by side already.
constexpr std::size_t kMinimoParaDividir = 16 << 20;
constexpr std::size_t kMaximoDePartes = 8;

// Texts at least this big are indexed before they are searched for tags.
constexpr std::size_t kMinimoParaIndice = 4096;
// ... and searched this many times.
constexpr int kBuscasParaIndice = 4;

// The cut of one group out of a level's text; empty when the group is absent.
// The search starts at byte `desde`, `pular` closing tags on; `depois` gets
// the offset just past the cut's closing tag (npos when there is none to go
// on from). `indice`, when given, indexes the whole text.
std::string Recortar(std::string_view texto, const TIndiceEtiquetas* indice, std::size_t desde, std::string_view tag,
                     std::string_view fechamento, int pular, std::size_t& depois) {
  depois = npos;
  const std::string marca = "</" + std::string(fechamento) + ">";
  const std::string alternativa = "</" + std::string(fechamento) + ":";
  const bool doInicio = desde == 0 && pular == 0;
  std::size_t fim = npos;
  if (indice && doInicio) {
    fim = indice->Primeira(marca.substr(1, marca.size() - 2));
    if (fim == npos && fechamento.find(':') == npos && !indice->TemPrefixo(alternativa.substr(1))) return {};
  }
  std::size_t base = std::min(desde, texto.size());
  for (int i = 0; i < pular; ++i) {
    const std::size_t p = BuscarTexto(texto, marca, base);
    if (p == npos) return {};
    base = p + marca.size();
  }
  texto.remove_prefix(base);
  if (fim == npos) fim = BuscarTexto(texto, marca);
  if (fim != npos) {
    texto = texto.substr(0, fim + marca.size());
    depois = base + texto.size();
  } else {
    // A closing tag followed by a colon.
    const std::size_t fimAlt = BuscarTexto(texto, alternativa);
    if (fimAlt == npos) return {};
    texto = texto.substr(0, fimAlt + alternativa.size());
  }
  const std::string abre = "<" + std::string(tag);
  // The cut starts the text when the index is usable, so its offsets hold.
  std::size_t inicio = TIndiceEtiquetas::Primeira(doInicio ? indice : nullptr, texto, tag);
  if (inicio != npos && inicio + abre.size() + 1 > texto.size()) inicio = npos;
  if (inicio == npos) inicio = BuscarTexto(texto, abre + " ");
  if (inicio == npos) inicio = BuscarTexto(texto, abre + ":");
  if (inicio == npos) return {};
  return std::string(utf8::TrimRight(texto.substr(inicio)));
}

// The old cut's searches over a mapped range [desde, ate) of the document:
// the cut's start and end, npos when the group is absent. `depois` as there.
std::pair<std::size_t, std::size_t> RecortarNoMapa(const TMapaEtiquetas& mapa, std::size_t desde, std::size_t ate,
                                                   std::string_view tag, std::string_view fechamento, int pular,
                                                   std::size_t& depois) {
  using Chave = TMapaEtiquetas::Chave;
  constexpr std::pair<std::size_t, std::size_t> ausente{npos, npos};
  depois = npos;
  const Chave marca{true, fechamento, '>'};
  // "<" + the key's text: the offset just past it.
  const auto alem = [](std::size_t p, const Chave& c) { return p + 1 + c.size(); };
  std::size_t base = std::min(desde, ate);
  for (int i = 0; i < pular; ++i) {
    const std::size_t p = mapa.Primeira(marca, base, ate);
    if (p == npos) return ausente;
    base = alem(p, marca);
  }
  std::size_t fim = mapa.Primeira(marca, base, ate);
  if (fim != npos) {
    fim = alem(fim, marca);
    depois = fim;
  } else {
    const Chave alternativa{true, fechamento, ':'};
    fim = mapa.Primeira(alternativa, base, ate);
    if (fim == npos) return ausente;
    fim = alem(fim, alternativa);
  }
  std::size_t inicio = npos;
  for (const char fecho : {'>', ' ', ':'})
    if (inicio == npos) inicio = mapa.Primeira(Chave{false, tag, fecho}, base, fim);
  if (inicio == npos) return ausente;
  return {inicio, fim};
}

// Byte offset of the name where it starts the text or follows a blank.
std::size_t BuscarNome(std::string_view texto, std::string_view alvo, std::size_t desde) {
  std::size_t p = BuscarTexto(texto, alvo, desde);
  while (p != npos && p > 0 && !EhBranco(texto[p - 1])) p = BuscarTexto(texto, alvo, p + 1);
  return p;
}

std::size_t PosicaoDoAtributo(std::string_view atributo, std::string_view texto, std::size_t desde) {
  if (atributo.ends_with('=')) return BuscarNome(texto, atributo, desde);
  const std::size_t p = BuscarNome(texto, std::string(atributo) + "=", desde);
  return p != npos ? p : BuscarNome(texto, std::string(atributo) + " ", desde);
}

// Lines split at CR LF, LF or CR.
std::string LinhasComCRLF(std::string_view bytes) {
  std::string r;
  r.reserve(bytes.size() + bytes.size() / 32);
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    r.append(bytes.substr(inicio, i - inicio));
    r += "\r\n";
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  if (inicio < bytes.size()) {
    r.append(bytes.substr(inicio));
    r += "\r\n";
  }
  return r;
}

}  // namespace

namespace {

// FNV-1a: tags are a few bytes long.
constexpr std::uint64_t kFnvBase = 14695981039346656037ull;
std::uint64_t Misturar(std::uint64_t h, std::string_view bytes) {
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}
std::size_t Final(std::uint64_t h) { return static_cast<std::size_t>(h ^ (h >> 32)); }
std::size_t Espalhar(std::string_view dentro) { return Final(Misturar(kFnvBase, dentro)); }
// The same hash as the key's text would have.
std::size_t Espalhar(const TMapaEtiquetas::Chave& chave) {
  std::uint64_t h = chave.fechamento ? Misturar(kFnvBase, "/") : kFnvBase;
  h = Misturar(h, chave.nome);
  return Final(Misturar(h, std::string_view(&chave.fecho, 1)));
}

bool Iguais(std::string_view a, std::string_view b) { return a == b; }
bool Iguais(std::string_view a, const TMapaEtiquetas::Chave& b) { return b == a; }

}  // namespace

TIndiceEtiquetas::TIndiceEtiquetas(std::string_view texto) : primeiras_(64), texto_(texto) {
  for (std::size_t p = texto.find('<'); p != npos; p = texto.find('<', p + 1)) {
    const std::size_t fim = texto.find('>', p + 1);
    if (fim == npos) {
      incompleto_ = true;
      break;
    }
    const std::string_view dentro = texto.substr(p + 1, fim - p - 1);
    Guardar(dentro, p);
    if (const std::size_t doisPontos = dentro.find(':'); doisPontos != npos)
      prefixos_.insert(dentro.substr(0, doisPontos + 1));
  }
}

std::size_t TIndiceEtiquetas::Procurar(std::string_view dentro) const {
  const std::size_t mascara = primeiras_.size() - 1;
  for (std::size_t i = Espalhar(dentro) & mascara;; i = (i + 1) & mascara) {
    const Entrada& e = primeiras_[i];
    if (e.posicao == npos || e.dentro == dentro) return i;
  }
}

void TIndiceEtiquetas::Guardar(std::string_view dentro, std::size_t posicao) {
  // Only the first occurrence counts.
  Entrada& e = primeiras_[Procurar(dentro)];
  if (e.posicao != npos) return;
  e = Entrada{dentro, posicao};
  // Kept at most half full, so a probe ends soon at an empty slot.
  if (++ocupadas_ * 2 > primeiras_.size()) Crescer();
}

void TIndiceEtiquetas::Crescer() {
  std::vector<Entrada> antigas(primeiras_.size() * 2);
  antigas.swap(primeiras_);
  for (const Entrada& e : antigas)
    if (e.posicao != npos) primeiras_[Procurar(e.dentro)] = e;
}

std::size_t TIndiceEtiquetas::Primeira(std::string_view dentro) const {
  // A name holding markup characters is no key: it is searched for.
  if (dentro.find_first_of("<>") != npos) return BuscarTexto(texto_, "<" + std::string(dentro) + ">");
  return primeiras_[Procurar(dentro)].posicao;
}

std::size_t TIndiceEtiquetas::Primeira(const TIndiceEtiquetas* indice, std::string_view texto,
                                       std::string_view dentro) {
  return indice ? indice->Primeira(dentro) : BuscarTexto(texto, "<" + std::string(dentro) + ">");
}

TMapaEtiquetas::TMapaEtiquetas(std::string_view texto) : texto_(texto) {
  const std::size_t partes = texto.size() < kMinimoParaDividir ? 1 : kMaximoDePartes;
  if (partes <= 1) {
    Varrer(0, texto.size());
    return;
  }
  // A big text is scanned in parts side by side, each from a "<" on; every
  // markup is met by the part it starts in.
  std::vector<std::size_t> cortes{0};
  for (std::size_t k = 1; k < partes; ++k) {
    const std::size_t p = texto.find('<', std::max(texto.size() * k / partes, cortes.back() + 1));
    if (p == npos) break;
    cortes.push_back(p);
  }
  cortes.push_back(texto.size());
  std::vector<TMapaEtiquetas> parciais;
  parciais.reserve(cortes.size() - 1);
  for (std::size_t i = 0; i + 1 < cortes.size(); ++i) parciais.emplace_back(texto, Parte{});
  {
    std::vector<std::future<void>> tarefas;
    for (std::size_t i = 0; i < parciais.size(); ++i)
      tarefas.push_back(std::async(kAoLado, [&, i] { parciais[i].Varrer(cortes[i], cortes[i + 1]); }));
    for (std::future<void>& t : tarefas) t.get();
  }
  Juntar(parciais);
}

TMapaEtiquetas::TMapaEtiquetas(std::string_view texto, Parte) : texto_(texto) {}

void TMapaEtiquetas::Varrer(std::size_t de, std::size_t ate) {
  const std::string_view texto = texto_;
  // (key number, offset) as met, then grouped by key keeping their order.
  std::vector<std::pair<std::uint32_t, std::size_t>> achados;
  achados.reserve((ate - de) / 16);
  for (std::size_t p = texto.find('<', de); p < ate; p = texto.find('<', p + 1)) {
    const std::size_t fim = texto.find('>', p + 1);
    if (fim == npos) {
      completo_ = false;
      return;
    }
    const std::string_view dentro = texto.substr(p + 1, fim - p - 1);
    achados.emplace_back(Numero(texto.substr(p + 1, dentro.size() + 1)), p);
    // A key ending at the ">" itself is the whole inside, already kept.
    for (const char fecho : {' ', ':'})
      if (const std::size_t k = dentro.find(fecho); k != npos && k + 1 < dentro.size())
        achados.emplace_back(Numero(dentro.substr(0, k + 1)), p);
  }
  inicios_.assign(chaves_.size() + 1, 0);
  for (const auto& [numero, p] : achados) ++inicios_[numero + 1];
  for (std::size_t k = 1; k < inicios_.size(); ++k) inicios_[k] += inicios_[k - 1];
  posicoes_.resize(achados.size());
  std::vector<std::size_t> proxima(inicios_.begin(), inicios_.end() - 1);
  for (const auto& [numero, p] : achados) posicoes_[proxima[numero]++] = p;
  ultimas_.assign(inicios_.begin(), inicios_.end() - 1);
}

void TMapaEtiquetas::Juntar(const std::vector<TMapaEtiquetas>& parciais) {
  // Each part's keys numbered here; a key's offsets, part after part, stay in order.
  std::vector<std::vector<std::uint32_t>> numeros;
  for (const TMapaEtiquetas& parcial : parciais) {
    if (!parcial.completo_) {
      completo_ = false;
      return;
    }
    std::vector<std::uint32_t>& n = numeros.emplace_back();
    for (const std::string_view chave : parcial.chaves_) n.push_back(Numero(chave));
  }
  inicios_.assign(chaves_.size() + 1, 0);
  for (std::size_t i = 0; i < parciais.size(); ++i)
    for (std::size_t k = 0; k < numeros[i].size(); ++k)
      inicios_[numeros[i][k] + 1] += parciais[i].inicios_[k + 1] - parciais[i].inicios_[k];
  for (std::size_t k = 1; k < inicios_.size(); ++k) inicios_[k] += inicios_[k - 1];
  posicoes_.resize(inicios_.back());
  std::vector<std::size_t> proxima(inicios_.begin(), inicios_.end() - 1);
  for (std::size_t i = 0; i < parciais.size(); ++i) {
    const TMapaEtiquetas& parcial = parciais[i];
    for (std::size_t k = 0; k < numeros[i].size(); ++k) {
      const auto de = parcial.posicoes_.begin() + static_cast<std::ptrdiff_t>(parcial.inicios_[k]);
      const auto ate = parcial.posicoes_.begin() + static_cast<std::ptrdiff_t>(parcial.inicios_[k + 1]);
      std::copy(de, ate, posicoes_.begin() + static_cast<std::ptrdiff_t>(proxima[numeros[i][k]]));
      proxima[numeros[i][k]] += static_cast<std::size_t>(ate - de);
    }
  }
  ultimas_.assign(inicios_.begin(), inicios_.end() - 1);
}

template <class K>
std::size_t TMapaEtiquetas::Procurar(const K& chave) const {
  const std::size_t mascara = tabela_.size() - 1;
  for (std::size_t i = Espalhar(chave) & mascara;; i = (i + 1) & mascara)
    if (tabela_[i] == kVazia || Iguais(chaves_[tabela_[i]], chave)) return i;
}

bool TMapaEtiquetas::Chave::Valida() const {
  if (fecho != '>' && fecho != ' ' && fecho != ':') return false;
  for (const char c : nome)
    if (c == '<' || c == '>' || (c == fecho && fecho != '>')) return false;
  return true;
}

bool TMapaEtiquetas::Chave::operator==(std::string_view texto) const {
  const std::size_t barra = fechamento ? 1 : 0;
  return texto.size() == size() && (!fechamento || texto[0] == '/') && texto.back() == fecho &&
         texto.substr(barra, nome.size()) == nome;
}

std::uint32_t TMapaEtiquetas::Numero(std::string_view chave) {
  std::uint32_t& lugar = tabela_[Procurar(chave)];
  if (lugar != kVazia) return lugar;
  lugar = static_cast<std::uint32_t>(chaves_.size());
  chaves_.push_back(chave);
  // Kept at most half full, so a probe ends soon at an empty slot.
  if (chaves_.size() * 2 > tabela_.size()) {
    tabela_.assign(tabela_.size() * 2, kVazia);
    for (std::size_t k = 0; k < chaves_.size(); ++k) tabela_[Procurar(chaves_[k])] = static_cast<std::uint32_t>(k);
  }
  return static_cast<std::uint32_t>(chaves_.size() - 1);
}

std::size_t TMapaEtiquetas::Primeira(const Chave& chave, std::size_t desde, std::size_t ate) const {
  // Only what a key can be is looked up; anything else is searched for.
  if (!chave.Valida()) {
    const std::string depois = (chave.fechamento ? "</" : "<") + std::string(chave.nome) + std::string(1, chave.fecho);
    return BuscarTexto(texto_.substr(0, std::min(ate, texto_.size())), depois, desde);
  }
  const std::uint32_t numero = tabela_[Procurar(chave)];
  if (numero == kVazia) return npos;
  const std::size_t i = PrimeiraDesde(numero, desde);
  if (i == inicios_[numero + 1] || posicoes_[i] + 1 + chave.size() > ate) return npos;
  return posicoes_[i];
}

std::size_t TMapaEtiquetas::PrimeiraDesde(std::uint32_t numero, std::size_t desde) const {
  // Readers go through a text forwards, so the answer is mostly at or just
  // after the previous one for the key: gallop from there.
  const std::size_t comeco = inicios_[numero];
  const std::size_t fim = inicios_[numero + 1];
  std::size_t baixo = comeco;
  std::size_t alto = fim;
  const std::size_t ultima = ultimas_[numero];
  if (ultima > comeco && ultima <= fim && posicoes_[ultima - 1] < desde) {
    baixo = ultima;
    for (std::size_t passo = 1; baixo + passo <= fim; passo *= 2) {
      if (baixo + passo == fim || posicoes_[baixo + passo - 1] >= desde) {
        alto = baixo + passo;
        break;
      }
      baixo += passo;
    }
  }
  const auto base = posicoes_.begin();
  const std::size_t i = static_cast<std::size_t>(
      std::lower_bound(base + static_cast<std::ptrdiff_t>(baixo), base + static_cast<std::ptrdiff_t>(alto), desde) -
      base);
  ultimas_[numero] = i;
  return i;
}

std::string TLeitor::TrocarArquivo(std::string value) {
  std::swap(arquivo_, value);
  NovoArquivo();
  return value;
}

void TLeitor::NovoArquivo() {
  versaoNivel_[0] = ++versao_;
  mapa_.mapa.reset();
  mapa_.feito = false;
  // Ranges of the text replaced are no text of the new one.
  for (std::size_t n = 1; n < noArquivo_.size(); ++n) {
    if (!noArquivo_[n]) continue;
    noArquivo_[n] = false;
    versaoNivel_[n] = ++versao_;
  }
}

const TMapaEtiquetas* TLeitor::Mapa() const {
  if (!caixaExata_) return nullptr;
  if (!mapa_.feito) {
    mapa_.mapa = std::make_unique<TMapaEtiquetas>(arquivo_);
    if (!mapa_.mapa->Completo()) mapa_.mapa.reset();
    mapa_.feito = true;
  }
  return mapa_.mapa.get();
}

bool TLeitor::NivelNoMapa(int nivel) const {
  return (nivel == 0 || noArquivo_[static_cast<std::size_t>(nivel)]) && Mapa();
}

void TLeitor::SetGrupo(std::string value) {
  grupo_ = std::move(value);
  nivelDoGrupo_ = 0;
  EsquecerBuscasDoGrupo();
}

void TLeitor::SetCaixaExata(bool value) {
  caixaExata_ = value;
  EsquecerBuscasDoGrupo();
}

void TLeitor::EsquecerBuscasDoGrupo() {
  maiusculoEmDia_ = false;
  indiceMaiusculo_.reset();
  buscasGrupo_ = 0;
}

const TIndiceEtiquetas* TLeitor::IndiceMaiusculo() const {
  // The group searched is then its level's text, whose index serves both.
  if (caixaExata_ && nivelDoGrupo_ > 0) return IndiceDoNivel(nivelDoGrupo_);
  const std::string_view maiusculo = GrupoMaiusculo();
  if (maiusculo.size() < kMinimoParaIndice) return nullptr;
  if (!indiceMaiusculo_ && ++buscasGrupo_ < kBuscasParaIndice) return nullptr;
  if (!indiceMaiusculo_) indiceMaiusculo_ = std::make_unique<TIndiceEtiquetas>(maiusculo);
  return indiceMaiusculo_.get();
}

const TIndiceEtiquetas* TLeitor::IndiceDoNivel(int nivel) const {
  const auto n = static_cast<std::size_t>(nivel);
  const std::string_view texto = TextoDoNivel(nivel);
  if (texto.size() < kMinimoParaIndice) return nullptr;
  if (!indicesNiveis_[n] || versaoIndice_[n] != versaoNivel_[n]) {
    if (versaoIndice_[n] != versaoNivel_[n]) {
      indicesNiveis_[n].reset();
      versaoIndice_[n] = versaoNivel_[n];
      buscasNivel_[n] = 0;
    }
    if (++buscasNivel_[n] < kBuscasParaIndice) return nullptr;
    indicesNiveis_[n] = std::make_unique<TIndiceEtiquetas>(texto);
    versaoIndice_[n] = versaoNivel_[n];
  }
  return indicesNiveis_[n].get();
}

std::string_view TLeitor::GrupoMaiusculo() const {
  if (caixaExata_) return Grupo();
  if (!maiusculoEmDia_) {
    grupoMaiusculo_ = utf8::Upper(Grupo());
    maiusculoEmDia_ = true;
  }
  return grupoMaiusculo_;
}

std::string_view TLeitor::TextoDoNivel(int nivel) const {
  if (nivel < 0 || nivel >= kNiveis) RaiseListIndexError(nivel);
  if (nivel == 0) return arquivo_;
  const auto n = static_cast<std::size_t>(nivel);
  return noArquivo_[n] ? std::string_view(arquivo_).substr(faixas_[n].first, faixas_[n].second)
                       : std::string_view(niveis_[n]);
}

bool TLeitor::AbrirArquivo(const std::string& nomeArquivo) {
  SetArquivo(LinhasComCRLF(std::string(utf8::SkipBom(LerArquivoInteiro(nomeArquivo)))));
  return true;
}

std::string_view TLeitor::RecortarGrupo(int nivel, std::string_view tag, std::string_view tagFechamento,
                                        int ocorrencia) {
  if (nivel < 1 || nivel >= kNiveis) RaiseListIndexError(nivel);
  const std::string_view nome = utf8::Trim(tag);
  std::string_view fechamento = utf8::Trim(tagFechamento);
  if (fechamento.empty()) fechamento = nome;
  if (ocorrencia < 1) ocorrencia = 1;
  const auto n = static_cast<std::size_t>(nivel);
  Cursor& cursor = cursores_[n];
  const std::uint64_t versaoAcima = versaoNivel_[n - 1];
  // The next occurrence of the tag just cut goes on from the previous one.
  const bool seguinte = cursor.depois != npos && cursor.versaoAcima == versaoAcima &&
                        cursor.ocorrencia + 1 == ocorrencia && cursor.tag == nome && cursor.fechamento == fechamento;
  const std::size_t desde = seguinte ? cursor.depois : 0;
  const int pular = seguinte ? 0 : ocorrencia - 1;
  std::size_t depois = npos;
  const std::string_view acima = TextoDoNivel(nivel - 1);
  // The program's own text is cut as ranges of the document, found by its map.
  const bool noMapa = NivelNoMapa(nivel - 1);
  std::string_view recorte;
  std::string grupo;
  if (noMapa) {
    const auto deslocamento = static_cast<std::size_t>(acima.data() - arquivo_.data());
    const auto [inicio, fim] =
        RecortarNoMapa(*mapa_.mapa, deslocamento + desde, deslocamento + acima.size(), nome, fechamento, pular, depois);
    if (depois != npos) depois -= deslocamento;
    if (inicio != npos) recorte = utf8::TrimRight(std::string_view(arquivo_).substr(inicio, fim - inicio));
  } else {
    // Only a search from the start can use (and so counts towards) the index.
    const TIndiceEtiquetas* indice = desde == 0 && pular == 0 ? IndiceDoNivel(nivel - 1) : nullptr;
    grupo = Recortar(acima, indice, desde, nome, fechamento, pular, depois);
  }
  cursor = Cursor{std::string(nome), std::string(fechamento), ocorrencia, depois, versaoAcima};
  // An absent group is no range: what is cut from it is absent too.
  if (noMapa && !recorte.empty())
    NovoNivel(n, {}, std::pair{static_cast<std::size_t>(recorte.data() - arquivo_.data()), recorte.size()});
  else
    NovoNivel(n, std::move(grupo), std::nullopt);
  return TextoDoNivel(nivel);
}

void TLeitor::FixarFaixa(int nivel, std::size_t inicio, std::size_t tamanho) {
  if (nivel < 1 || nivel >= kNiveis) RaiseListIndexError(nivel);
  const auto n = static_cast<std::size_t>(nivel);
  cursores_[n] = Cursor{};
  NovoNivel(n, {}, std::pair{inicio, tamanho});
}

std::size_t TLeitor::Localizar(bool fechamento, std::string_view nome, char fecho, std::size_t desde) const {
  if (const TMapaEtiquetas* mapa = Mapa()) return mapa->Primeira({fechamento, nome, fecho}, desde, arquivo_.size());
  return BuscarTexto(arquivo_, (fechamento ? "</" : "<") + std::string(nome) + fecho, desde);
}

void TLeitor::NovoNivel(std::size_t n, std::string texto, std::optional<std::pair<std::size_t, std::size_t>> faixa) {
  // A deeper level cut from the previous text would be read as part of this one.
  for (std::size_t d = n + 1; d < niveis_.size(); ++d) {
    niveis_[d].clear();
    noArquivo_[d] = false;
    versaoNivel_[d] = ++versao_;
  }
  niveis_[n] = std::move(texto);
  noArquivo_[n] = faixa.has_value();
  if (faixa) faixas_[n] = *faixa;
  versaoNivel_[n] = ++versao_;
  grupo_.clear();
  nivelDoGrupo_ = static_cast<int>(n);
  EsquecerBuscasDoGrupo();
}

std::string TLeitor::LerCNPJCPF(std::string_view tagGuarda) const {
  std::string cnpj = LerCampo(fcTexto, "CNPJ", tagGuarda).Texto();
  if (!utf8::Trim(cnpj).empty()) return cnpj;
  return LerCampo(fcTexto, "CPF", tagGuarda).Texto();
}

std::string TLeitor::LerAtributo(std::string_view atributo, std::string_view elemento) const {
  return AtributoEm(Grupo(), atributo, elemento);
}

std::string TLeitor::LerAtributoDoArquivo(std::string_view atributo, std::string_view elemento) const {
  return AtributoEm(arquivo_, atributo, elemento);
}

std::string TLeitor::AtributoEm(std::string_view texto, std::string_view atributo, std::string_view elemento) {
  std::string_view nome = utf8::Trim(atributo);
  if (nome.ends_with('=')) nome = utf8::TrimRight(nome.substr(0, nome.size() - 1));
  if (nome.empty()) return {};
  const std::string_view el = utf8::Trim(elemento);
  // The named element's first start tag, or else the first start tag that
  // carries the attribute.
  for (std::size_t p = el.empty() ? texto.find('<') : xmltexto::BuscarAbertura(texto, el); p != npos;
       p = texto.find('<', p)) {
    const xmltexto::Marcacao m = xmltexto::LerMarcacao(texto, p);
    if (m.fim == npos) return {};
    p = m.fim;
    if (m.tipo != xmltexto::TipoMarcacao::Abertura && m.tipo != xmltexto::TipoMarcacao::Vazia) continue;
    const std::optional<std::string_view> valor = xmltexto::ValorDoAtributo(m.atributos, nome);
    if (valor) return DecodificarTextoXML(utf8::TrimLeft(*valor));
    if (!el.empty()) return {};
  }
  return {};
}

int TLeitor::UltimaPosicao(std::string_view oQue, std::string_view texto) { return LastPosOf(oQue, texto); }

int LocalizarAtributo(std::string_view atributo, std::string_view texto, int inicio) {
  if (atributo.empty()) return 0;
  const std::size_t desde = utf8::ByteOffset(texto, inicio < 1 ? 0 : static_cast<std::size_t>(inicio) - 1);
  const std::size_t p = PosicaoDoAtributo(atributo, texto, desde);
  return p == npos ? 0 : static_cast<int>(utf8::CharIndex(texto, p)) + 1;
}
