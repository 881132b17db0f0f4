#include "ZetaNFeLeituraSegura.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <future>
#include <vector>

#include "AlvoAssinatura_p.h"
#include "AoLado.h"
#include "Base64.h"
#include "CanonicoSemPrefixos_p.h"
#include "Certificate.h"
#include "CryptoError.h"
#include "Digest.h"
#include "LibXml2_p.h"
#include "Utf8.h"
#include "Utf8Bom.h"
#include "XmlDSig_p.h"
#include "ZetaDFeAssinante.h"
#include "ZetaDFeException.h"
#include "ZetaNFe.h"
#include "ZetaNFeChaveDaNota_p.h"
#include "ZetaNFeException.h"
#include "ZetaNFeProtocoloConfianca.h"
#include "ZetaNFeTextoModelo_p.h"
#include "pcnConstantesNFe.h"

namespace {

// The groups outside infNFe and the children each may hold (infNFe itself is
// what the signature covers and is taken whole). A name not listed as a parent
// holds text only.
struct Grupo {
  std::string_view nome;
  std::string_view filhos;
  bool assinatura;  // in the XML-DSig namespace
};

constexpr Grupo kGrupos[] = {
    {"nfeProc", " NFe protNFe ", false},
    {"procNFe", " NFe protNFe ", false},
    {"NFe", " infNFe infNFeSupl Signature ", false},
    {"infNFeSupl", " qrCode urlChave ", false},
    {"protNFe", " infProt Signature ", false},
    {"infProt", " tpAmb verAplic chNFe dhRecbto nProt digVal cStat xMotivo cMsg xMsg ", false},
    {"Signature", " SignedInfo SignatureValue KeyInfo ", true},
    {"SignedInfo", " CanonicalizationMethod SignatureMethod Reference ", true},
    {"Reference", " Transforms DigestMethod DigestValue ", true},
    {"Transforms", " Transform ", true},
    {"KeyInfo", " X509Data ", true},
    {"X509Data", " X509Certificate ", true},
};

constexpr std::string_view kFolhasAssinatura =
    " CanonicalizationMethod SignatureMethod Transform DigestMethod DigestValue SignatureValue X509Certificate ";

const Grupo* GrupoDe(std::string_view nome) {
  const auto* g = std::find_if(std::begin(kGrupos), std::end(kGrupos), [&](const Grupo& x) { return x.nome == nome; });
  return g == std::end(kGrupos) ? nullptr : g;
}

bool NaLista(std::string_view lista, std::string_view nome) {
  return lista.find(" " + std::string(nome) + " ") != std::string_view::npos;
}

bool DaAssinatura(std::string_view nome) {
  const Grupo* g = GrupoDe(nome);
  return g ? g->assinatura : NaLista(kFolhasAssinatura, nome);
}

[[noreturn]] void Recusar(const std::string& motivo) { RecusarConteudoNFe(motivo); }

using xs::Href;
using xs::SemBrancos;
using xs::SoBrancos;

struct Achados {
  std::string_view nsNota;
  std::vector<xmlNode*> infNFe;
  xmlNode* nfe = nullptr;
  xmlNode* assinatura = nullptr;  // the NFe's own
  xmlNode* protNFe = nullptr;
  xmlNode* assinaturaProt = nullptr;  // the protocol's own
  bool variasReferencias = false;     // a Reference may repeat, each one checked
};

void Conferir(xmlNode* no, Achados& a);

void ConferirFilho(xmlNode* pai, xmlNode* filho, const Grupo* grupo, std::vector<std::string_view>& vistos,
                   Achados& a) {
  const std::string_view nome = xs::Nome(pai), nomeFilho = xs::Nome(filho);
  if (!grupo) Recusar("elemento <" + std::string(nomeFilho) + "> dentro de <" + std::string(nome) + ">");
  if (!NaLista(grupo->filhos, nomeFilho))
    Recusar("elemento <" + std::string(nomeFilho) + "> em <" + std::string(nome) + ">, fora do elemento assinado");
  const std::string_view ns = DaAssinatura(nomeFilho) ? xmldsig::kNamespace : a.nsNota;
  if (Href(filho) != ns)
    Recusar("elemento <" + std::string(nomeFilho) + "> no espaço de nomes \"" + std::string(Href(filho)) + "\"");
  const bool repete = std::find(vistos.begin(), vistos.end(), nomeFilho) != vistos.end();
  if (repete && nomeFilho != "Transform" && nomeFilho != "infNFe" && !(a.variasReferencias && nomeFilho == "Reference"))
    Recusar("elemento <" + std::string(nomeFilho) + "> repetido em <" + std::string(nome) + ">");
  vistos.push_back(nomeFilho);
  if (nomeFilho == "infNFe") {
    a.infNFe.push_back(filho);
    return;
  }
  if (nome == "NFe" && nomeFilho == "Signature") a.assinatura = filho;
  if (nome == "protNFe" && nomeFilho == "Signature") a.assinaturaProt = filho;
  if (nomeFilho == "NFe") a.nfe = filho;
  if (nomeFilho == "protNFe") a.protNFe = filho;
  Conferir(filho, a);
}

// Every node under `no`, infNFe excepted, against the table.
void Conferir(xmlNode* no, Achados& a) {
  const Grupo* grupo = GrupoDe(xs::Nome(no));
  std::vector<std::string_view> vistos;
  for (xmlNode* filho = no->children; filho; filho = filho->next) {
    switch (filho->type) {
      case XML_ELEMENT_NODE:
        ConferirFilho(no, filho, grupo, vistos, a);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (grupo && !SoBrancos(filho)) Recusar("texto solto em <" + std::string(xs::Nome(no)) + ">");
        break;
      case XML_COMMENT_NODE:
      case XML_PI_NODE:
        break;  // not part of the canonical form
      default:
        Recusar("nó inesperado em <" + std::string(xs::Nome(no)) + ">");
    }
  }
}

// The signature must cover the one infNFe there is.
void ConferirReferencia(const Achados& a) {
  xmlNode* signedInfo = xs::FilhoElemento(a.assinatura, "SignedInfo", xmldsig::kNamespace);
  xmlNode* referencia = xs::FilhoElemento(signedInfo, "Reference", xmldsig::kNamespace);
  const std::string id = xs::Atributo(a.infNFe.front(), "Id");
  if (!referencia || id.empty() || xs::Atributo(referencia, "URI") != "#" + id)
    Recusar("a assinatura não se refere ao elemento infNFe da nota");
}

std::string ConteudoDsig(xmlNode* pai, std::string_view nome) {
  return SemBrancos(xs::Conteudo(xs::FilhoElemento(pai, nome, xmldsig::kNamespace)));
}

std::string Algoritmo(xmlNode* pai, std::string_view nome) {
  return xs::Atributo(xs::FilhoElemento(pai, nome, xmldsig::kNamespace), "Algorithm");
}

// The digest of a DigestMethod, or of an RSA SignatureMethod (`rsa`).
std::optional<crypto::TDigest> Resumo(std::string_view metodo, bool rsa) {
  if (metodo == (rsa ? xmldsig::kRsaSha1 : xmldsig::kSha1)) return crypto::TDigest::Sha1;
  if (metodo == (rsa ? xmldsig::kRsaSha256 : xmldsig::kSha256)) return crypto::TDigest::Sha256;
  if (metodo == (rsa ? xmldsig::kRsaSha512 : xmldsig::kSha512)) return crypto::TDigest::Sha512;
  return std::nullopt;
}

// The layout's signatures: Canonical XML 1.0 throughout, the enveloped transform.
bool TransformacoesDoLeiaute(xmlNode* referencia) {
  xmlNode* transforms = xs::FilhoElemento(referencia, "Transforms", xmldsig::kNamespace);
  for (xmlNode* t = transforms ? transforms->children : nullptr; t; t = t->next) {
    if (t->type != XML_ELEMENT_NODE) continue;
    const std::string algoritmo = xs::Atributo(t, "Algorithm");
    if (algoritmo != xmldsig::kEnveloped && algoritmo != xmldsig::kC14N) return false;
  }
  return true;
}

// The element's canonical form and its digest, written by the program where
// the document's shape allows, by libxml2 otherwise.
std::string ResumoCanonico(xmlDoc* doc, xmlNode* elemento, crypto::TDigest algoritmo) {
  crypto::THasher hasher(algoritmo);
  if (xs::CanonizarSemPrefixos(elemento, [&](std::string_view parte) { hasher.Update(parte); })) return hasher.Final();
  return crypto::Digest(algoritmo, xs::Canonizar(doc, elemento));
}

std::string Canonico(xmlDoc* doc, xmlNode* elemento, std::size_t previsto) {
  std::string canonico;
  canonico.reserve(previsto);
  if (xs::CanonizarSemPrefixos(elemento, [&](std::string_view parte) { canonico.append(parte); })) return canonico;
  return xs::Canonizar(doc, elemento, nullptr, previsto);
}

// Why SignedInfo does not hold the one Reference the layout signs with; empty
// when it does. Told before anything is digested: a Reference repeated would
// have the whole element digested once per copy.
std::string ReferenciaUnica(xmlNode* signedInfo) {
  std::size_t referencias = 0;
  for (xmlNode* no = signedInfo ? signedInfo->children : nullptr; no; no = no->next)
    if (xs::NoConfere(no, "Reference", xmldsig::kNamespace)) ++referencias;
  if (referencias <= 1) return {};
  return "a assinatura traz " + std::to_string(referencias) +
         " referências (Reference), e o leiaute da NF-e admite uma só";
}

// Why the Reference of SignedInfo does not vouch for `assinado`, checked as a
// verifier checks it: it is the only one, names the element, takes the
// layout's transforms and digest (and SignedInfo its SignatureMethod,
// `metodoAceito`), and its digest is the element's.
std::string ConferirReferencias(xmlDoc* doc, xmlNode* signedInfo, xmlNode* assinado, bool metodoAceito) {
  if (std::string falha = ReferenciaUnica(signedInfo); !falha.empty()) return falha;
  xmlNode* referencia = xs::FilhoElemento(signedInfo, "Reference", xmldsig::kNamespace);
  const std::string nome(xs::Nome(assinado));
  const std::string id = xs::Atributo(assinado, "Id");
  if (!referencia || id.empty() || xs::Atributo(referencia, "URI") != "#" + id)
    return "a assinatura não se refere ao elemento " + nome;
  const std::optional<crypto::TDigest> resumo = Resumo(Algoritmo(referencia, "DigestMethod"), false);
  if (!metodoAceito || !resumo || !TransformacoesDoLeiaute(referencia)) return "algoritmo de assinatura não aceito";
  const std::string esperado = crypto::DecodeBase64(ConteudoDsig(referencia, "DigestValue"));
  if (esperado.empty() || ResumoCanonico(doc, assinado, *resumo) != esperado)
    return nome + " foi alterado depois de assinado (DigestValue não confere)";
  return {};
}

// Why `assinatura` does not vouch for `assinado`: its references, their
// digests, or its SignatureValue over SignedInfo with the certificate inside
// it (which comes back parsed). Empty when it does.
std::string ConferirAssinaturaDe(xmlDoc* doc, xmlNode* assinatura, xmlNode* assinado,
                                 crypto::Certificate& certificado) {
  xmlNode* signedInfo = xs::FilhoElemento(assinatura, "SignedInfo", xmldsig::kNamespace);
  const std::optional<crypto::TDigest> metodo = Resumo(Algoritmo(signedInfo, "SignatureMethod"), true);
  const bool metodoAceito = metodo && Algoritmo(signedInfo, "CanonicalizationMethod") == xmldsig::kC14N;
  try {
    if (std::string falha = ConferirReferencias(doc, signedInfo, assinado, metodoAceito); !falha.empty()) return falha;
    const xmlNode* x509 = xs::LocalizarElemento(assinatura, "X509Certificate", xmldsig::kNamespace);
    certificado = crypto::Certificate::FromDer(crypto::DecodeBase64(SemBrancos(xs::Conteudo(x509))));
    const std::string valor = crypto::DecodeBase64(ConteudoDsig(assinatura, "SignatureValue"));
    if (!certificado.VerifyDigest(*metodo, ResumoCanonico(doc, signedInfo, *metodo), valor))
      return "assinatura inválida (SignatureValue não confere com o certificado da assinatura)";
  } catch (const crypto::ECryptoError&) {
    return "Certificado da assinatura inválido";
  } catch (const EZetaDFeException& e) {
    return e.what();
  }
  return {};
}

std::string TextoDe(xmlNode* pai, std::string_view nome, std::string_view ns) {
  return std::string(utf8::Trim(xs::Conteudo(xs::FilhoElemento(pai, nome, ns))));
}

// The note's own facts, from the tree.
void LerFatos(const Achados& a, TNFeLida& r) {
  xmlNode* inf = a.infNFe.front();
  const std::string id = xs::Atributo(inf, "Id");
  r.Chave = id.starts_with("NFe") ? id.substr(3) : id;
  xmlNode* emit = xs::FilhoElemento(inf, "emit", a.nsNota);
  r.Emitente = TextoDe(emit, "CNPJ", a.nsNota);
  if (r.Emitente.empty()) r.Emitente = TextoDe(emit, "CPF", a.nsNota);
  if (r.Assinada) {
    xmlNode* signedInfo = xs::FilhoElemento(a.assinatura, "SignedInfo", xmldsig::kNamespace);
    r.DigestValue = ConteudoDsig(xs::FilhoElemento(signedInfo, "Reference", xmldsig::kNamespace), "DigestValue");
  }
}

// A protocol counts for this note alone: its key, the digest of what was
// signed, and its own signature when it carries one.
std::string ConferirProtocolo(xmlDoc* doc, const Achados& a, const TNFeLida& r) {
  xmlNode* infProt = xs::FilhoElemento(a.protNFe, "infProt", a.nsNota);
  const std::string chave = TextoDe(infProt, "chNFe", a.nsNota);
  if (chave != r.Chave) return "a chave do protocolo (" + chave + ") não é a da NF-e (" + r.Chave + ")";
  const std::string digVal = SemBrancos(TextoDe(infProt, "digVal", a.nsNota));
  const int cStat = std::atoi(TextoDe(infProt, "cStat", a.nsNota).c_str());
  if ((!digVal.empty() || TZetaNFe::StatusAutorizado(cStat)) && (digVal.empty() || digVal != r.DigestValue))
    return "o digVal do protocolo não é o DigestValue da NF-e";
  if (!a.assinaturaProt) return {};
  crypto::Certificate certificado;
  const std::string falha = ConferirAssinaturaDe(doc, a.assinaturaProt, infProt, certificado);
  return falha.empty() ? falha : "assinatura do protocolo: " + falha;
}

// Whether the protocol counts for the note whose facts `r` holds: its key, its
// digest, its own signature and who made it. One judgement, however the note
// was read.
void JulgarProtocolo(xmlDoc* doc, const Achados& a, TNFeLida& r, const std::string& raizes) {
  if (!a.protNFe) return;
  r.FalhaProtocolo = ConferirProtocolo(doc, a, r);
  if (a.assinaturaProt && r.FalhaProtocolo.empty())
    r.CertificadoProtocolo =
        SemBrancos(xs::Conteudo(xs::LocalizarElemento(a.assinaturaProt, "X509Certificate", xmldsig::kNamespace)));
  ConferirConfiancaProtocolo(r, raizes);
}

// Verifies what the note's and the protocol's signatures vouch for.
void ConferirAssinaturas(xmlDoc* doc, const Achados& a, TNFeLida& r, const std::string& raizes) {
  if (r.Assinada) {
    crypto::Certificate certificado;
    r.FalhaAssinatura = ConferirAssinaturaDe(doc, a.assinatura, a.infNFe.front(), certificado);
    r.AssinaturaConfere = r.FalhaAssinatura.empty();
    if (r.AssinaturaConfere) r.FalhaAssinatura = ConferirTitular(certificado, r.Emitente);
  }
  JulgarProtocolo(doc, a, r, raizes);
}

// The note's namespace, and its NFe when the root is one; raises "NFe não
// encontrada no XML" for a root that is neither NFe nor a processed note.
void TomarRaiz(xmlNode* raiz, Achados& a) {
  const std::string_view nome = xs::Nome(raiz);
  a.nsNota = Href(raiz);
  if (nome == "NFe")
    a.nfe = raiz;
  else if (nome != "nfeProc" && nome != "procNFe")
    throw EZetaNFeException("NFe não encontrada no XML");
}

// What the tree holds beyond the note is refused; what the note says of
// itself and its signature is read. Not the canonical forms.
TNFeLida Examinar(xmlDoc* doc, Achados& a) {
  xmlNode* raiz = xmlDocGetRootElement(doc);
  const std::string_view nome = xs::Nome(raiz);
  TomarRaiz(raiz, a);
  if (!a.nsNota.empty() && a.nsNota != kNamespaceNFe)
    Recusar("espaço de nomes \"" + std::string(a.nsNota) + "\" não é o da NF-e");
  Conferir(raiz, a);
  if (!a.nfe) Recusar("<" + std::string(nome) + "> sem o elemento NFe");
  if (a.infNFe.size() != 1) Recusar(a.infNFe.empty() ? "NFe sem o elemento infNFe" : "mais de um elemento infNFe");
  TNFeLida r;
  r.Processada = a.nfe != raiz;
  r.ComProtocolo = a.protNFe != nullptr;
  // An empty skeleton (the writer's option for unsigned notes) signs nothing.
  r.Assinada =
      a.assinatura &&
      !SemBrancos(xs::Conteudo(xs::FilhoElemento(a.assinatura, "SignatureValue", xmldsig::kNamespace))).empty();
  if (r.Assinada) {
    ConferirReferencia(a);
    r.Certificado =
        SemBrancos(xs::Conteudo(xs::LocalizarElemento(a.assinatura, "X509Certificate", xmldsig::kNamespace)));
  }
  LerFatos(a, r);
  return r;
}

}  // namespace

void ConferirUtf8(std::string_view texto) {
  const std::optional<std::size_t> p = PosicaoUtf8Invalido(texto);
  if (!p) return;
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(texto[*p]);
  throw EZetaNFeException(std::string("XML inválido: o byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] + " na posição " +
                          std::to_string(*p) + " não é UTF-8 válido");
}

namespace {

// A text the reader had no memory for is not judged: it is not called invalid.
[[noreturn]] void RecusarLeitura(const std::string& erro) {
  if (erro.ends_with(xs::kSemMemoria))
    throw EZetaNFeException("Memória insuficiente para ler o XML: o arquivo não foi julgado");
  throw EZetaNFeException("XML inválido: " + erro);
}

// Without a declaration naming another encoding the text is UTF-8, and a
// byte that is not must not be guessed at.
void ConferirCodificacao(std::string_view xml) {
  const std::string_view inicio = utf8::TrimLeft(utf8::SkipBom(xml));
  const std::string_view declaracao = inicio.starts_with("<?xml") ? inicio.substr(0, inicio.find("?>")) : "";
  if (declaracao.find("encoding") == std::string_view::npos ||
      utf8::AsciiLower(declaracao).find("utf-8") != std::string::npos)
    ConferirUtf8(xml);
}

std::string NomeEscrito(const xmlNode* no) {
  const std::string nome(xs::Nome(no));
  return no->ns && no->ns->prefix ? reinterpret_cast<const char*>(no->ns->prefix) + (":" + nome) : nome;
}

// The authority refuses namespace prefixes (its rejection 404); read by
// their written names they would let one element stand for another.
void ConferirPrefixos(const xmlNode* no) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (no->ns && no->ns->prefix) Recusar("Uso de prefixo de namespace não permitido: <" + NomeEscrito(no) + ">");
    for (const xmlAttr* a = no->properties; a; a = a->next)
      if (a->ns)
        Recusar("Uso de prefixo de namespace não permitido: atributo " +
                std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":" +
                reinterpret_cast<const char*>(a->name) + " em <" + NomeEscrito(no) + ">");
    ConferirPrefixos(no->children);
  }
}

}  // namespace

namespace {

// A text this big makes a tree worth walking and freeing on threads of its
// own; a smaller one is walked and freed in the caller's.
constexpr std::size_t kArvoreGrande = 1 << 20;

// The reading shared by LerNFeSegura, LerAssinaturaNFe and
// ElementoNFeCanonico; `elemento` receives the canonical NFe when given; the
// content is judged and written for the model only when `conteudo`.
//
// The prefix check, the signatures and the model's text each walk the whole
// tree, only reading it: a big tree's run side by side. Their failures are
// raised in the order they would have come one after the other.
TNFeLida Ler(std::string_view xml, bool conferir, const std::string& raizes, std::string* elemento,
             bool conteudo = true) {
  ConferirCodificacao(xml);
  std::string erro;
  // The bytes as given: libxml2 takes a byte-order mark at the very start
  // only, and so must loading.
  xs::ArvorePtr doc = xs::LerDocumentoSoLeitura(xml, erro);
  if (!doc) RecusarLeitura(erro);
  xmlNode* raiz = xmlDocGetRootElement(doc.get());
  const std::launch aoLado = xml.size() >= kArvoreGrande ? kAoLado : std::launch::deferred;
  std::future<void> prefixos = std::async(aoLado, [raiz] { ConferirPrefixos(raiz); });
  Achados a;
  TNFeLida r;
  try {
    r = Examinar(doc.get(), a);
  } catch (...) {
    prefixos.get();
    throw;
  }
  std::future<void> assinaturas;
  if (conferir) assinaturas = std::async(aoLado, [&] { ConferirAssinaturas(doc.get(), a, r, raizes); });
  // The model is read from what was checked alone, written anew.
  std::string texto;
  std::exception_ptr falhaTexto;
  try {
    if (conteudo)
      texto = TextoDoModelo({a.infNFe.front(), a.nfe, a.nfe == raiz ? nullptr : raiz, a.protNFe}, xml.size());
  } catch (...) {
    falhaTexto = std::current_exception();
  }
  prefixos.get();
  if (assinaturas.valid()) assinaturas.get();
  if (falhaTexto) std::rethrow_exception(falhaTexto);
  // Only a note read to be loaded or checked must name itself: the canonical
  // form alone serves notes the program wrote.
  if (conferir && conteudo) ConferirChaveDaNota(a.infNFe.front(), a.nsNota);
  r.Texto = std::move(texto);
  // The canonical form is about as long as the text, a little longer where
  // empty elements are written out. A protocol dropped leaves the NFe alone
  // to keep.
  const std::size_t previsto = xml.size() + xml.size() / 16;
  if (elemento) *elemento = Canonico(doc.get(), a.nfe, previsto);
  if (!r.FalhaProtocolo.empty()) r.ElementoNFe = Canonico(doc.get(), a.nfe, previsto);
  // A big tree is freed while the caller reads the model.
  if (xml.size() >= kArvoreGrande) r.Liberacao = std::async(kAoLado, [d = std::move(doc)]() mutable { d.reset(); });
  return r;
}

}  // namespace

TNFeLida LerNFeSegura(std::string_view xml, bool conferir, const std::string& raizes) {
  return Ler(xml, conferir, raizes, nullptr);
}

TNFeLida LerAssinaturaNFe(std::string_view xml, const std::string& raizes) {
  return Ler(xml, true, raizes, nullptr, false);
}

namespace {

// The elements named infNFe, in any namespace, that stand inside no other.
void ElementosInfNFe(xmlNode* no, std::vector<xmlNode*>& achados) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (xs::Nome(no) == "infNFe")
      achados.push_back(no);
    else
      ElementosInfNFe(no->children, achados);
  }
}

// What the tree holds that a reader may show and the signature does not
// cover: a second infNFe wherever it stands, a group the layout does not
// place outside infNFe, an attribute the DTD would add. Empty when nothing;
// `a` is then filled as Examinar fills it. Raises "NFe não encontrada no XML"
// for another root.
std::string ForaDaAssinatura(xmlNode* raiz, const std::vector<std::string>& padroesDaDtd, Achados& a) {
  const std::string_view nome = xs::Nome(raiz);
  TomarRaiz(raiz, a);
  std::vector<xmlNode*> infNFe;
  ElementosInfNFe(raiz, infNFe);
  if (infNFe.size() > 1) {
    std::string onde;
    for (const xmlNode* inf : infNFe)
      onde += (onde.empty() ? "em <" : ", em <") + std::string(xs::Nome(inf->parent)) + ">";
    return std::to_string(infNFe.size()) + " elementos infNFe (" + onde + "), e uma assinatura cobre um só";
  }
  // No infNFe of the note's namespace: nothing the layout's verifier checks.
  if ((!a.nsNota.empty() && a.nsNota != kNamespaceNFe) || (!infNFe.empty() && Href(infNFe.front()) != a.nsNota))
    throw EZetaNFeException("a NF-e não tem elemento infNFe no espaço de nomes da NF-e");
  a.variasReferencias = true;
  try {
    Conferir(raiz, a);
    if (!a.nfe) Recusar("<" + std::string(nome) + "> sem o elemento NFe");
    if (a.infNFe.empty()) Recusar("NFe sem o elemento infNFe");
  } catch (const EZetaNFeException& e) {
    // The reason, without the refusal's opening words.
    const std::string motivo = e.what();
    return motivo.substr(motivo.find(": ") + 2);
  }
  if (!padroesDaDtd.empty()) return "o " + padroesDaDtd.front() + ", que a DTD (DOCTYPE) acrescenta";
  return {};
}

}  // namespace

TNFeLida LerAssinaturaComoEscrita(std::string_view xml, const std::string& raizes) {
  ConferirCodificacao(xml);
  std::string erro;
  std::vector<std::string> padroes;
  const xs::DocPtr doc = xs::LerDocumentoComoEscrito(xml, erro, padroes);
  if (!doc) RecusarLeitura(erro);
  TNFeLida r;
  Achados a;
  r.ForaDaAssinatura = ForaDaAssinatura(xmlDocGetRootElement(doc.get()), padroes, a);
  if (!r.ForaDaAssinatura.empty()) return r;
  r.Processada = a.nfe != xmlDocGetRootElement(doc.get());
  r.ComProtocolo = a.protNFe != nullptr;
  r.Assinada = a.assinatura && !ConteudoDsig(a.assinatura, "SignatureValue").empty();
  if (!r.Assinada) return r;
  r.Certificado = SemBrancos(xs::Conteudo(xs::LocalizarElemento(a.assinatura, "X509Certificate", xmldsig::kNamespace)));
  // A signature the layout does not allow is not checked at all.
  if (std::string falha = ReferenciaUnica(xs::FilhoElemento(a.assinatura, "SignedInfo", xmldsig::kNamespace));
      !falha.empty())
    throw EZetaNFeException(falha);
  // The one infNFe of the note, as the layout's verifier finds it: the
  // Reference must name its Id, and no ID a DTD declares counts.
  LerFatos(a, r);
  crypto::Certificate certificado;
  r.FalhaAssinatura = ConferirAssinaturaDe(doc.get(), a.assinatura, a.infNFe.front(), certificado);
  r.AssinaturaConfere = r.FalhaAssinatura.empty();
  JulgarProtocolo(doc.get(), a, r, raizes);
  return r;
}

std::string ElementoNFeCanonico(std::string_view xml) {
  std::string elemento;
  Ler(xml, false, {}, &elemento);
  return elemento;
}

std::optional<std::size_t> PosicaoUtf8Invalido(std::string_view texto) {
  const std::size_t p = utf8::FirstInvalid(texto);
  return p == std::string_view::npos ? std::nullopt : std::optional<std::size_t>(p);
}
