#include "pcnLeitor.h"

#include <algorithm>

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
std::size_t Espalhar(std::string_view dentro) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : dentro) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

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
  const std::string& maiusculo = GrupoMaiusculo();
  if (maiusculo.size() < kMinimoParaIndice) return nullptr;
  if (!indiceMaiusculo_ && ++buscasGrupo_ < kBuscasParaIndice) return nullptr;
  if (!indiceMaiusculo_) indiceMaiusculo_ = std::make_unique<TIndiceEtiquetas>(maiusculo);
  return indiceMaiusculo_.get();
}

const TIndiceEtiquetas* TLeitor::IndiceDoNivel(int nivel) const {
  const auto n = static_cast<std::size_t>(nivel);
  const std::string& texto = TextoDoNivel(nivel);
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

const std::string& TLeitor::GrupoMaiusculo() const {
  if (caixaExata_) return Grupo();
  if (!maiusculoEmDia_) {
    grupoMaiusculo_ = utf8::Upper(Grupo());
    maiusculoEmDia_ = true;
  }
  return grupoMaiusculo_;
}

const std::string& TLeitor::TextoDoNivel(int nivel) const {
  if (nivel < 0 || nivel >= kNiveis) RaiseListIndexError(nivel);
  return nivel == 0 ? arquivo_ : niveis_[static_cast<std::size_t>(nivel)];
}

bool TLeitor::AbrirArquivo(const std::string& nomeArquivo) {
  SetArquivo(LinhasComCRLF(std::string(utf8::SkipBom(LerArquivoInteiro(nomeArquivo)))));
  return true;
}

const std::string& TLeitor::RecortarGrupo(int nivel, std::string_view tag, std::string_view tagFechamento, int ocorrencia) {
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
  // Only a search from the start can use (and so counts towards) the index.
  const TIndiceEtiquetas* indice = desde == 0 && pular == 0 ? IndiceDoNivel(nivel - 1) : nullptr;
  std::string grupo = Recortar(TextoDoNivel(nivel - 1), indice, desde, nome, fechamento, pular, depois);
  cursor = Cursor{std::string(nome), std::string(fechamento), ocorrencia, depois, versaoAcima};
  // A deeper level cut from the previous text would be read as part of this one.
  for (std::size_t d = n + 1; d < niveis_.size(); ++d) {
    niveis_[d].clear();
    versaoNivel_[d] = ++versao_;
  }
  niveis_[n] = std::move(grupo);
  versaoNivel_[n] = ++versao_;
  grupo_.clear();
  nivelDoGrupo_ = nivel;
  EsquecerBuscasDoGrupo();
  return niveis_[n];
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
