// Differential reading of signed notes. Structural variants of the test
// company's signed note (see VariantesNotaTeste.h) go through every way in and
// "Validar Assinatura": each is refused, or each field of the model, written
// again by the writer, equals what libxml2 reads by namespace at its place
// inside the element the signature's Reference names (and the protocol, inside
// nfeProc/protNFe). Honest variants must load.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AdulteracaoTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotaTeste.h"
#include "OcorrenciasLeiauteTeste.h"
#include "VariantesNotaTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaUtilTexto.h"
#include "pcnAuxiliar.h"
#include "pcnNFe.h"
#include "pcnLeiauteNFeTabela.h"
#include "pcnNFeW.h"

using namespace variantes;

namespace {

constexpr std::uint32_t kSementePadrao = 20261214;
constexpr int kVariantes = 300;
constexpr const char* kDsig = "http://www.w3.org/2000/09/xmldsig#";

// ------------------------------------------------------------------ what libxml2 reads

struct LiberaDoc {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using Doc = std::unique_ptr<xmlDoc, LiberaDoc>;

Doc Ler(const std::string& bytes) {
  return Doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string Nome(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

bool De(const xmlNode* n, const std::string& ns, const char* nome = nullptr) {
  return n->type == XML_ELEMENT_NODE && n->ns && ns == reinterpret_cast<const char*>(n->ns->href) &&
         (!nome || Nome(n) == nome);
}

std::string Atributo(xmlNode* n, const char* nome) {
  xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(nome));
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return r;
}

xmlNode* Filho(xmlNode* pai, const char* nome) {
  for (xmlNode* f = pai ? pai->children : nullptr; f; f = f->next)
    if (De(f, kNs, nome)) return f;
  return nullptr;
}

std::string Texto(xmlNode* e) {
  std::string r;
  for (xmlNode* n = e ? e->children : nullptr; n; n = n->next)
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) r += reinterpret_cast<const char*>(n->content);
  return r;
}

// An element of the note's namespace read as a field: its own text and CDATA,
// and whether it holds an element.
struct Folha {
  std::string valor;
  bool composta = false;
};
using Campos = std::map<std::string, Folha>;

// Every element of the note's namespace under `e` by its path of local names
// with their positions among siblings of the same name; attributes without a
// namespace as "@name".
void Colher(xmlNode* e, const std::string& caminho, Campos& c) {
  for (xmlAttr* a = e->properties; a; a = a->next)
    if (!a->ns)
      c[caminho + "/@" + reinterpret_cast<const char*>(a->name)] = {Atributo(e, reinterpret_cast<const char*>(a->name)),
                                                                    false};
  Folha& f = c[caminho];
  f.valor = Texto(e);
  std::map<std::string, int> vistos;
  for (xmlNode* n = e->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    f.composta = true;
    if (De(n, kNs)) Colher(n, caminho + "/" + Nome(n) + "[" + std::to_string(++vistos[Nome(n)]) + "]", c);
  }
}

struct Protocolo {
  std::string chNFe, nProt, digVal, cStat;
};

// What a reader must give: the fields of the element the signature's
// Reference names and the protocol beside the note in nfeProc; `soRecusa`
// when libxml2 reads no such element.
struct Esperado {
  std::string soRecusa;
  Campos campos;
  Protocolo protocolo;
};

xmlNode* Localizar(xmlNode* n, const char* ns, const char* nome) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (De(n, ns, nome)) return n;
    if (xmlNode* r = Localizar(n->children, ns, nome)) return r;
  }
  return nullptr;
}

// As xmlsec1 --id-attr:Id infNFe resolves a reference: the infNFe of any
// namespace with that Id.
void ComId(xmlNode* n, const std::string& id, std::vector<xmlNode*>& achados) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (Nome(n) == "infNFe" && Atributo(n, "Id") == id) achados.push_back(n);
    ComId(n->children, id, achados);
  }
}

Esperado LerEsperado(const std::string& bytes) {
  Esperado r;
  const Doc doc = Ler(bytes);
  if (!doc) return {"libxml2 não o lê como XML bem formado", {}, {}};
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  xmlNode* referencia = Localizar(Localizar(raiz, kDsig, "Signature"), kDsig, "Reference");
  const std::string uri = referencia ? Atributo(referencia, "URI") : "";
  std::vector<xmlNode*> achados;
  if (uri.size() > 1) ComId(raiz, uri.substr(1), achados);
  if (achados.size() != 1)
    return {"a referência da assinatura resolve para " + std::to_string(achados.size()) + " elementos", {}, {}};
  if (!De(achados[0], kNs)) return {"o elemento assinado está fora do espaço de nomes da NF-e", {}, {}};
  Colher(achados[0], "infNFe", r.campos);
  if (De(raiz, kNs, "nfeProc"))
    if (xmlNode* inf = Filho(Filho(raiz, "protNFe"), "infProt")) {
      const auto campo = [&](const char* nome) { return Texto(Filho(inf, nome)); };
      r.protocolo = {campo("chNFe"), campo("nProt"), campo("digVal"), campo("cStat")};
    }
  return r;
}

// ------------------------------------------------------------------ what the model holds

// Amounts the writer may write with other trailing zeros; dates and times
// with the workstation's offset, which the model does not keep.
std::string Normal(std::string v) {
  if (v.size() == 25 && v[10] == 'T' && (v[19] == '-' || v[19] == '+') && v[22] == ':') return v.substr(0, 19);
  const std::size_t ponto = v.find('.');
  if (ponto == std::string::npos || ponto == 0 || v.find_first_not_of("-0123456789.") != std::string::npos) return v;
  while (v.back() == '0') v.pop_back();
  if (v.back() == '.') v.pop_back();
  return v;
}

// The model as the writer writes it, read as the signed element is.
Campos Reescrito(TNFe& nfe) {
  TNFeW escritor(nfe);
  // The values as the model holds them.
  escritor.Gerador().Opcoes().RetirarAcentos = false;
  escritor.Gerador().Opcoes().RetirarEspacos = false;
  (void)escritor.BuildXml();  // its alerts are about rules, not about reading
  const Doc doc = Ler(escritor.Gerador().ArquivoFormatoXML());
  Campos c;
  if (xmlNode* inf = doc ? Localizar(xmlDocGetRootElement(doc.get()), kNamespaceNFe, "infNFe") : nullptr)
    Colher(inf, "infNFe", c);
  return c;
}

// The fields the program reads and writes (those of the reference note as
// written again), and those its writer adds to what the note carried.
struct Alcance {
  std::set<std::string> lidos;
  std::set<std::string> doEscritor;
};

std::string PrimeiraDiferenca(NotaFiscal& nota, const Esperado& e, const Alcance& alcance) {
  Campos escrito;
  try {
    escrito = Reescrito(nota.NFe());
  } catch (const std::exception& ex) {
    return std::string("o modelo não se escreve: ") + ex.what();
  }
  for (const auto& [caminho, f] : escrito) {
    if (f.composta) continue;
    const auto v = e.campos.find(caminho);
    if (v == e.campos.end()) {
      if (!alcance.doEscritor.contains(caminho))
        return caminho + ": o modelo tem \"" + f.valor + "\", que o elemento assinado não tem";
    } else if (v->second.composta) {
      return caminho + ": no elemento assinado o campo contém um elemento; o modelo leu \"" + f.valor + "\"";
    } else if (Normal(v->second.valor) != Normal(f.valor)) {
      return caminho + ": assinado \"" + v->second.valor + "\", modelo \"" + f.valor + "\"";
    }
  }
  for (const std::string& caminho : alcance.lidos) {
    const auto v = e.campos.find(caminho);
    if (v == e.campos.end()) continue;
    if (v->second.composta) return caminho + ": no elemento assinado o campo contém um elemento";
    if (!escrito.contains(caminho)) return caminho + ": assinado \"" + v->second.valor + "\", ausente do modelo";
  }
  // A protocol dropped counts as refused; one kept is the one beside the note.
  const TProcNFe& p = nota.NFe().procNFe;
  if (p.cStat == 0 && p.nProt.empty() && p.chNFe.empty()) return "";
  const Protocolo& q = e.protocolo;
  if (std::to_string(p.cStat) != q.cStat || p.nProt != q.nProt || p.chNFe != q.chNFe || p.digVal != q.digVal)
    return "protocolo: em nfeProc cStat=" + q.cStat + " nProt=" + q.nProt + " chNFe=" + q.chNFe +
           ", modelo cStat=" + std::to_string(p.cStat) + " nProt=" + p.nProt + " chNFe=" + p.chNFe;
  return "";
}

// ------------------------------------------------------------------ the ways in

class LeituraDiferencial : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2024, 5, 10, 10, 30, 0, 0));
    adulteracao::ConfigurarCarga(nfe_);
  }
  void TearDown() override { Clock::ResetNow(); }

  // What went wrong on one way in; empty when the variant was refused or read
  // at the signed place.
  std::string Carregar(const std::function<bool(TNotasFiscais&)>& carregar, int notas, const Esperado& e,
                       bool exigirCarga) {
    TNotasFiscais& lista = nfe_.ListaNotas();
    lista.Clear();
    try {
      carregar(lista);
    } catch (const std::exception& ex) {
      return exigirCarga ? std::string("nota honesta recusada: ") + ex.what() : "";
    }
    if (lista.Count() == 0) return "nenhuma nota e nenhuma mensagem";
    if (!e.soRecusa.empty()) return "carregou, mas " + e.soRecusa;
    if (lista.Count() != notas) return "carregou " + std::to_string(lista.Count()) + " notas";
    return PrimeiraDiferenca(lista.Nota(notas - 1), e, alcance_);
  }

  // "Validar Assinatura" as the management window runs it.
  std::string Validar(const std::string& xml, const Esperado& e, bool honesta) {
    TNotasFiscais& lista = nfe_.ListaNotas();
    lista.Clear();
    NotaFiscal& nota = lista.NovaNota();
    bool carregou = true;
    std::string erros;
    try {
      try {
        nota.CarregarXML(xml, false);
      } catch (const std::exception&) {
        carregou = false;
        nota.DefinirXMLOriginal(xml);
      }
      if (!lista.ConferirAssinaturas(erros)) return honesta ? "diz inválida uma nota honesta: " + erros : "";
    } catch (const std::exception& ex) {
      return honesta ? std::string("recusa uma nota honesta: ") + ex.what() : "";
    }
    if (!e.soRecusa.empty()) return "diz válida, mas " + e.soRecusa;
    return carregou ? PrimeiraDiferenca(nota, e, alcance_) : "";
  }

  struct Caminho {
    const char* nome;
    std::function<bool(TNotasFiscais&)> carregar;
    int notas;
  };

  // Every way a text comes in; the text is written to a file for the one that reads files.
  std::vector<Caminho> Caminhos(const std::string& texto) {
    const std::string arquivo = pasta_.File("nota.xml");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << texto;
    return {
        {"texto", [=](TNotasFiscais& l) { return l.CarregarTexto(texto); }, 1},
        {"lote", [=, this](TNotasFiscais& l) { return l.CarregarTexto(honesta_ + "\n" + texto); }, 2},
        {"arquivo", [=](TNotasFiscais& l) { return l.CarregarArquivo(arquivo); }, 1},
        {"nota", [=](TNotasFiscais& l) { return l.NovaNota().CarregarXML(texto); }, 1},
        {"árvore", [=](TNotasFiscais& l) { return l.CarregarTexto(adulteracao::PelaArvore(texto)); }, 1},
    };
  }

  // Every way in refuses the text and "Validar Assinatura" fails it, each
  // naming `motivo`.
  void RecusadoEmTudo(const std::string& texto, const std::string& motivo) {
    for (const Caminho& c : Caminhos(texto)) {
      TNotasFiscais& lista = nfe_.ListaNotas();
      lista.Clear();
      try {
        c.carregar(lista);
        ADD_FAILURE() << c.nome << ": carregou";
      } catch (const std::exception& ex) {
        EXPECT_NE(std::string(ex.what()).find(motivo), std::string::npos) << c.nome << ": " << ex.what();
      }
    }
    TNotasFiscais& lista = nfe_.ListaNotas();
    lista.Clear();
    lista.NovaNota().DefinirXMLOriginal(texto);
    std::string erros;
    EXPECT_FALSE(lista.ConferirAssinaturas(erros)) << "Validar Assinatura";
    EXPECT_NE(erros.find(motivo), std::string::npos) << erros;
  }

  // Each way in that failed, with its first difference.
  std::vector<std::string> Conferir(const Variante& v) {
    const Esperado e = LerEsperado(v.texto);
    std::vector<std::string> falhas;
    for (const Caminho& c : Caminhos(v.texto)) {
      // A text of several notes has no start of its own for the bytes changed there.
      if (c.notas > 1 && v.bytes) continue;
      if (const std::string f = Carregar(c.carregar, c.notas, e, v.honesta); !f.empty())
        falhas.push_back(std::string(c.nome) + ": " + f);
    }
    if (const std::string f = Validar(v.texto, e, v.honesta); !f.empty()) falhas.push_back("Validar Assinatura: " + f);
    return falhas;
  }

  TZetaNFe nfe_;
  TempDir pasta_{"leitura-diferencial"};
  std::string honesta_;
  Alcance alcance_;
};

std::uint32_t Semente() {
  const char* s = std::getenv("FISCORA_SEMENTE_DIFERENCIAL");
  return s ? static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)) : kSementePadrao;
}

}  // namespace

TEST_F(LeituraDiferencial, EachVariantIsRefusedOrReadAtTheSignedPlace) {
  honesta_ = kDeclaracao + Assinar(NotaBase(), pasta_);
  ASSERT_TRUE(adulteracao::VerificarComXmlsec(honesta_, pasta_));
  {
    // What the program reads and writes of a note, from the honest one.
    TNotasFiscais& lista = nfe_.ListaNotas();
    ASSERT_TRUE(lista.CarregarTexto(honesta_));
    const Campos escrito = Reescrito(lista.Nota(0).NFe());
    const Campos assinado = LerEsperado(honesta_).campos;
    for (const auto& [caminho, f] : escrito) {
      if (f.composta) continue;
      alcance_.lidos.insert(caminho);
      if (!assinado.contains(caminho)) alcance_.doEscritor.insert(caminho);
    }
    ASSERT_GT(alcance_.lidos.size(), 60u);
    ASSERT_EQ(PrimeiraDiferenca(lista.Nota(0), LerEsperado(honesta_), alcance_), "");
  }

  const std::uint32_t semente = Semente();
  Sorteio sorteio(semente);
  struct Contagem {
    int falhas = 0, feitas = 0, falhasSozinha = 0, feitasSozinha = 0;
  };
  std::map<std::string, Contagem> porTipo;
  int falharam = 0, naoAssinadas = 0;
  for (int i = 0; i < kVariantes; ++i) {
    const Variante v = Montar(Escolher(i, sorteio), sorteio, pasta_);
    if (v.texto.empty()) {
      ++naoAssinadas;
      continue;
    }
    const std::vector<std::string> falhas = Conferir(v);
    for (const Mutacao* m : v.feitas) {
      Contagem& c = porTipo[m->nome];
      const bool sozinha = v.feitas.size() == 1, falhou = !falhas.empty();
      c.feitas++;
      c.falhas += falhou;
      c.feitasSozinha += sozinha;
      c.falhasSozinha += sozinha && falhou;
    }
    if (falhas.empty()) continue;
    ++falharam;
    std::ostringstream msg;
    msg.imbue(std::locale::classic());  // the seed as it is typed back
    msg << "semente " << semente << ", variante " << i << " [" << v.nome << "]";
    for (const std::string& f : falhas) msg << "\n  " << f;
    ADD_FAILURE() << msg.str();
  }
  EXPECT_LT(naoAssinadas, kVariantes / 10) << "variantes que o xmlsec1 não assinou";
  if (falharam > 0) {
    std::ostringstream resumo;
    resumo.imbue(std::locale::classic());
    resumo << "semente " << semente << ": " << falharam << " de " << kVariantes
           << " variantes falharam; por tipo (falharam de feitas, e só com ele):";
    for (const auto& [tipo, n] : porTipo)
      if (n.falhas > 0)
        resumo << "\n  " << tipo << ": " << n.falhas << " de " << n.feitas << "; sozinho " << n.falhasSozinha << " de "
               << n.feitasSozinha;
    ADD_FAILURE() << resumo.str();
  }
}

// ------------------------------------------------------------------ keys that name another note

namespace {

// A variant of the note whose access key (infNFe's Id) names another note,
// and the refusal expected for it; or, with an empty refusal, a key that names
// the note as the authority writes it.
struct VarianteChave {
  std::string nome;
  std::string texto;
  std::string recusa;
  bool assinada = true;
};

// A field of the note its key repeats, and how a refusal names it.
struct ParteChave {
  const char* tag;
  std::size_t inicio, largura;
  const char* descricao;
  const char* difere;
  const char* valor;  // in the base note
};

constexpr ParteChave kPartesChave[] = {
    {"cUF", 0, 2, "o código da UF", "difere do", "35"},
    {"dhEmi", 2, 4, "o ano e o mês da emissão", "diferem dos", "2024-05-10T10:00:00-03:00"},
    {"CNPJ", 6, 14, "o CNPJ do emitente", "difere do", "11222333000181"},
    {"mod", 20, 2, "o modelo", "difere do", "55"},
    {"serie", 22, 3, "a série", "difere da", "1"},
    {"nNF", 25, 9, "o número", "difere do", "123"},
    {"tpEmis", 34, 1, "o tipo de emissão", "difere do", "1"},
    {"cNF", 35, 8, "o código numérico", "difere do", "12345678"},
};

std::string NaoConfere(const std::string& descricao, const std::string& tag, const std::string& valor,
                       const std::string& difere, const std::string& daChave) {
  return "Chave de acesso não confere com a nota: " + descricao + " (" + tag + " " + valor + ") " + difere +
         " da chave (" + daChave + ")";
}

std::string ComDigito(const std::string& chave43) {
  int digito = 0;
  AccessKeyCheckDigit(digito, chave43);
  return chave43 + std::to_string(digito);
}

std::string Digitos(std::size_t n, Sorteio& s) {
  std::string r;
  for (std::size_t i = 0; i < n; ++i) r += static_cast<char>('0' + s.Ate(10));
  return r;
}

// `n` digits drawn, other than `atual`.
std::string OutrosDigitos(const std::string& atual, Sorteio& s) {
  std::string r;
  do r = Digitos(atual.size(), s);
  while (r == atual);
  return r;
}

std::string NotaSemAssinatura() { return adulteracao::Trocar(NotaBase(), kLugarAssinatura, ""); }

std::string ComId(std::string nfe, const std::string& id) {
  return adulteracao::Trocar(std::move(nfe), std::string("Id=\"NFe") + kChave + "\"", "Id=\"" + id + "\"");
}

// Each part of the key changed alone (its check digit made again), the note's
// cDV, and keys that are no key: each refused naming what differs. The
// emitter as a CPF, whose key carries it left-filled with zeros, also unsigned
// (no test certificate is a person's).
std::vector<VarianteChave> VariantesDeChave(Sorteio& s) {
  const std::string chave = kChave, base = NotaSemAssinatura();
  const std::string invalida = "Chave de acesso inválida: ";
  std::vector<VarianteChave> r;
  for (const ParteChave& p : kPartesChave) {
    const std::string parte = chave.substr(p.inicio, p.largura), outra = OutrosDigitos(parte, s);
    const std::string nova =
        ComDigito(chave.substr(0, p.inicio) + outra + chave.substr(p.inicio + p.largura, 43 - p.inicio - p.largura));
    r.push_back({std::string(p.tag) + " da chave " + outra, ComId(base, "NFe" + nova),
                 NaoConfere(p.descricao, p.tag, p.valor, p.difere, outra)});
  }
  const std::string cDV = OutrosDigitos("5", s);
  r.push_back({"cDV " + cDV, adulteracao::Trocar(base, "<cDV>5</cDV>", "<cDV>" + cDV + "</cDV>"),
               NaoConfere("o dígito verificador", "cDV", cDV, "difere do", "5")});
  const std::string digito = OutrosDigitos("5", s);
  r.push_back({"dígito da chave " + digito, ComId(base, "NFe" + chave.substr(0, 43) + digito),
               invalida + "o dígito verificador da chave (" + digito + ") não é o calculado (5)"});
  const std::size_t corte = s.Ate(44);
  std::string letra = chave;
  letra[corte] = static_cast<char>('A' + s.Ate(26));
  const std::string ids[] = {
      "NFe" + chave.substr(0, 43), "NFe" + chave + Digitos(1, s), "NFe" + letra, "NFe123", chave, "ID" + chave};
  // The test signer names "NFe" + key in its Reference: an Id without that prefix goes unsigned.
  for (const std::string& id : ids)
    r.push_back({"Id " + id, ComId(base, id),
                 invalida + "o Id \"" + id + "\" não é \"NFe\" seguido dos 44 dígitos da chave",
                 id.starts_with("NFe")});
  // A person as the emitter.
  const std::string cpf = "12345678909", daCpf = "000" + cpf;
  const std::string comCpf =
      adulteracao::Trocar(base, "<emit><CNPJ>11222333000181</CNPJ>", "<emit><CPF>" + cpf + "</CPF>");
  // The note's cDV follows the key it carries.
  const auto comChave = [&](const std::string& doc) {
    const std::string nova = ComDigito(chave.substr(0, 6) + doc + chave.substr(20, 23));
    return ComId(adulteracao::Trocar(comCpf, "<cDV>5<", "<cDV>" + nova.substr(43) + "<"), "NFe" + nova);
  };
  r.push_back({"emitente CPF", comChave(daCpf), "", false});
  const std::string outroCpf = OutrosDigitos(daCpf, s);
  r.push_back({"emitente CPF, chave " + outroCpf, comChave(outroCpf),
               NaoConfere("o CPF do emitente", "CPF", cpf, "difere do", outroCpf), false});
  return r;
}

}  // namespace

TEST_F(LeituraDiferencial, AKeyThatNamesAnotherNoteIsRefusedOnEveryWayIn) {
  honesta_ = kDeclaracao + Assinar(NotaBase(), pasta_);
  const std::uint32_t semente = Semente();
  Sorteio sorteio(semente);
  for (int rodada = 0; rodada < 3; ++rodada) {
    for (const VarianteChave& v : VariantesDeChave(sorteio)) {
      // Signed as another issuer's program signs it, bare or processed with a
      // protocol for the key it carries.
      std::string texto = v.texto;
      if (v.assinada) {
        const std::string id = TextBetween(texto, "Id=\"", "\"", false);
        texto = adulteracao::AssinarComXmlsec(texto, id.substr(std::min<std::size_t>(3, id.size())), pasta_);
        if (sorteio.Ate(2))
          texto =
              adulteracao::Processada(texto, adulteracao::Protocolo(KeepDigits(id), adulteracao::DigestValue(texto)));
      }
      SCOPED_TRACE("semente " + std::to_string(semente) + ", rodada " + std::to_string(rodada) + " [" + v.nome + "]");
      TNotasFiscais& lista = nfe_.ListaNotas();
      for (const Caminho& c : Caminhos(texto)) {
        lista.Clear();
        std::string recusa;
        try {
          c.carregar(lista);
        } catch (const std::exception& e) {
          recusa = e.what();
        }
        EXPECT_EQ(recusa, v.recusa) << c.nome;
        if (v.recusa.empty()) {
          EXPECT_EQ(lista.Count(), c.notas) << c.nome;
        }
      }
      if (!v.assinada && v.recusa.empty()) continue;
      // "Validar Assinatura", as the management window runs it.
      lista.Clear();
      NotaFiscal& nota = lista.NovaNota();
      try {
        nota.CarregarXML(texto, false);
        ADD_FAILURE() << "carregou para validar";
      } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), v.recusa);
        nota.DefinirXMLOriginal(texto);
      }
      std::string erros;
      EXPECT_FALSE(lista.ConferirAssinaturas(erros));
      EXPECT_NE(erros.find(v.recusa), std::string::npos) << erros;
    }
  }
}

// ------------------------------------------------------------------ the layout's required elements and choices

namespace {

// A variant the authority refuses by the layout, and a name its refusal gives.
struct VarianteLeiaute {
  std::string nome, texto, motivo;
};

std::string Tag(const std::string& nome) { return "<" + nome + ">"; }

// From the layout table, on the honest note: each required child of each group
// it holds removed and renamed (with every sibling of its name), and a second
// branch beside each choice it makes.
std::vector<VarianteLeiaute> VariantesDoLeiaute(const std::string& nota) {
  using namespace leiaute_nfe;
  constexpr auto versao = TVersaoLeiauteNFe::v400;
  const TabelaLeiaute t = Tabela(versao);
  const std::vector<OcorrenciaLeiaute> os = OcorrenciasNoLeiaute(versao, nota);
  const auto lugar = [&](int modelo, int i) -> const LugarLeiaute& {
    return t.lugares[static_cast<std::size_t>(t.modelos[static_cast<std::size_t>(modelo)].primeiroLugar + i)];
  };
  std::vector<VarianteLeiaute> r;
  std::set<std::pair<int, std::string>> feitos;
  for (const OcorrenciaLeiaute& o : os) {
    if (!ObrigatorioNoRamo(t, o.modelo, o.lugar) || !feitos.emplace(o.modelo, o.nome).second) continue;
    std::string sem = nota, renomeado = nota;
    for (auto x = os.rbegin(); x != os.rend(); ++x) {
      if (x->paiInicio != o.paiInicio || x->nome != o.nome) continue;
      sem.erase(x->inicio, x->fim - x->inicio);
      if (x->inicioFechamento != x->fim) renomeado.insert(x->fim - 1, "x");
      renomeado.insert(x->inicio + 1 + x->nome.size(), "x");
    }
    r.push_back({"sem " + Tag(o.nome) + " em " + Tag(o.pai), sem, Tag(o.nome)});
    r.push_back({Tag(o.nome + "x") + " em " + Tag(o.pai), renomeado, Tag(o.nome)});
  }
  std::set<std::pair<int, int>> escolhas;
  for (const OcorrenciaLeiaute& o : os) {
    const ModeloLeiaute& m = t.modelos[static_cast<std::size_t>(o.modelo)];
    for (int e = 0; e < m.quantasEscolhas; ++e) {
      const NoLeiaute& c = t.nos[static_cast<std::size_t>(t.escolhas[static_cast<std::size_t>(m.primeiraEscolha + e)])];
      if (!(c.mascara >> o.lugar & 1u) || !escolhas.emplace(o.modelo, e).second) continue;
      std::uint64_t presentes = 0;
      std::size_t depois = 0;
      for (const OcorrenciaLeiaute& x : os)
        if (x.paiInicio == o.paiInicio && c.mascara >> x.lugar & 1u) {
          presentes |= std::uint64_t{1} << x.lugar;
          depois = std::max(depois, x.fim);
        }
      // Branches that could hold what stands; any other element of the choice is a second branch.
      std::uint64_t admitidos = 0;
      for (int b = 0; b < c.quantos; ++b) {
        const NoLeiaute& ramo = t.nos[static_cast<std::size_t>(c.primeiro + b)];
        if (!(presentes & ~ramo.mascara)) admitidos |= ramo.mascara;
      }
      for (int b = 0; b < c.quantos; ++b) {
        const std::uint64_t outros = t.nos[static_cast<std::size_t>(c.primeiro + b)].mascara & ~admitidos;
        if (!outros) continue;
        const LugarLeiaute& l = lugar(o.modelo, std::countr_zero(outros));
        // A group as the note holds one of its name elsewhere, a field with a value.
        std::string conteudo = l.texto ? "1" : "";
        for (const OcorrenciaLeiaute& x : os)
          if (!l.texto && x.nome == l.filho && x.inicioFechamento > x.fimAbertura) {
            conteudo = nota.substr(x.fimAbertura, x.inicioFechamento - x.fimAbertura);
            break;
          }
        std::string texto = nota;
        const std::string nome(l.filho);
        texto.insert(depois, Tag(nome) + conteudo + "</" + nome + ">");
        r.push_back({Tag(o.pai) + " com " + Tag(o.nome) + " e " + Tag(nome), texto, "o leiaute admite só um deles"});
      }
    }
  }
  return r;
}

}  // namespace

TEST_F(LeituraDiferencial, ARequiredElementMissingOrASecondBranchOfAChoiceIsRefusedEverywhere) {
  honesta_ = kDeclaracao + Assinar(NotaBase(), pasta_);
  const std::vector<VarianteLeiaute> variantes = VariantesDoLeiaute(NotaBase());
  std::set<std::string> tipos;
  for (const VarianteLeiaute& v : variantes) tipos.insert(v.motivo == "o leiaute admite só um deles" ? "escolha" : "falta");
  ASSERT_EQ(tipos.size(), 2u);
  for (const VarianteLeiaute& v : variantes) {
    SCOPED_TRACE(v.nome);
    const std::string assinada = Assinar(v.texto, pasta_);
    ASSERT_FALSE(assinada.empty());
    RecusadoEmTudo(kDeclaracao + assinada, v.motivo);
  }
}

// ------------------------------------------------------------------ amounts that are no number

// From the layout table, on the honest note: each amount the layout types in
// it, once per group's model, holding a text drawn from what the authority's
// schema refuses in an amount. Each is refused everywhere, naming the element.
TEST_F(LeituraDiferencial, AnAmountThatIsNoNumberIsRefusedEverywhereNamingIt) {
  using namespace leiaute_nfe;
  constexpr auto versao = TVersaoLeiauteNFe::v400;
  const TabelaLeiaute t = Tabela(versao);
  const std::string base = NotaBase();
  honesta_ = kDeclaracao + Assinar(base, pasta_);
  const std::uint32_t semente = Semente();
  Sorteio sorteio(semente);
  const std::vector<std::string> naoNumeros = {"abc",  "",     "500.00abc", "quinhentos", "-1.00", "+1",
                                               "1,00", " 1.00", "1.00 ",     "1e2",        "1.",    ".1",
                                               "1.2.3", "0x1F", "1.00000000000"};
  std::set<std::pair<int, std::string>> feitos;
  for (const OcorrenciaLeiaute& o : OcorrenciasNoLeiaute(versao, base)) {
    const ModeloLeiaute& m = t.modelos[static_cast<std::size_t>(o.modelo)];
    const LugarLeiaute& l = t.lugares[static_cast<std::size_t>(m.primeiroLugar + o.lugar)];
    if (l.decimais == 0 || o.inicioFechamento <= o.fimAbertura || !feitos.emplace(o.modelo, o.nome).second) continue;
    const std::string valor = naoNumeros[sorteio.Ate(naoNumeros.size())];
    SCOPED_TRACE("semente " + std::to_string(semente) + " " + Tag(o.nome) + " em " + Tag(o.pai) + " = \"" + valor +
                 "\"");
    std::string variante = base;
    variante.replace(o.fimAbertura, o.inicioFechamento - o.fimAbertura, valor);
    const std::string assinada = Assinar(variante, pasta_);
    ASSERT_FALSE(assinada.empty());
    RecusadoEmTudo(kDeclaracao + assinada, "elemento " + Tag(o.nome) + " ");
  }
  EXPECT_GT(feitos.size(), 20u);
}
