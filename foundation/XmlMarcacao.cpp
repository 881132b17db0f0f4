/*
 * Scans markup inside a string_view without copying it. LerMarcacao tells what construct starts at
 * a '<' by its opening characters and finds where it ends. ProximoAtributo peels attributes off
 * the text LerMarcacao leaves in `atributos`, and ValorDoAtributo and BuscarAbertura are loops
 * over those two. Every name and value returned is a view into the caller's text and lives only as
 * long as that text.
 */
#include "XmlMarcacao.h"

namespace xmltexto {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Position just past the first `fim` at or after `de`, or npos when none follows.
std::size_t Depois(std::string_view t, std::size_t de, std::string_view fim) {
  const std::size_t p = t.find(fim, de);
  return p == npos ? p : p + fim.size();
}

// Past the ">" that ends the tag, quoted values passed over.
std::size_t FimDaTag(std::string_view t, std::size_t de) {
  // The quote that opened the current value, 0 outside one; only the same kind of quote closes it.
  char aspas = 0;
  for (std::size_t i = de; i < t.size(); ++i) {
    const char c = t[i];
    if (aspas != 0) {
      if (c == aspas) aspas = 0;
    } else if (c == '"' || c == '\'') {
      aspas = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return npos;
}

// Stops at whitespace, '>', '/' or '?', so "<a/>" gives "a" and "<?xml?>" gives "xml"; returns
// `de` itself for an empty name.
std::size_t FimDoNome(std::string_view t, std::size_t de) {
  std::size_t i = de;
  while (i < t.size() && !Branco(t[i]) && t[i] != '>' && t[i] != '/' && t[i] != '?') ++i;
  return i;
}

std::string_view SemBrancosNaFrente(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && Branco(s[i])) ++i;
  return s.substr(i);
}

}  // namespace

Marcacao LerMarcacao(std::string_view texto, std::size_t inicio) {
  Marcacao m;
  const std::string_view resto = texto.substr(inicio);
  // Longer prefixes are tested first, since "<![CDATA[" also starts with "<!".
  if (resto.starts_with("<!--")) {
    m.tipo = TipoMarcacao::Comentario;
    m.fim = Depois(texto, inicio + 4, "-->");
  } else if (resto.starts_with("<![CDATA[")) {
    m.tipo = TipoMarcacao::Cdata;
    m.fim = Depois(texto, inicio + 9, "]]>");
  } else if (resto.starts_with("<!")) {
    m.tipo = TipoMarcacao::Declaracao;
    m.fim = FimDaTag(texto, inicio + 2);
  } else if (resto.starts_with("<?")) {
    m.tipo = TipoMarcacao::Instrucao;
    m.nome = texto.substr(inicio + 2, FimDoNome(texto, inicio + 2) - inicio - 2);
    m.fim = Depois(texto, inicio + 2, "?>");
  } else if (resto.starts_with("</")) {
    m.tipo = TipoMarcacao::Fechamento;
    m.nome = texto.substr(inicio + 2, FimDoNome(texto, inicio + 2) - inicio - 2);
    m.fim = Depois(texto, inicio + 2, ">");
  } else {
    const std::size_t fimNome = FimDoNome(texto, inicio + 1);
    m.nome = texto.substr(inicio + 1, fimNome - inicio - 1);
    m.fim = FimDaTag(texto, fimNome);
    // For "<a/>", fimNome is 2 and fim is 4; texto[2] is '/' and 2 >= fimNome, so the tag is
    // empty.
    const bool vazia = m.fim != npos && texto[m.fim - 2] == '/' && m.fim - 2 >= fimNome;
    m.tipo = vazia ? TipoMarcacao::Vazia : TipoMarcacao::Abertura;
    // The text leaves out the '/' and '>': for "<a b='1'/>" it is " b='1'".
    m.atributos = m.fim == npos ? texto.substr(fimNome) : texto.substr(fimNome, m.fim - (vazia ? 2 : 1) - fimNome);
  }
  return m;
}

std::optional<Atributo> ProximoAtributo(std::string_view& atributos) {
  std::string_view resto = SemBrancosNaFrente(atributos);
  std::size_t i = 0;
  while (i < resto.size() && !Branco(resto[i]) && resto[i] != '=') ++i;
  // An empty name means only whitespace, or an '=' with no name before it, is left; either ends
  // the list.
  if (i == 0) return std::nullopt;
  Atributo a{resto.substr(0, i), {}};
  resto = SemBrancosNaFrente(resto.substr(i));
  if (!resto.starts_with('=')) return std::nullopt;
  resto = SemBrancosNaFrente(resto.substr(1));
  if (resto.empty() || (resto[0] != '"' && resto[0] != '\'')) return std::nullopt;
  // The closing quote must match the opening one, so a double quote inside a single-quoted value
  // stays in the value.
  const std::size_t fecha = resto.find(resto[0], 1);
  if (fecha == npos) return std::nullopt;
  a.valor = resto.substr(1, fecha - 1);
  // The caller's view moves only past a complete attribute; on every nullopt it is left as it was.
  atributos = resto.substr(fecha + 1);
  return a;
}

std::optional<std::string_view> ValorDoAtributo(std::string_view atributos, std::string_view nome) {
  // The first attribute with that name wins, and the scan stops at the first one that is not name
  // = quoted value.
  while (const std::optional<Atributo> a = ProximoAtributo(atributos))
    if (a->nome == nome) return a->valor;
  return std::nullopt;
}

std::size_t BuscarAbertura(std::string_view texto, std::string_view nome, std::size_t desde) {
  for (std::size_t p = texto.find('<', desde); p != npos; p = texto.find('<', p)) {
    const Marcacao m = LerMarcacao(texto, p);
    // An unterminated construct ends the search, as nothing after it can be placed.
    if (m.fim == npos) return npos;
    if ((m.tipo == TipoMarcacao::Abertura || m.tipo == TipoMarcacao::Vazia) && m.nome == nome) return p;
    // Jumping to the construct's end keeps a '<' inside a comment, CDATA or quoted value from
    // being read as a tag.
    p = m.fim;
  }
  return npos;
}

}  // namespace xmltexto
