// The generator's TXT side: records copied from the layout when their group
// opens, placeholders ("|" + TAG + "¨") filled by the fields written, and the
// records finished at the end of the document.

#include <algorithm>
#include <unordered_set>

#include "Utf8.h"
#include "pcnGerador.h"

namespace {

constexpr std::string_view kFimMarcador = "¨";

std::vector<std::string_view> Linhas(std::string_view texto) {
  std::vector<std::string_view> linhas;
  std::size_t pos = 0;
  while (pos < texto.size()) {
    std::size_t fim = texto.find('\r', pos);
    if (fim == std::string_view::npos) fim = texto.size();
    linhas.push_back(texto.substr(pos, fim - pos));
    pos = fim + 1;
  }
  return linhas;
}

// Every "|" + tag + "¨" of the layout lines.
std::unordered_set<std::string> MarcadoresDoLayout(const std::vector<std::string>& layout) {
  std::unordered_set<std::string> marcadores;
  for (const std::string& linha : layout) {
    for (std::size_t fim = linha.find(kFimMarcador); fim != std::string::npos;
         fim = linha.find(kFimMarcador, fim + 1)) {
      const std::size_t barra = linha.rfind('|', fim);
      if (barra != std::string::npos) marcadores.insert(linha.substr(barra, fim + kFimMarcador.size() - barra));
    }
  }
  return marcadores;
}

std::string SemMarcadores(std::string linha, const std::unordered_set<std::string>& marcadores) {
  std::size_t fim = linha.find(kFimMarcador);
  while (fim != std::string::npos) {
    const std::size_t barra = linha.rfind('|', fim);
    const std::size_t depois = fim + kFimMarcador.size();
    if (barra != std::string::npos && marcadores.contains(linha.substr(barra, depois - barra))) {
      linha.replace(barra, depois - barra, "|");
      fim = linha.find(kFimMarcador, barra + 1);
    } else {
      fim = linha.find(kFimMarcador, depois);
    }
  }
  return linha;
}

// The group id and the blanks before the record name go; the name's last
// letter goes back to lower case (C02A -> C02a), except in short names, names
// ending in a digit and the header.
std::string SemIdDoGrupo(std::string_view linha) {
  const std::size_t fecha = linha.find('>');
  if (fecha == std::string_view::npos) return std::string(linha);
  std::string r(utf8::Trim(linha.substr(fecha + 1)));
  const std::string_view nome = std::string_view(r).substr(0, r.find('|'));
  if (utf8::Length(nome) <= 2 || nome == "NOTA FISCAL") return r;
  const std::size_t ultimo = utf8::LastCharStart(nome);
  const char32_t c = utf8::CodePointAt(nome, ultimo);
  if (c >= U'0' && c <= U'9') return r;
  const std::size_t tamanho = utf8::CharSize(nome, ultimo);
  r.replace(ultimo, tamanho, utf8::Encode(utf8::LowerChar(c)));
  return r;
}

}  // namespace

void TGerador::SetArquivoFormatoTXT(std::string value) {
  txt_ = std::move(value);
  inicioBlocoTXT_ = 0;
  niveisTXT_.clear();
  idNivel_.clear();
}

void TGerador::IniciarNivelTXT(std::string_view id) {
  if (layoutTXT_.empty()) return;
  idNivel_ = utf8::Upper(id);
  if (idNivel_.empty()) return;
  const std::string marca = "<" + idNivel_ + ">";
  inicioBlocoTXT_ = txt_.size();
  for (const std::string& linha : layoutTXT_) {
    if (linha.find(marca) == std::string::npos) continue;
    txt_ += linha;
    txt_ += '\r';
  }
}

// The group's records are copied and its first attribute's value fills the
// placeholder of the attribute's name. An element that closes itself opens no
// level: the group around it is current again at once.
void TGerador::AbrirNivelTXT(std::string_view tag, std::string_view id) {
  if (layoutTXT_.empty()) return;
  niveisTXT_.push_back({idNivel_, inicioBlocoTXT_});
  IniciarNivelTXT(id);
  std::size_t igual = tag.find("=\"");
  if (igual == std::string_view::npos) igual = tag.find("= \"");
  const std::size_t aspas = tag.find('"');
  const std::size_t fim = aspas == std::string_view::npos ? aspas : tag.find('"', aspas + 1);
  const std::size_t branco = tag.find(' ');
  if (igual != std::string_view::npos && fim != std::string_view::npos && branco < igual) {
    const std::string_view nome = utf8::Trim(tag.substr(branco + 1, tag.find('=', branco) - branco - 1));
    PreencherCampoTXT(nome, tag.substr(aspas + 1, fim - aspas - 1));
  }
  if (!tag.empty() && tag.back() == '/') RetomarNivelTXT();
}

// Closing a group makes the group around it current again, records and all;
// with no group open there is none.
void TGerador::RetomarNivelTXT() {
  if (layoutTXT_.empty()) return;
  if (niveisTXT_.empty()) {
    idNivel_.clear();
    return;
  }
  idNivel_ = std::move(niveisTXT_.back().id);
  inicioBlocoTXT_ = std::min(niveisTXT_.back().inicioBloco, txt_.size());
  niveisTXT_.pop_back();
}

// Only the records of the group opened last are filled: an earlier item's
// record with an empty field must not take the next item's value.
void TGerador::PreencherCampoTXT(std::string_view tag, std::string_view valor) {
  if (layoutTXT_.empty() || idNivel_.empty()) return;
  const std::string marca = "<" + idNivel_ + ">";
  const std::string marcador = "|" + utf8::Upper(tag) + std::string(kFimMarcador);
  const std::string novo = "|" + std::string(valor);
  std::size_t pos = std::min(inicioBlocoTXT_, txt_.size());
  while (pos < txt_.size()) {
    std::size_t fim = txt_.find('\r', pos);
    if (fim == std::string::npos) fim = txt_.size();
    const std::string_view linha(txt_.data() + pos, fim - pos);
    if (linha.find(marca) != std::string_view::npos) {
      // Upper-casing keeps every byte position.
      const std::size_t achado = utf8::Upper(linha).find(marcador);
      if (achado != std::string::npos) {
        txt_.replace(pos + achado, marcador.size(), novo);
        fim = fim + novo.size() - marcador.size();
      }
    }
    pos = fim + 1;
  }
}

void TGerador::ConcluirArquivoTXT(std::string_view id) {
  if (layoutTXT_.empty()) return;
  const std::unordered_set<std::string> layout(layoutTXT_.begin(), layoutTXT_.end());
  const std::unordered_set<std::string> marcadores = MarcadoresDoLayout(layoutTXT_);
  std::string resultado;
  for (const std::string_view original : Linhas(txt_)) {
    // A record of which nothing was filled is dropped.
    if (original.find(kFimMarcador) != std::string_view::npos && layout.contains(std::string(original))) continue;
    std::string linha(original);
    if (const std::size_t p = linha.find("^ID^"); p != std::string::npos) linha.replace(p, 4, id);
    resultado += SemIdDoGrupo(SemMarcadores(std::move(linha), marcadores));
    resultado += "\r\n";
  }
  txt_ = std::move(resultado);
  inicioBlocoTXT_ = txt_.size();
}
