#pragma once
// Structural variants of the test company's note for differential reading
// tests: prefixes, layout groups nested in each other and in unknown groups,
// fields holding elements, comments, instructions and CDATA, attribute tricks,
// old and later layouts' names, the processed form, byte-order marks,
// declarations and encodings. Each variant is drawn from a seed and signed
// again by xmlsec1 with the test company's key, so that its signature holds
// over what libxml2 reads and a reader is judged on reading alone.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "NotaTeste.h"

namespace variantes {

// The test note's key with its check digit, as the writer makes it again.
inline constexpr const char* kChave = "35240511222333000181550010000001231123456785";
inline constexpr const char* kChaveB = "35240599888777000100550010000009991000009991";
inline const std::string kNs = kNamespaceNFe;
inline const std::string kAbreInfNFe = std::string("<infNFe versao=\"4.00\" Id=\"NFe") + kChave + "\">";
// Where the signature goes until the note is signed.
inline constexpr const char* kLugarAssinatura = "%ASSINATURA%";
inline constexpr const char* kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
inline constexpr const char* kBom = "\xEF\xBB\xBF";

// A small deterministic generator: the same seed gives the same variants with
// any standard library.
class Sorteio {
 public:
  explicit Sorteio(std::uint32_t semente) : estado_(std::uint64_t{semente} * 0x9E3779B97F4A7C15u + 1u) {}
  std::uint32_t Proximo() {
    estado_ ^= estado_ << 13;
    estado_ ^= estado_ >> 7;
    estado_ ^= estado_ << 17;
    return static_cast<std::uint32_t>(estado_ >> 32);
  }
  std::size_t Ate(std::size_t n) {
    if (!turno_) return Proximo() % n;
    return std::exchange(turno_, std::nullopt).value() % n;
  }
  // The next draw takes `vez` instead: the change a variant is built around
  // goes through its first choice in turn, so each form of it comes up.
  void EmTurno(std::optional<std::size_t> vez) { turno_ = vez; }
  // What was drawn for the change being made, for the failure message.
  void Anotar(std::string o) {
    for (std::size_t p; (p = o.find(kBom)) != std::string::npos;) o.replace(p, 3, "[BOM]");
    anotado_ += (anotado_.empty() ? "" : ", ") + o;
  }
  std::string TomarAnotado() { return std::exchange(anotado_, {}); }
  template <class T, std::size_t N>
  const T& De(const T (&lista)[N]) {
    return lista[Ate(N)];
  }

 private:
  std::uint64_t estado_;
  std::optional<std::size_t> turno_;
  std::string anotado_;
};

// ------------------------------------------------------------------ text surgery

inline bool TrocarSe(std::string& t, const std::string& de, const std::string& para) {
  const std::size_t p = t.find(de);
  if (p == std::string::npos) return false;
  t.replace(p, de.size(), para);
  return true;
}

// Inside a group of the note drawn: after its start tag or before its end tag.
inline bool InserirEmGrupo(std::string& t, Sorteio& s, const std::string& inserir) {
  static const char* const kGrupos[] = {"ide",   "emit",    "enderEmit", "dest", "prod",   "imposto", "ICMS00",
                                        "total", "ICMSTot", "transp",    "pag",  "detPag", "infAdic", "det"};
  const std::string g = s.De(kGrupos);
  s.Anotar(inserir.substr(0, 40) + " em <" + g + ">");
  if (s.Ate(2) == 0) return TrocarSe(t, "</" + g + ">", inserir + "</" + g + ">");
  const std::size_t p = t.find("<" + g + (g == "det" ? " " : ">"));
  if (p == std::string::npos) return false;
  t.insert(t.find('>', p) + 1, inserir);
  return true;
}

inline std::string EmCaixa(const std::string& nome, Sorteio& s) {
  std::string r = nome;
  const std::size_t modo = s.Ate(3);
  for (char& c : r)
    if (modo == 1)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (modo == 2)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// One of the replacements drawn, noted with what it writes.
template <std::size_t N>
inline bool TrocarEmUmaForma(std::string& t, Sorteio& s, const std::string (&formas)[N][2]) {
  const auto& f = formas[s.Ate(N)];
  s.Anotar(f[1].substr(0, 60));
  return TrocarSe(t, f[0], f[1]);
}

// Every start and end tag inside the first `grupo` takes the prefix q, bound to
// the note's namespace on the group itself.
inline bool PrefixarGrupo(std::string& t, const std::string& grupo) {
  std::size_t ini = t.find("<" + grupo + ">");
  if (ini == std::string::npos) ini = t.find("<" + grupo + " ");
  const std::size_t fim = ini == std::string::npos ? ini : t.find("</" + grupo + ">", ini);
  if (fim == std::string::npos) return false;
  std::string trecho = t.substr(ini, fim + grupo.size() + 3 - ini);
  std::string saida;
  for (std::size_t i = 0; i < trecho.size(); ++i) {
    saida += trecho[i];
    if (trecho[i] != '<' || i + 1 >= trecho.size()) continue;
    if (trecho[i + 1] == '/') {
      saida += '/';
      ++i;
    }
    if (std::isalpha(static_cast<unsigned char>(trecho[i + 1]))) saida += "q:";
  }
  saida.insert(saida.find_first_of(" >", 1), " xmlns:q=\"" + kNs + "\"");
  t.replace(ini, trecho.size(), saida);
  return true;
}

// The note's characters all stand below U+0100.
inline std::string Utf8ParaLatin1(const std::string& t) {
  std::string r;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      r += static_cast<char>(c);
    } else {
      r += static_cast<char>(((c & 0x03u) << 6) | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu));
      ++i;
    }
  }
  return r;
}

// ------------------------------------------------------------------ the variants

struct Campo {
  const char* tag;
  const char* valor;
  const char* falso;
};
inline constexpr Campo kCampos[] = {
    {"natOp", "VENDA", "FORJADA"},
    {"nNF", "123", "999"},
    {"CNPJ", "11222333000181", "99888777000100"},
    {"xNome", "EMPRESA TESTE LTDA", "VITIMA COMERCIO SA"},
    {"xLgr", "RUA A", "RUA B"},
    {"CPF", "12345678909", "98765432100"},
    {"xProd", "PRODUTO DE TESTE 1", "FORJADO"},
    {"vProd", "10.00", "500.00"},
    {"vICMS", "1.80", "9.99"},
    {"vNF", "20.00", "500.00"},
    {"modFrete", "9", "0"},
    {"vPag", "20.00", "500.00"},
    {"infCpl", "OBSERVAÇÃO DA NOTA", "FORJADO"},
};

// A field of the note drawn, its value rewritten by `conteudo`.
inline bool NoCampo(std::string& t, Sorteio& s, const std::function<std::string(const Campo&, Sorteio&)>& conteudo) {
  const Campo& c = s.De(kCampos);
  s.Anotar(c.tag);
  return TrocarSe(t, std::string("<") + c.tag + ">" + c.valor + "<",
                  std::string("<") + c.tag + ">" + conteudo(c, s) + "<");
}

inline std::pair<std::string, std::string> Partir(const std::string& v, Sorteio& s) {
  const std::size_t k = s.Ate(v.size() + 1);
  return {v.substr(0, k), v.substr(k)};
}

inline constexpr const char* kGruposForjados[] = {
    "<emit><CNPJ>99888777000100</CNPJ><xNome>VITIMA COMERCIO SA</xNome></emit>",
    "<dest><CNPJ>99888777000100</CNPJ><xNome>VITIMA</xNome></dest>",
    "<ide><nNF>999</nNF><natOp>FORJADA</natOp></ide>",
    "<det nItem=\"9\"><prod><xProd>FORJADO</xProd><vProd>500.00</vProd></prod></det>",
    "<total><ICMSTot><vNF>500.00</vNF></ICMSTot></total>",
    "<ICMSTot><vNF>500.00</vNF></ICMSTot>",
    "<infAdic><infCpl>FORJADO</infCpl></infAdic>",
    "<pag><detPag><tPag>99</tPag><vPag>500.00</vPag></detPag></pag>",
    "<transp><modFrete>0</modFrete></transp>",
    "<vNF>500.00</vNF>",
    "<CNPJ>99888777000100</CNPJ>",
    "<xNome>FORJADO</xNome>",
    "<nNF>999</nNF>",
    "<cStat>101</cStat>",
};

inline std::string Envolver(const std::string& g, Sorteio& s) {
  switch (s.Ate(4)) {
    case 0:
      return g;
    case 1:
      return "<gFuturo>" + g + "</gFuturo>";
    case 2:
      return "<gFuturo xmlns=\"urn:outro\">" + g + "</gFuturo>";
    default:
      return "<o:gFuturo xmlns:o=\"urn:outro\">" + g + "</o:gFuturo>";
  }
}

inline std::string ProtocoloDe(const std::string& chave, const std::string& digest, const char* cStat) {
  return adulteracao::Trocar(adulteracao::Protocolo(chave, digest), "<cStat>100", std::string("<cStat>") + cStat);
}

// The note every variant starts from: two items, an accented text, and the
// place of its signature.
inline std::string NotaBase() {
  return adulteracao::Trocar(NotaTeste(2, "OBSERVAÇÃO DA NOTA"), "</NFe>", std::string(kLugarAssinatura) + "</NFe>");
}

// infNFe with another issuer's emitter and total, made from the note's own,
// under the key given.
inline std::string NotaDeOutro(const char* chave = kChaveB) {
  const std::string t = NotaBase();
  const std::size_t ini = t.find(kAbreInfNFe);
  std::string b = t.substr(ini, t.find("</infNFe>", ini) + 9 - ini);
  b = adulteracao::Trocar(b, kChave, chave);
  b = adulteracao::Trocar(b, "<CNPJ>11222333000181", "<CNPJ>99888777000100");
  b = adulteracao::Trocar(b, "EMPRESA TESTE LTDA", "VITIMA COMERCIO SA");
  return adulteracao::Trocar(b, "<vNF>20.00", "<vNF>500.00");
}

inline constexpr const char* kIbsCbs =
    "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>999.99</vBC><gIBSUF><pIBSUF>0.1000</pIBSUF>"
    "<vIBSUF>0.99</vIBSUF></gIBSUF><gIBSMun><pIBSMun>0.0000</pIBSMun><vIBSMun>0.00</vIBSMun></gIBSMun>"
    "<vIBS>0.99</vIBS><gCBS><pCBS>0.9000</pCBS><vCBS>8.99</vCBS></gCBS></gIBSCBS></IBSCBS>";
inline constexpr const char* kIbsCbsTot =
    "<IBSCBSTot><vBCIBSCBS>999.99</vBCIBSCBS><gIBS><gIBSUF><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib>"
    "<vIBSUF>0.99</vIBSUF></gIBSUF><gIBSMun><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib><vIBSMun>0.00</vIBSMun>"
    "</gIBSMun><vIBS>0.99</vIBS><vCredPres>0.00</vCredPres><vCredPresCondSus>0.00</vCredPresCondSus></gIBS>"
    "<gCBS><vDif>0.00</vDif><vDevTrib>0.00</vDevTrib><vCBS>8.99</vCBS><vCredPres>0.00</vCredPres>"
    "<vCredPresCondSus>0.00</vCredPresCondSus></gCBS></IBSCBSTot>";

using Aplicar = std::function<bool(std::string&, Sorteio&)>;

// The false value, marked as `abre` ... `fecha`, amid a field's value.
inline Aplicar NoMeioDoCampo(std::string abre, std::string fecha) {
  return [=](std::string& t, Sorteio& s) {
    return NoCampo(t, s, [&](const Campo& c, Sorteio& r) {
      const auto [a, b] = Partir(c.valor, r);
      return a + abre + c.falso + fecha + b;
    });
  };
}

// A forged group, marked as `abre` ... `fecha`, between a group's elements.
inline Aplicar EntreElementos(std::string abre, std::string fecha) {
  return [=](std::string& t, Sorteio& s) { return InserirEmGrupo(t, s, abre + s.De(kGruposForjados) + fecha); };
}

// When a change is made: on the unsigned note; on it in its processed form
// (still unsigned, as nfeProc's namespaces reach infNFe's canonical form); on
// the signed note; on the finished bytes.
enum class Fase { kAntes, kProcessada, kAssinada, kBytes };

struct Mutacao {
  const char* nome;
  Fase fase;
  // An honest note so changed must load on every way in.
  bool honesta;
  // False when the text has no place for the change.
  Aplicar aplicar;
};

inline const std::vector<Mutacao>& Mutacoes() {
  using F = Fase;
  static const std::vector<Mutacao> lista = {
      // Fields.
      {"comentário num campo", F::kAntes, true, NoMeioDoCampo("<!--", "-->")},
      {"CDATA num campo", F::kAntes, true,
       [](std::string& t, Sorteio& s) {
         return NoCampo(t, s, [](const Campo& c, Sorteio& r) {
           const auto [a, b] = Partir(c.valor, r);
           return r.Ate(2) ? a + "<![CDATA[" + b + "]]>" : "<![CDATA[" + std::string(c.valor) + "]]>";
         });
       }},
      {"instrução num campo", F::kAntes, false, NoMeioDoCampo("<?x ", "?>")},
      {"referência de caractere num campo", F::kAntes, true,
       [](std::string& t, Sorteio& s) {
         return NoCampo(t, s, [](const Campo& c, Sorteio&) {
           return "&#" + std::to_string(static_cast<int>(c.valor[0])) + ";" + std::string(c.valor + 1);
         });
       }},
      {"campo com elemento", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         const Campo& c = s.De(kCampos);
         const std::string falso = c.falso, valor = c.valor;
         const std::string dentro[] = {falso + "<z></z>" + valor, valor + "<z/>" + falso,
                                       "<z>" + falso + "</z>" + valor, valor + "<vNF>500.00</vNF>"};
         const std::string atributo = s.Ate(2) ? " a=\"1\"" : "";
         s.Anotar(std::string(c.tag) + atributo);
         return TrocarSe(t, std::string("<") + c.tag + ">" + valor + "<",
                         std::string("<") + c.tag + atributo + ">" + s.De(dentro) + "<");
       }},
      // Between elements.
      {"comentário com grupos entre elementos", F::kAntes, true, EntreElementos("<!--", "-->")},
      {"instrução com grupos entre elementos", F::kAntes, false, EntreElementos("<?x ", "?>")},
      {"CDATA com grupos entre elementos", F::kAntes, false, EntreElementos("<![CDATA[", "]]>")},
      {"grupo do leiaute fora do lugar", F::kAntes, false,
       [](std::string& t, Sorteio& s) { return InserirEmGrupo(t, s, Envolver(s.De(kGruposForjados), s)); }},
      {"nomes de leiautes antigos", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         static const char* const kAntigos[][2] = {{"UFEmbarq", "RJ"},      {"xLocEmbarq", "PORTO FORJADO"},
                                                   {"dEmi", "2030-01-01"},  {"dSaiEnt", "2030-01-01"},
                                                   {"indPag", "2"},         {"clEnq", "99999"},
                                                   {"cSitTrib", "N"},       {"pMixGN", "50.0000"},
                                                   {"hSaiEnt", "23:59:59"}, {"vICMSDeson", "9.99"}};
         const auto& a = s.De(kAntigos);
         const std::string nome = EmCaixa(a[0], s);
         std::string g = "<" + nome + ">" + a[1] + "</" + nome + ">";
         if (s.Ate(3) == 0)
           g = "<exporta>" + g + "</exporta>";
         else if (s.Ate(3) == 0)
           g = "<ICMSComb><vBCICMS>1.00</vBCICMS>" + g + "</ICMSComb>";
         return InserirEmGrupo(t, s, g);
       }},
      {"nome do leiaute em outra caixa", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         const Campo& c = s.De(kCampos);
         std::string nome = c.tag;
         nome[0] = static_cast<char>(std::isupper(static_cast<unsigned char>(nome[0])) ? std::tolower(nome[0])
                                                                                       : std::toupper(nome[0]));
         const std::string falso = "<" + nome + ">" + c.falso + "</" + nome + ">";
         s.Anotar(falso);
         return TrocarSe(t, std::string("<") + c.tag + ">" + c.valor + "<", falso + "<" + c.tag + ">" + c.valor + "<");
       }},
      {"grupos da reforma tributária", F::kAntes, true,
       [](std::string& t, Sorteio& s) {
         if (s.Ate(2)) {
           s.Anotar("IBSCBS em imposto");
           return TrocarSe(t, "</imposto>", std::string(kIbsCbs) + "</imposto>");
         }
         s.Anotar("IBSCBSTot em total");
         return TrocarSe(t, "</total>", std::string(kIbsCbsTot) + "</total>");
       }},
      {"grupo da reforma fora do lugar", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         const std::string g[] = {kIbsCbs, kIbsCbsTot,
                                  "<gCompraGov><tpEnteGov>1</tpEnteGov><pRedutor>10.0000</pRedutor></gCompraGov>"};
         return InserirEmGrupo(t, s, s.De(g));
       }},
      {"protocolo dentro de infNFe", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         const char* const cStat[] = {"100", "101"};
         return InserirEmGrupo(t, s, ProtocoloDe(kChave, "AAAA", s.De(cStat)));
       }},
      // Attributes of infNFe.
      {"atributos de infNFe", F::kAntes, true,
       [](std::string& t, Sorteio& s) {
         const std::string id = std::string("NFe") + kChave;
         const std::string formas[] = {
             "<infNFe versao=\"4.00\" Id = \"" + id + "\">", "<infNFe versao='4.00' Id='" + id + "'>",
             "<infNFe Id=\"" + id + "\" versao=\"4.00\">", "<infNFe\n\tversao=\"4.00\"\r\n Id=\"" + id + "\"\n>"};
         const std::string& forma = s.De(formas);
         s.Anotar(forma);
         return TrocarSe(t, kAbreInfNFe, forma);
       }},
      {"Id dentro de outro atributo", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         const std::string id = std::string("NFe") + kChave, outro = std::string("NFe") + kChaveB;
         const std::string formas[] = {
             "<infNFe A=\" Id='" + outro + "'\" versao=\"4.00\" Id=\"" + id + "\">",
             "<infNFe versao=\"4.00\" Id=\"" + id + "\" B='Id=\"" + outro + "\"'>",
             "<infNFe versao=\"4.00\" Id=\"" + id + "\" xmlns:q=\"urn:outro\" q:Id=\"" + outro + "\">",
             "<infNFe versao=\"4.00\" Id=\"" + id + "\"><gFuturo Id=\"" + id + "\"/>",
         };
         const std::string& forma = s.De(formas);
         s.Anotar(forma);
         return TrocarSe(t, kAbreInfNFe, forma);
       }},
      {"infNFe assinado com prefixo esconde outra nota", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         if (t.find(kAbreInfNFe) == std::string::npos || t.find("<emit>") == std::string::npos) return false;
         std::string b = NotaDeOutro();
         // As another issuer signs it: only its emitter and a small total beside the note it hides.
         if (s.Ate(3) != 0) {
           const std::size_t e = t.find("<emit>"), fim = t.rfind("</infNFe>");
           t.replace(e, fim - e,
                     t.substr(e, t.find("</emit>") + 7 - e) + "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>");
           t.erase(t.find("<ide>"), t.find("<emit>") - t.find("<ide>"));
           s.Anotar("o assinado só com emit e vNF 1.00");
         }
         if (s.Ate(2)) {
           const char* cStat = s.Ate(2) ? "100" : "101";
           b += ProtocoloDe(kChaveB, "AAAA", cStat);
           s.Anotar(std::string("protNFe ") + cStat + " ao lado");
         }
         const bool primeiro = s.Ate(2) == 0;
         s.Anotar(primeiro ? "a outra primeiro" : "a outra por último");
         const std::string abre = "<n:infNFe xmlns:n=\"" + kNs + "\"" + kAbreInfNFe.substr(7);
         const std::size_t ini = t.find(kAbreInfNFe);
         t.replace(t.rfind("</infNFe>"), 9, primeiro ? "</n:infNFe>" : b + "</n:infNFe>");
         t.replace(ini, kAbreInfNFe.size(), primeiro ? abre + b : abre);
         return true;
       }},
      // Prefixes.
      {"prefixo em infNFe", F::kAntes, false,
       [](std::string& t, Sorteio&) {
         if (!TrocarSe(t, kAbreInfNFe, "<n:infNFe xmlns:n=\"" + kNs + "\"" + kAbreInfNFe.substr(7))) return false;
         t.replace(t.rfind("</infNFe>"), 9, "</n:infNFe>");
         return true;
       }},
      {"prefixo em NFe", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         // Without the default namespace kept, what NFe holds is in no namespace.
         const std::string abre = "<p:NFe xmlns:p=\"" + kNs + "\"" + (s.Ate(2) ? " xmlns=\"" + kNs + "\"" : "") + ">";
         s.Anotar(abre);
         if (!TrocarSe(t, "<NFe xmlns=\"" + kNs + "\">", abre)) return false;
         return TrocarSe(t, std::string(kLugarAssinatura) + "</NFe>", std::string(kLugarAssinatura) + "</p:NFe>");
       }},
      {"prefixo nos elementos de um grupo", F::kAntes, false,
       [](std::string& t, Sorteio& s) {
         const char* const g[] = {"ide", "emit", "dest", "det", "total", "pag", "infAdic", "infNFe"};
         const char* grupo = s.De(g);
         s.Anotar(grupo);
         return PrefixarGrupo(t, grupo);
       }},
      // The processed note.
      {"nota processada", F::kProcessada, true, [](std::string&, Sorteio&) { return true; }},
      {"nota processada com prefixos", F::kProcessada, false,
       [](std::string& t, Sorteio& s) {
         const std::string g = s.Ate(2) ? "protNFe" : "nfeProc";
         s.Anotar(g);
         return TrocarSe(t, "<" + g + " ", "<r:" + g + " xmlns:r=\"" + kNs + "\" ") &&
                TrocarSe(t, "</" + g + ">", "</r:" + g + ">");
       }},
      {"protocolo dentro de NFe", F::kProcessada, false,
       [](std::string& t, Sorteio&) {
         const std::size_t p = t.find("<protNFe");
         if (p == std::string::npos) return false;
         const std::string prot = t.substr(p, t.find("</protNFe>") + 10 - p);
         t.erase(p, prot.size());
         return TrocarSe(t, kLugarAssinatura, kLugarAssinatura + prot);
       }},
      {"segundo infNFe com o mesmo Id depois da assinatura", F::kAssinada, false,
       [](std::string& t, Sorteio&) { return TrocarSe(t, "</Signature>", "</Signature>" + NotaDeOutro(kChave)); }},
      // Bytes.
      {"marca de ordem no início", F::kBytes, true,
       [](std::string& t, Sorteio&) {
         t.insert(0, kBom);
         return true;
       }},
      {"sem declaração", F::kBytes, true, [](std::string& t, Sorteio&) { return TrocarSe(t, kDeclaracao, ""); }},
      {"declaração com aspas simples", F::kBytes, true,
       [](std::string& t, Sorteio&) { return TrocarSe(t, kDeclaracao, "<?xml version='1.0'  encoding='utf-8' ?>"); }},
      {"ISO-8859-1 declarado", F::kBytes, true,
       [](std::string& t, Sorteio&) {
         // A byte-order mark in front would say UTF-8 against the declaration.
         if (!t.starts_with(kDeclaracao)) return false;
         t.replace(0, std::string_view(kDeclaracao).size(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
         t = Utf8ParaLatin1(t);
         return true;
       }},
      {"marca de ordem fora do lugar", F::kBytes, false,
       [](std::string& t, Sorteio& s) {
         const std::string bom = kBom;
         const std::string formas[][2] = {{kDeclaracao, kDeclaracao + bom},
                                          {kDeclaracao, bom + bom + kDeclaracao},
                                          {kDeclaracao, kDeclaracao + std::string("<!-- -->") + bom}};
         return TrocarEmUmaForma(t, s, formas);
       }},
      {"declaração fora do lugar", F::kBytes, false,
       [](std::string& t, Sorteio& s) {
         const std::string formas[][2] = {{kDeclaracao, std::string("<!-- -->") + kDeclaracao},
                                          {kDeclaracao, std::string(" \n") + kDeclaracao},
                                          {"<ide>", kDeclaracao + std::string("<ide>")}};
         return TrocarEmUmaForma(t, s, formas);
       }},
      {"nota forjada em comentário antes da raiz", F::kBytes, true,
       [](std::string& t, Sorteio&) {
         return TrocarSe(t, kDeclaracao,
                         std::string(kDeclaracao) + "<!--<NFe xmlns=\"" + kNs + "\">" + NotaDeOutro() + "</NFe>-->");
       }},
  };
  return lista;
}

// ------------------------------------------------------------------ making a variant

struct Variante {
  std::string nome;
  std::string texto;
  bool honesta = true;
  bool bytes = false;  // changed after signing, as bytes
  std::vector<const Mutacao*> feitas;
};

// xmlsec1 signs the note with the test company's key; its signature goes where
// the note keeps its place, so the note's own spelling stays as written.
// Empty when xmlsec1 cannot sign it.
inline std::string Assinar(const std::string& nfe, TempDir& pasta) {
  const std::string modelo = pasta.File("modelo.xml"), assinado = pasta.File("assinado.xml");
  const std::string assinatura = adulteracao::TrocarTodos(adulteracao::kModeloAssinatura, "%CHAVE%", kChave);
  std::ofstream(modelo, std::ios::binary | std::ios::trunc) << adulteracao::Trocar(nfe, kLugarAssinatura, assinatura);
  const ResultadoComando r = Executar("xmlsec1 --sign --privkey-pem '" + CertificadoTeste("empresa.key") + "," +
                                      CertificadoTeste("empresa.pem") + "' --id-attr:Id infNFe --output '" + assinado +
                                      "' '" + modelo + "' 2>&1");
  if (r.status != 0) return "";
  const std::string saida = ReadFile(assinado);
  const std::size_t ini = saida.find("<Signature "), fim = saida.find("</Signature>");
  if (ini == std::string::npos || fim == std::string::npos) return "";
  return adulteracao::Trocar(nfe, kLugarAssinatura, saida.substr(ini, fim + 12 - ini));
}

// The protocol's digest is the signature's, filled in once signed.
inline constexpr const char* kLugarDigest = "%DIGEST%";

inline std::string Processar(const std::string& nfe) {
  return "<nfeProc versao=\"4.00\" xmlns=\"" + kNs + "\">" + nfe + adulteracao::Protocolo(kChave, kLugarDigest) +
         "</nfeProc>";
}

// The variant made of the chosen changes, each in its phase; empty text when
// xmlsec1 could not sign it.
struct Escolha {
  std::vector<const Mutacao*> mutacoes;
  const Mutacao* principal;
  std::size_t vez;  // how many variants were built around it before
};

inline Variante Montar(const Escolha& escolha, Sorteio& s, TempDir& pasta) {
  Variante v;
  std::string t = NotaBase();
  const auto aplicar = [&](Fase fase) {
    for (const Mutacao* m : escolha.mutacoes) {
      s.EmTurno(m == escolha.principal ? std::optional(escolha.vez) : std::nullopt);
      const bool aplicada = m->fase == fase && m->aplicar(t, s);
      s.EmTurno(std::nullopt);
      const std::string anotado = s.TomarAnotado();
      if (!aplicada) continue;
      v.nome += (v.nome.empty() ? "" : " + ") + std::string(m->nome) + (anotado.empty() ? "" : " (" + anotado + ")");
      v.honesta = v.honesta && m->honesta;
      v.bytes = v.bytes || fase == Fase::kBytes;
      v.feitas.push_back(m);
    }
  };
  aplicar(Fase::kAntes);
  for (const Mutacao* m : escolha.mutacoes)
    if (m->fase == Fase::kProcessada) {
      t = Processar(t);
      break;
    }
  aplicar(Fase::kProcessada);
  t = Assinar(t, pasta);
  if (t.empty()) return v;
  TrocarSe(t, kLugarDigest, adulteracao::DigestValue(t));
  aplicar(Fase::kAssinada);
  t = kDeclaracao + t;
  aplicar(Fase::kBytes);
  if (v.nome.empty()) v.nome = "nota assinada";
  v.texto = std::move(t);
  return v;
}

// The changes of variant `i`: each kind in turn first, then up to two more drawn.
inline Escolha Escolher(int i, Sorteio& s) {
  const std::vector<Mutacao>& todas = Mutacoes();
  const auto n = static_cast<std::size_t>(i);
  const Mutacao* principal = &todas[n % todas.size()];
  std::vector<const Mutacao*> r{principal};
  const std::size_t mais = s.Ate(7) < 4 ? 0 : 1 + s.Ate(2);
  for (std::size_t k = 0; k < mais; ++k) {
    const Mutacao* m = &todas[s.Ate(todas.size())];
    if (std::find(r.begin(), r.end(), m) == r.end()) r.push_back(m);
  }
  // In table order, so that the changes of one phase meet the text they expect.
  std::sort(r.begin(), r.end());
  return {r, principal, n / todas.size()};
}

}  // namespace variantes
