/*
 * Builds the 44-digit access key from range-checked fields and a drawn numeric code, checks
 * import, export, drawback, RECOPI and NVE numbers by length, digits, a year window and modulo-11
 * digits, and writes the empty signature template. The unnamed-namespace helpers hold the shared
 * steps: AnoNaJanela reads today's two-digit year from the clock on every call, DigitoConfere
 * compares a computed check digit with the one stored after it, and CampoDaChave refuses any field
 * that does not fit its width.
 */
#include "ZetaDFeUtil.h"

#include <algorithm>

#include "Base64.h"
#include "Clock.h"
#include "DateTimeText.h"
#include "Digest.h"
#include "Random.h"
#include "Utf8.h"
#include "XmlDSig_p.h"
#include "ZetaDFeException.h"
#include "ZetaUtilTexto.h"
#include "ZetaUtilXml.h"
#include "ZetaValidador.h"
#include "pcnAuxiliar.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;
// The bound given to the generator is exclusive: codes run to 99999998.
constexpr std::int32_t kLimiteCodigo = 99999999;

int AnoCorrente2Digitos() {
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(Clock::Today(), ano, mes, dia);
  return ano % 100;
}

// No bounds or digit check: every caller has already made sure both characters are digits, e.g.
// "25" gives 25.
int DoisDigitos(std::string_view d, std::size_t pos) { return (d[pos] - '0') * 10 + (d[pos + 1] - '0'); }

// A plain integer window: with today 25 and folga 1, years 24 to 26 pass.
bool AnoNaJanela(std::string_view digitos, std::size_t pos, int folga) {
  const int yy = AnoCorrente2Digitos();
  const int ano = DoisDigitos(digitos, pos);
  return ano >= yy - folga && ano <= yy + folga;
}

// The modulo-11 digit of the first n digits, weights pesoInicial to pesoFinal, against the single
// digit at position n.
bool DigitoConfere(std::string_view digitos, std::size_t n, std::int32_t pesoInicial, std::int32_t pesoFinal) {
  return DigitoModulo11Pesos(digitos.substr(0, n), pesoInicial, pesoFinal) == digitos.substr(n, 1);
}

// A field of the key, refused when cutting or a sign would change it.
std::string CampoDaChave(std::int64_t valor, int largura, std::string_view nome) {
  // Ten to the width: width 3 allows 0..999, so 1000 or -1 raises instead of being cut or
  // zero-filled around a sign.
  std::int64_t maximo = 1;
  for (int i = 0; i < largura; ++i) maximo *= 10;
  if (valor < 0 || valor >= maximo)
    throw EZetaDFeException("Chave de acesso: " + std::string(nome) + " inválido (" + std::to_string(valor) +
                            "), o campo tem " + std::to_string(largura) + " dígitos");
  return NumeroComZeros(valor, largura);
}

std::string ComAlgoritmo(std::string_view elemento, std::string_view algoritmo) {
  return "<" + std::string(elemento) + " Algorithm=\"" + std::string(algoritmo) + "\" />";
}

}  // namespace

// Draws again until CodigoNumericoPermitido accepts the code for this note number; each draw is
// below kLimiteCodigo.
std::int32_t SortearCodigoNumerico(std::int32_t numeroNota) {
  std::int32_t codigo = Random::Next(kLimiteCodigo);
  while (!CodigoNumericoPermitido(codigo, numeroNota)) codigo = Random::Next(kLimiteCodigo);
  return codigo;
}

std::string MontarChaveAcesso(std::int32_t codigoUF, std::string_view documento, std::int32_t serie,
                              TDateTime dataEmissao, std::int32_t numero, std::int32_t tipoEmissao,
                              std::int32_t codigoNumerico, std::int32_t modelo) {
  // Order matters: -1 becomes 0 and 0 is drawn before kCodigoNumericoZeros is turned into 0, so
  // that marker is written as 00000000 and never replaced by a draw.
  if (codigoNumerico == -1) codigoNumerico = 0;
  if (codigoNumerico == 0) codigoNumerico = SortearCodigoNumerico(numero);
  if (codigoNumerico == kCodigoNumericoZeros) codigoNumerico = 0;
  // Only the document's digits count: CNPJ punctuation is dropped before the length check.
  const std::string digitos = KeepDigits(documento);
  if (digitos.size() > 14)
    throw EZetaDFeException("Chave de acesso: CNPJ/CPF do emitente com mais de 14 dígitos (" + digitos + ")");
  std::string chave = CampoDaChave(codigoUF, 2, "cUF");
  chave += FormatarDataHora(dataEmissao, "yymm");
  chave += FillLeftToWidth(digitos, 14, U'0');
  chave += CampoDaChave(modelo, 2, "modelo");
  chave += CampoDaChave(serie, 3, "série");
  chave += CampoDaChave(numero, 9, "número");
  chave += CampoDaChave(tipoEmissao, 1, "tipo de emissão");
  chave += CampoDaChave(codigoNumerico, 8, "código numérico");
  // The fields add to 2+4+14+2+3+9+1+8 = 43 digits; the check digit over them, weights 2 to 9,
  // makes the 44th.
  return chave + DigitoModulo11Pesos(chave, 2, 9);
}

// Groups come from the digits only: 44 digits give 11 groups and 10 blanks, and a count not
// divisible by four leaves a short last group.
std::string AgruparChaveAcesso(std::string_view chave) {
  const std::string digitos = KeepDigits(chave);
  std::string r;
  r.reserve(digitos.size() + digitos.size() / 4);
  for (std::size_t i = 0; i < digitos.size(); i += 4) {
    if (i > 0) r += ' ';
    r.append(digitos, i, 4);
  }
  return r;
}

bool ConferirNumeroDI(std::string_view texto) {
  const std::string d = KeepDigits(texto);
  if (d.size() != 11 && d.size() != 12) return false;
  if (d[0] != '2' && d[0] != '4') return false;
  // The year sits in digits 1-2; the check digit is the last one, computed over every digit before
  // it (10 or 11).
  return AnoNaJanela(d, 1, 1) && DigitoConfere(d, d.size() - 1, 2, 9);
}

bool ConferirNumeroDIAno(std::string_view texto) {
  // IsAllDigits runs before AnoNaJanela, whose arithmetic assumes digits.
  return texto.size() == 12 && IsAllDigits(texto) && AnoNaJanela(texto, 0, 1);
}

bool ConferirRegistroExportacao(std::string_view texto) {
  if (texto.empty() || texto == "000000000000") return true;
  if (texto.size() != 12 || !IsAllDigits(texto) || !AnoNaJanela(texto, 0, 1)) return false;
  // Digits 9 to 11 as one number, e.g. "007" gives 7; only "000" fails this test.
  const int sequencia = (texto[9] - '0') * 100 + DoisDigitos(texto, 10);
  return sequencia >= 1;
}

bool ConferirNumeroDrawback(std::string_view texto) {
  std::string d = KeepDigits(texto);
  // An 11-digit number loses its first two digits, leaving 9 whose digits 0-1 hold the year and
  // digit 8 the check digit over digits 0-7.
  if (d.size() == 11) d.erase(0, 2);
  return d.size() == 9 && AnoNaJanela(d, 0, 2) && DigitoConfere(d, 8, 2, 9);
}

bool ConferirNumeroRECOPI(std::string_view texto) {
  const std::string d = KeepDigits(texto);
  // The first check digit (position 18) covers digits 0-17; the second (position 19) covers digits
  // 0-18, the first check digit included.
  return d.size() == 20 && DigitoConfere(d, 18, 1, 18) && DigitoConfere(d, 19, 1, 19);
}

bool ConferirCodigoNVE(std::string_view texto) {
  const auto letra = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // The letter test is ASCII only, so accented letters fail.
  return texto.size() == 6 && letra(texto[0]) && letra(texto[1]) && IsAllDigits(texto.substr(2));
}

bool ContemAssinatura(std::string_view xml) {
  constexpr std::string_view kMarca = "<signature";
  // Visits each '<' with at least ten characters left and lowers only ASCII capitals before
  // comparing, so "<SIGNATURE" and "<signatureValue" match while a prefixed "<ds:Signature" does
  // not.
  for (std::size_t p = xml.find('<'); p != npos && xml.size() - p >= kMarca.size(); p = xml.find('<', p + 1))
    if (std::equal(kMarca.begin(), kMarca.end(), xml.begin() + static_cast<std::ptrdiff_t>(p),
                   [](char m, char c) { return m == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c); }))
      return true;
  return false;
}

std::string ModeloAssinatura(std::string_view referenciaId, bool comCertificado, std::string_view atributos,
                             TSSLDgst digest) {
  using namespace xmldsig;
  // Any other digest falls through to the SHA-1 algorithms in both SignatureMethod and
  // DigestMethod.
  const bool sha256 = digest == dgstSHA256;
  const bool sha512 = digest == dgstSHA512;
  std::string r = "<Signature xmlns=\"" + std::string(kNamespace) + "\"" + std::string(atributos) + ">";
  r += "<SignedInfo>";
  r += ComAlgoritmo("CanonicalizationMethod", kC14N);
  r += ComAlgoritmo("SignatureMethod", sha256 ? kRsaSha256 : sha512 ? kRsaSha512 : kRsaSha1);
  r += "<Reference URI=\"";
  // An empty id leaves URI="", which in XML-DSig refers to the whole document.
  if (!referenciaId.empty()) r += "#" + ConvertXmlEntities(referenciaId, false);
  r += "\"><Transforms>";
  r += ComAlgoritmo("Transform", kEnveloped);
  r += ComAlgoritmo("Transform", kC14N);
  r += "</Transforms>";
  r += ComAlgoritmo("DigestMethod", sha256 ? kSha256 : sha512 ? kSha512 : kSha1);
  r += "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo>";
  if (comCertificado) r += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  r += "</KeyInfo></Signature>";
  return r;
}

std::string LocalizarURIReferencia(std::string_view xml, std::string_view tag, std::string_view atributo) {
  const std::string nome = atributo.empty() ? std::string("Id") : std::string(atributo);
  std::size_t inicio = 0;
  if (!tag.empty()) {
    // A missing tag leaves the search at the text's start instead of failing.
    if (const std::size_t p = xml.find("<" + std::string(tag)); p != npos) inicio = p;
  }
  const std::size_t p = xml.find(nome + "=", inicio);
  if (p == npos) return {};
  // From the name's third character on: for "Id" that is its "=".
  const std::size_t abre = xml.find('"', p + 2);
  if (abre == npos) throw EZetaDFeException("Não encontrei inicio do URI: aspas inicial");
  const std::size_t fecha = xml.find('"', abre + 1);
  if (fecha == npos) throw EZetaDFeException("Não encontrei inicio do URI: aspas final");
  // Text between the two quotes, not entity-decoded; adjacent quotes give an empty string, the
  // same as an absent attribute.
  return std::string(xml.substr(abre + 1, fecha - abre - 1));
}

std::string CodificarHashCSRT(std::string_view csrt, std::string_view chaveAcesso) {
  // The two texts are joined with no separator before hashing.
  return crypto::EncodeBase64(crypto::Digest(crypto::TDigest::Sha1, std::string(csrt) + std::string(chaveAcesso)));
}
