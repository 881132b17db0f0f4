/*
 * Reads the prologue of an XML text without parsing it: the encoding its first bytes or
 * declaration give, whether it carries a DOCTYPE, and, from any internal subset, whether it uses
 * parameter entities and which attribute defaults it declares. LerPrologo first rules out
 * encodings that are not ASCII-compatible, then skips blanks, comments and processing instructions
 * up to a DOCTYPE. LeitorDtd walks that DOCTYPE declaration by declaration, recording its span and
 * the first reason it is malformed. RecusaDoPrologo turns the result into a refusal message for an
 * unsupported encoding or any DTD, and gives an empty string when the text may go on.
 */
#include "PrologoXml_p.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Utf8.h"

namespace xs {

namespace {

// Skipped before the declaration is looked for, so a text that starts with it reads the same as
// one that does not.
constexpr std::string_view kBomUtf8 = "\xEF\xBB\xBF";

bool Branco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first position at or after p that is not a blank; t.size() when only blanks remain.
std::size_t PularBrancos(std::string_view t, std::size_t p) {
  while (p < t.size() && Branco(t[p])) ++p;
  return p;
}

// True when s occurs at p; a tail shorter than s simply fails, so no length check is needed while
// p is at most t.size().
bool ComecaCom(std::string_view t, std::size_t p, std::string_view s) { return t.substr(p).starts_with(s); }

// The family a text's first bytes announce when it is not ASCII-compatible;
// empty when it is.
std::string_view FamiliaPelosBytes(std::string_view t) {
  // The four-byte patterns are tested before the two-byte ones because some two-byte patterns are
  // the start of a four-byte one.
  const auto com = [&](std::string_view s) { return t.starts_with(s); };
  using namespace std::string_view_literals;
  if (com("\x00\x00\xFE\xFF"sv) || com("\xFF\xFE\x00\x00"sv) || com("\x00\x00\x00\x3C"sv) ||
      com("\x3C\x00\x00\x00"sv) || com("\x00\x00\x3C\x00"sv) || com("\x00\x3C\x00\x00"sv))
    return "utf-32";
  if (com("\xFE\xFF"sv) || com("\xFF\xFE"sv) || com("\x00\x3C\x00\x3F"sv) || com("\x3C\x00\x3F\x00"sv)) return "utf-16";
  if (com("\x4C\x6F\xA7\x94"sv)) return "ebcdic";
  return {};
}

// The names under which UTF-8, US-ASCII, ISO-8859-1 and Windows-1252 are
// declared: in each, a byte below 0x80 is always that ASCII character.
bool CodificacaoLegivel(std::string_view nome) {
  // Compared exactly with the lower-cased name from CodificacaoDeclarada, so any name not listed,
  // including the "?" of an unreadable declaration, makes the text unreadable.
  static const std::set<std::string_view> kNomes = {
      "utf-8",          "utf8",
      "us-ascii",       "ascii",
      "iso-ir-6",       "ansi_x3.4-1968",
      "ansi_x3.4-1986", "iso_646.irv:1991",
      "iso646-us",      "us",
      "ibm367",         "cp367",
      "csascii",        "iso-8859-1",
      "iso_8859-1",     "iso8859-1",
      "iso88591",       "iso_8859-1:1987",
      "iso-ir-100",     "latin1",
      "latin-1",        "l1",
      "ibm819",         "cp819",
      "csisolatin1",    "iso-latin-1",
      "windows-1252",   "cp1252",
      "x-cp1252",
  };
  return kNomes.contains(nome);
}

// The encoding a declaration names, lower case; empty when it names none,
// "?" when it cannot be told. Stricter than the lenient reading the loaders
// use for converting: a declaration it cannot read is no licence to scan on.
std::string CodificacaoDeclarada(std::string_view t, std::size_t p) {
  // A blank must follow "<?xml", so a processing instruction whose target only starts with xml is
  // not taken for the declaration; without one, no encoding is declared.
  if (!ComecaCom(t, p, "<?xml") || p + 5 >= t.size() || !Branco(t[p + 5])) return {};
  const std::size_t fim = t.find("?>", p);
  // An unclosed declaration runs to the end of the text, and "encoding" is still searched there.
  const std::string_view declaracao = t.substr(p, fim == std::string_view::npos ? t.size() - p : fim - p);
  const std::size_t e = declaracao.find("encoding");
  if (e == std::string_view::npos) return {};
  std::size_t i = PularBrancos(declaracao, e + 8);
  // An encoding keyword not followed by = and a closed quoted value yields "?".
  if (i >= declaracao.size() || declaracao[i] != '=') return "?";
  i = PularBrancos(declaracao, i + 1);
  if (i >= declaracao.size() || (declaracao[i] != '"' && declaracao[i] != '\'')) return "?";
  const std::size_t f = declaracao.find(declaracao[i], i + 1);
  if (f == std::string_view::npos) return "?";
  // Example: encoding = 'ISO-8859-1' gives "iso-8859-1".
  return utf8::AsciiLower(declaracao.substr(i + 1, f - i - 1));
}

bool InicioDeNome(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Any byte at 0x80 or above counts, so multi-byte UTF-8 name characters pass without being
  // decoded.
  return u >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool ParteDeNome(char c) { return InicioDeNome(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Reads the DOCTYPE starting at `p` into `r`.
class LeitorDtd {
 public:
  LeitorDtd(std::string_view t, TPrologo& r) : t_(t), r_(r) {}

  // Cabecalho starts 9 bytes on, just past "<!DOCTYPE"; inicio and fim bound the whole DOCTYPE
  // once it is read.
  void Ler(std::size_t p) {
    r_.temDtd = true;
    r_.inicio = p;
    Cabecalho(p + 9);
  }

 private:
  // Only the first failure is kept; a later call leaves it as it is.
  void Falha(std::string motivo) {
    if (r_.malFormada.empty()) r_.malFormada = std::move(motivo);
  }

  // Past the quoted literal opening at `p`; npos when it is not closed.
  std::size_t Literal(std::size_t p) const {
    // The quote character found at p is the one that closes it.
    const std::size_t f = t_.find(t_[p], p + 1);
    return f == std::string_view::npos ? f : f + 1;
  }

  // The name, external identifier and the opening of the internal subset.
  bool Cabecalho(std::size_t p) {
    // Quoted literals are stepped over whole, so a > or [ inside a system or public identifier
    // ends nothing.
    while (p < t_.size()) {
      const char c = t_[p];
      if (c == '"' || c == '\'') {
        p = Literal(p);
        if (p == std::string_view::npos) break;
      } else if (c == '>') {
        // A DOCTYPE without an internal subset ends at its first unquoted >.
        r_.fim = p + 1;
        return true;
      } else if (c == '[') {
        return Subconjunto(p + 1);
      } else if (c == '<') {
        Falha("marcação dentro do DOCTYPE");
        return false;
      } else {
        ++p;
      }
    }
    Falha("o DOCTYPE não termina");
    return false;
  }

  bool Subconjunto(std::size_t p) {
    for (;;) {
      p = PularBrancos(t_, p);
      if (p >= t_.size()) break;
      if (t_[p] == ']') {
        p = PularBrancos(t_, p + 1);
        if (p < t_.size() && t_[p] == '>') {
          r_.fim = p + 1;
          return true;
        }
        Falha("o DOCTYPE não termina em \"]>\"");
        return false;
      }
      // A parameter-entity reference between declarations is flagged, and it is accepted only as %
      // followed by one or more name characters and a ;. Example: "%ext;" moves p past the
      // semicolon.
      if (t_[p] == '%') {
        r_.entidadesDeParametro = true;
        const std::size_t f = t_.find(';', p);
        if (f == std::string_view::npos || f == p + 1 ||
            !std::all_of(t_.begin() + static_cast<std::ptrdiff_t>(p) + 1, t_.begin() + static_cast<std::ptrdiff_t>(f),
                         ParteDeNome)) {
          Falha("referência a entidade de parâmetro mal formada");
          return false;
        }
        p = f + 1;
      } else if (ComecaCom(t_, p, "<!--")) {
        // Inside a comment "--" may appear only as the closing "-->", so the first "--" found must
        // be that.
        const std::size_t f = t_.find("--", p + 4);
        if (f == std::string_view::npos || !ComecaCom(t_, f, "-->")) {
          Falha("comentário sem fim na DTD");
          return false;
        }
        p = f + 3;
      } else if (ComecaCom(t_, p, "<?")) {
        const std::size_t f = t_.find("?>", p + 2);
        if (f == std::string_view::npos) {
          Falha("instrução sem fim na DTD");
          return false;
        }
        p = f + 2;
      } else if (ComecaCom(t_, p, "<!ELEMENT") || ComecaCom(t_, p, "<!ENTITY") || ComecaCom(t_, p, "<!NOTATION") ||
                 ComecaCom(t_, p, "<!ATTLIST")) {
        p = Declaracao(p);
        if (p == std::string_view::npos) return false;
      } else {
        Falha("conteúdo que uma DTD não tem");
        return false;
      }
    }
    Falha("o DOCTYPE não termina");
    return false;
  }

  // Past the markup declaration at `p`; npos when it is not well-formed.
  std::size_t Declaracao(std::size_t p) {
    const bool atributos = ComecaCom(t_, p, "<!ATTLIST");
    // The scan starts past "<!" for most declarations and past "<!ATTLIST" for an attribute list,
    // so that Atributos gets only the element and its attribute definitions.
    const std::size_t corpo = p + (atributos ? 9 : 2);
    for (std::size_t i = corpo; i < t_.size();) {
      const char c = t_[i];
      if (c == '"' || c == '\'') {
        i = Literal(i);
        if (i == std::string_view::npos) break;
      } else if (c == '>') {
        if (atributos && !Atributos(t_.substr(corpo, i - corpo))) return std::string_view::npos;
        return i + 1;
      } else if (c == '<') {
        Falha("marcação dentro de uma declaração da DTD");
        return std::string_view::npos;
      } else {
        // A parameter entity inside a declaration still declares what it holds.
        if (c == '%' && i + 1 < t_.size() && InicioDeNome(t_[i + 1])) r_.entidadesDeParametro = true;
        ++i;
      }
    }
    Falha("declaração sem fim na DTD");
    return std::string_view::npos;
  }

  // The next token of an attribute-list declaration: a quoted literal, a
  // parenthesised group or a word; empty at the end.
  static std::string_view Palavra(std::string_view corpo, std::size_t& i) {
    i = PularBrancos(corpo, i);
    if (i >= corpo.size()) return {};
    const std::size_t inicio = i;
    const char c = corpo[i];
    if (c == '"' || c == '\'' || c == '(') {
      // An unclosed quote or parenthesis takes the rest of the body as one token. Example: in ` e
      // a CDATA "x"`, successive calls give e, a, CDATA and "x" with its quotes.
      const std::size_t f = corpo.find(c == '(' ? ')' : c, i + 1);
      i = f == std::string_view::npos ? corpo.size() : f + 1;
      return corpo.substr(inicio, i - inicio);
    }
    while (i < corpo.size() && !Branco(corpo[i]) && corpo[i] != '"' && corpo[i] != '\'' && corpo[i] != '(') ++i;
    return corpo.substr(inicio, i - inicio);
  }

  // The defaults of `<!ATTLIST elemento (atributo tipo padrão)*>`.
  bool Atributos(std::string_view corpo) {
    std::size_t i = 0;
    const std::string_view elemento = Palavra(corpo, i);
    const auto literal = [](std::string_view w) { return !w.empty() && (w[0] == '"' || w[0] == '\''); };
    if (elemento.empty() || literal(elemento)) {
      Falha("declaração ATTLIST sem elemento");
      return false;
    }
    // Each pass reads one definition: a name, a type (for NOTATION, the enumeration that follows)
    // and a default (after #FIXED, the literal). Example: `<!ATTLIST e a CDATA "x">` adds
    // `atributo a="x" em <e>`.
    for (std::string_view atributo = Palavra(corpo, i); !atributo.empty(); atributo = Palavra(corpo, i)) {
      std::string_view tipo = Palavra(corpo, i);
      if (tipo == "NOTATION") tipo = Palavra(corpo, i);
      std::string_view padrao = Palavra(corpo, i);
      if (padrao == "#FIXED") padrao = Palavra(corpo, i);
      const bool comValor = literal(padrao);
      if (literal(atributo) || tipo.empty() || literal(tipo) ||
          (!comValor && padrao != "#REQUIRED" && padrao != "#IMPLIED")) {
        Falha("declaração ATTLIST mal formada");
        return false;
      }
      // Only the first declaration of an attribute counts.
      if (!declarados_.emplace(std::string(elemento), std::string(atributo)).second || !comValor) continue;
      // The literal's quotes are stripped before the value is normalised.
      r_.padroes.push_back("atributo " + std::string(atributo) + "=\"" +
                           Normalizado(padrao.substr(1, padrao.size() - 2), tipo == "CDATA") + "\" em <" +
                           std::string(elemento) + ">");
    }
    return true;
  }

  // A default value as a reader adds it: character references and the
  // predefined entities replaced, blanks made spaces (and, for a type other
  // than CDATA, joined and trimmed). Another entity stays as written.
  static std::string Normalizado(std::string_view v, bool cdata) {
    std::string r;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const char c = v[i];
      // With no later ; an & is copied as an ordinary character.
      const std::size_t f = c == '&' ? v.find(';', i) : std::string_view::npos;
      if (f == std::string_view::npos) {
        // A line's end, however written, is one blank.
        if (c != '\r' || i + 1 >= v.size() || v[i + 1] != '\n') r += Branco(c) ? ' ' : c;
        continue;
      }
      const std::string_view ref = v.substr(i + 1, f - i - 1);
      static constexpr std::pair<std::string_view, char> kPredefinidas[] = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      const auto* pre = std::find_if(std::begin(kPredefinidas), std::end(kPredefinidas),
                                     [&](const auto& e) { return e.first == ref; });
      char32_t codigo = 0;
      bool numero = ref.size() > 1 && ref[0] == '#';
      const bool hexa = numero && (ref[1] == 'x');
      // Digits are added only while the value is still within 0x10FFFF, so an overlong reference
      // cannot overflow, and any non-digit makes it a non-number. Example: "#x41" gives 4*16+1 =
      // 65.
      for (std::size_t k = hexa ? 2 : 1; numero && k < ref.size() && codigo <= 0x10FFFF; ++k) {
        const char d = ref[k];
        const int valor = d >= '0' && d <= '9'           ? d - '0'
                          : hexa && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hexa && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                         : -1;
        if (valor < 0) {
          numero = false;
          break;
        }
        codigo = codigo * (hexa ? 16 : 10) + static_cast<char32_t>(valor);
      }
      if (pre != std::end(kPredefinidas)) {
        r += pre->second;
      } else if (numero && ref.size() > (hexa ? 2u : 1u) && codigo > 0 && codigo <= 0x10FFFF) {
        r += utf8::Encode(codigo);
      } else {
        r.append(v.substr(i, f - i + 1));
      }
      // The loop resumes after the ;.
      i = f;
    }
    if (cdata) return r;
    // For a type other than CDATA, runs of spaces become one and leading and trailing spaces go.
    // Example: "  a\r\n b " became "  a  b " above and becomes "a b" here.
    std::string junto;
    for (const char c : r)
      if (c != ' ' || (!junto.empty() && junto.back() != ' ')) junto += c;
    if (!junto.empty() && junto.back() == ' ') junto.pop_back();
    return junto;
  }

  std::string_view t_;
  TPrologo& r_;
  std::set<std::pair<std::string, std::string>> declarados_;
};

}  // namespace

TPrologo LerPrologo(std::string_view xml) {
  TPrologo r;
  // An encoding told by the bytes ends the reading here: nothing further is scanned and legivel is
  // not set.
  if (const std::string_view familia = FamiliaPelosBytes(xml); !familia.empty()) {
    r.codificacao = familia;
    return r;
  }
  std::size_t p = xml.starts_with(kBomUtf8) ? kBomUtf8.size() : 0;
  const std::string declarada = CodificacaoDeclarada(xml, p);
  // With no declaration the text is taken as UTF-8.
  r.codificacao = declarada.empty() ? "utf-8" : declarada;
  r.legivel = CodificacaoLegivel(r.codificacao);
  // Nothing past the declaration is scanned in an encoding that is not in the list.
  if (!r.legivel) return r;
  for (;;) {
    p = PularBrancos(xml, p);
    if (ComecaCom(xml, p, "<!DOCTYPE")) {
      // Only the first DOCTYPE is read, and scanning stops after it.
      LeitorDtd(xml, r).Ler(p);
      break;
    }
    const bool comentario = ComecaCom(xml, p, "<!--");
    // Anything other than a comment or processing instruction, such as the root element, ends the
    // prologue without a DOCTYPE; the XML declaration itself is skipped here as a processing
    // instruction.
    if (!comentario && !ComecaCom(xml, p, "<?")) break;
    // Unclosed, it is the parser's to refuse: nothing after it is read.
    const std::string_view fecho = comentario ? "-->" : "?>";
    const std::size_t f = xml.find(fecho, p + (comentario ? 4 : 2));
    if (f == std::string_view::npos) break;
    p = f + fecho.size();
  }
  // The text's own bytes, as UTF-8, for the message.
  const bool cp1252 = r.codificacao.ends_with("1252");
  const bool latin1 = !cp1252 && r.codificacao != "utf-8" && r.codificacao != "utf8";
  if (latin1 || cp1252)
    for (std::string& padrao : r.padroes) padrao = cp1252 ? utf8::FromCp1252(padrao) : utf8::FromLatin1(padrao);
  return r;
}

std::string RecusaDoPrologo(std::string_view xml) {
  const TPrologo prologo = LerPrologo(xml);
  // The encoding check comes first because a text in an unlisted encoding is never scanned for a
  // DOCTYPE.
  if (!prologo.legivel)
    return "Codificação do XML não suportada: " + prologo.codificacao + " (use UTF-8, ISO-8859-1 ou Windows-1252)";
  // Any DOCTYPE is refused, well-formed or not; an empty result lets the text through.
  if (prologo.temDtd) return "DTD (DOCTYPE) não é aceita";
  return {};
}

}  // namespace xs
