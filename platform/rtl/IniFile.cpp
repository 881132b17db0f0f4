/*
 * Keeps an INI text in memory as an ordered list of sections, each an ordered list of key/value
 * lines and comment lines. Every lookup goes through Achar for the section and AcharChave for the
 * key. Both compare trimmed names without regard to case and return kNenhum when nothing matches.
 * SetText rebuilds the whole list from text, and Text turns it back into text, which UpdateFile
 * hands to ReplaceAtomically.
 */
#include "IniFile.h"

#include <charconv>
#include <filesystem>

#include "ArquivoAtomico.h"
#include "StreamErrors.h"
#include "Utf8.h"

namespace {

// Drops one trailing CR, so a CR LF file split on LF reads the same as an LF file.
std::string_view SemFimDeLinha(std::string_view linha) {
  if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
  return linha;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  // An empty name gives an empty table and reads nothing.
  if (fileName_.empty()) return;
  std::error_code erro;
  // A missing path, or one that is not a regular file, leaves the table empty; the error_code
  // overload keeps the check from throwing.
  if (!std::filesystem::is_regular_file(fileName_, erro)) return;
  SetText(LerArquivoInteiro(fileName_));
}

void TMemIniFile::SetText(std::string_view text) {
  sections_.clear();
  Secao* atual = nullptr;
  std::size_t inicio = 0;
  while (inicio < text.size()) {
    std::size_t fim = text.find('\n', inicio);
    if (fim == std::string_view::npos) fim = text.size();
    const std::string_view linha = utf8::Trim(SemFimDeLinha(text.substr(inicio, fim - inicio)));
    inicio = fim + 1;
    if (linha.empty() || linha.front() == ';') continue;
    // "[ x ]" opens section "x". A header repeating an earlier name, in any case, reopens that
    // section, so its later keys are added to it.
    if (linha.front() == '[' && linha.back() == ']') {
      atual = &AcharOuCriar(utf8::Trim(linha.substr(1, linha.size() - 2)));
      continue;
    }
    const std::size_t igual = linha.find('=');
    // Drops lines before any section header and lines starting with "=", which have no key. A line
    // with no "=" is kept as a key with an empty value.
    if (atual == nullptr || igual == 0) continue;
    const std::string_view chave = utf8::Trim(linha.substr(0, igual));
    const std::string_view valor = igual == std::string_view::npos ? "" : utf8::Trim(linha.substr(igual + 1));
    // The first of repeated keys is the one read, as the Windows functions do.
    if (AcharChave(*atual, chave) == kNenhum) atual->linhas.push_back({std::string(chave), std::string(valor)});
  }
}

std::string TMemIniFile::Text() const {
  std::string texto;
  for (const Secao& secao : sections_) {
    texto += "[" + secao.nome + "]\r\n";
    for (const Linha& linha : secao.linhas) {
      // Comment lines, stored with an empty key, go out as ";" and their text. A blank line
      // follows each section.
      texto += linha.chave.empty() ? ";" + linha.valor : linha.chave + "=" + linha.valor;
      texto += "\r\n";
    }
    texto += "\r\n";
  }
  return texto;
}

std::size_t TMemIniFile::Achar(std::string_view section) const {
  const std::string_view nome = utf8::Trim(section);
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (utf8::SameText(sections_[i].nome, nome)) return i;
  return kNenhum;
}

TMemIniFile::Secao& TMemIniFile::AcharOuCriar(std::string_view section) {
  const std::size_t i = Achar(section);
  if (i != kNenhum) return sections_[i];
  sections_.push_back({std::string(utf8::Trim(section)), {}});
  return sections_.back();
}

std::size_t TMemIniFile::AcharChave(const Secao& secao, std::string_view key) {
  const std::string_view nome = utf8::Trim(key);
  // A blank key never matches, and the loop skips empty keys, so a comment line is never returned
  // as a key.
  if (nome.empty()) return kNenhum;
  for (std::size_t i = 0; i < secao.linhas.size(); ++i)
    if (!secao.linhas[i].chave.empty() && utf8::SameText(secao.linhas[i].chave, nome)) return i;
  return kNenhum;
}

const TMemIniFile::Linha* TMemIniFile::AcharChave(std::string_view section, std::string_view key) const {
  const std::size_t s = Achar(section);
  if (s == kNenhum) return nullptr;
  const std::size_t k = AcharChave(sections_[s], key);
  return k == kNenhum ? nullptr : &sections_[s].linhas[k];
}

bool TMemIniFile::SectionExists(std::string_view section) const { return Achar(section) != kNenhum; }

std::vector<std::string> TMemIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> chaves;
  if (const std::size_t s = Achar(section); s != kNenhum)
    for (const Linha& linha : sections_[s].linhas)
      if (!linha.chave.empty()) chaves.push_back(linha.chave);
  return chaves;
}

std::vector<std::string> TMemIniFile::Sections() const {
  std::vector<std::string> nomes;
  for (const Secao& secao : sections_) nomes.push_back(secao.nome);
  return nomes;
}

std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  const Linha* linha = AcharChave(section, key);
  return linha != nullptr ? linha->valor : std::string(defaultValue);
}

std::int64_t TMemIniFile::ReadInteger(std::string_view section, std::string_view key, std::int64_t defaultValue) const {
  const Linha* linha = AcharChave(section, key);
  if (linha == nullptr) return defaultValue;
  const std::string& v = linha->valor;
  std::int64_t numero = 0;
  const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), numero);
  // The whole value must be a decimal integer within int64: "12abc", "+5", an empty value or one
  // out of range gives the default.
  return erro == std::errc() && fim == v.data() + v.size() && !v.empty() ? numero : defaultValue;
}

bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // The default goes in as 1 or 0, so a missing or non-numeric value keeps it; "2" reads true,
  // "yes" gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Secao& secao = AcharOuCriar(section);
  const std::size_t k = AcharChave(secao, key);
  // An existing key keeps its place and first spelling, and only its value changes. A new key goes
  // at the end of the section, after any comments.
  if (k != kNenhum)
    secao.linhas[k].valor = std::string(utf8::Trim(value));
  else
    secao.linhas.push_back({std::string(utf8::Trim(key)), std::string(utf8::Trim(value))});
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
  const std::size_t s = Achar(section);
  if (s == kNenhum) return;
  auto& linhas = sections_[s].linhas;
  const std::size_t k = AcharChave(sections_[s], key);
  if (k != kNenhum) linhas.erase(linhas.begin() + static_cast<std::ptrdiff_t>(k));
}

void TMemIniFile::WriteComment(std::string_view section, std::string_view text) {
  Secao& secao = AcharOuCriar(section);
  for (const Linha& linha : secao.linhas)
    if (linha.chave.empty() && linha.valor == text) return;
  secao.linhas.push_back({"", std::string(text)});
}

void TMemIniFile::DeleteComment(std::string_view section, std::string_view text) {
  // Checked first so that AcharOuCriar here only finds the section and never creates an empty one.
  if (!SectionExists(section)) return;
  auto& linhas = AcharOuCriar(section).linhas;
  std::erase_if(linhas, [&](const Linha& linha) { return linha.chave.empty() && linha.valor == text; });
}

void TMemIniFile::UpdateFile(bool ownerOnly) const { ReplaceAtomically(fileName_, Text(), ownerOnly); }
