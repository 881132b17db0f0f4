// Document utilities: numeric code and access key, the number checks by year
// window and check digit, the signature template (checked by the XML-DSig
// schema and signed and verified by xmlsec1) and the CSRT hash (checked by the
// openssl tool).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Clock.h"
#include "ComandoTeste.h"
#include "DigitosTeste.h"
#include "Random.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeUtil.h"
#include "pcnAuxiliar.h"

namespace {

// The modulo-11 digit with weights from `primeiro` at the rightmost digit
// up to `ultimo`, starting again, written out here apart from the validator.
char DV(std::string_view digitos, int primeiro, int ultimo) {
  int soma = 0;
  int peso = primeiro;
  // Walks from the rightmost digit; the "i-- > 0" form lets an unsigned index stop at zero without
  // wrapping. The weight climbs from primeiro to ultimo and then restarts. For "12" with weights 2
  // to 9, the sum is 2*2 + 1*3 = 7.
  for (std::size_t i = digitos.size(); i-- > 0;) {
    soma += (digitos[i] - '0') * peso;
    peso = peso == ultimo ? primeiro : peso + 1;
  }
  return Chr(Mod11(soma));
}

// Appends one check digit. The default weights 2 to 9 serve the import and drawback numbers, while
// RECOPI passes 1-18 and 1-19.
std::string ComDV(std::string base, int primeiro = 2, int ultimo = 9) {
  base += DV(base, primeiro, ultimo);
  return base;
}

// Numbers scripted for the program's random generator.
class Sorteio {
 public:
  // Installs a source in Random that records each limit it is asked for and answers with the next
  // scripted number. at() throws std::out_of_range if the code draws more often than scripted. The
  // lambda holds this, so the object must stay where it is while its source is installed.
  explicit Sorteio(std::vector<std::int32_t> numeros) : numeros_(std::move(numeros)) {
    Random::SetSource([this](std::int32_t limite) {
      limites_.push_back(limite);
      return numeros_.at(proximo_++);
    });
  }
  // Puts back the normal source so later tests draw real numbers.
  ~Sorteio() { Random::ResetSource(); }
  const std::vector<std::int32_t>& Limites() const { return limites_; }

 private:
  std::vector<std::int32_t> numeros_;
  std::vector<std::int32_t> limites_;
  std::size_t proximo_ = 0;
};

// Years checked against 2026.
class DocumentoUtil : public ::testing::Test {
 protected:
  // Pins Clock so the year-window checks see the same current year on every run. TearDown restores
  // real time for other tests.
  void SetUp() override { Clock::SetNow(EncodeDateTime(2026, 6, 13, 10, 0, 0, 0)); }
  void TearDown() override { Clock::ResetNow(); }
};

// Its year and month form the four-digit field that follows the state code in every expected key.
const TDateTime kEmissao = EncodeDate(2019, 5, 10);

}  // namespace

// Each expected key is the state code (2 digits), year-month (4), the document stripped of
// punctuation and left-padded with zeros (14), model (2), series (3), number (9), emission type
// (1) and code (8). That makes 43 digits before the check digit. For example, the CPF
// "123.456.789-09" becomes "00012345678909", and an empty document becomes fourteen zeros.
TEST_F(DocumentoUtil, KeyFieldsInOrderWithTheirCheckDigit) {
  struct Caso {
    std::int32_t uf;
    std::string documento;
    std::int32_t serie, numero, tpEmis, cNF, modelo;
    std::string sem_dv;  // the 43 digits, written out field by field
  };
  const Caso casos[] = {
      {35, "11.222.333/0001-81", 1, 123, 1, 12345678, 55,
       "35"
       "1905"
       "11222333000181"
       "55"
       "001"
       "000000123"
       "1"
       "12345678"},
      {35, "123.456.789-09", 920, 1, 1, 123, 55,
       "35"
       "1905"
       "00012345678909"
       "55"
       "920"
       "000000001"
       "1"
       "00000123"},
      {5, "", 0, 999999999, 9, 99999998, 65,
       "05"
       "1905"
       "00000000000000"
       "65"
       "000"
       "999999999"
       "9"
       "99999998"},
      {0, "1", 999, 0, 0, 1, 1,
       "00"
       "1905"
       "00000000000001"
       "01"
       "999"
       "000000000"
       "0"
       "00000001"},
  };
  for (const Caso& c : casos) {
    const std::string chave =
        MontarChaveAcesso(c.uf, c.documento, c.serie, kEmissao, c.numero, c.tpEmis, c.cNF, c.modelo);
    ASSERT_EQ(c.sem_dv.size(), 43u);
    // The check digit is recomputed here with weights 2 to 9, apart from the program's own code.
    EXPECT_EQ(chave, c.sem_dv + DV(c.sem_dv, 2, 9));
  }
  const std::string chave = MontarChaveAcesso(35, "11222333000181", 1, kEmissao, 123, 1, 12345678, 55);
  EXPECT_TRUE(IsValidAccessKey(chave));
  // The 44 digits fall into ten groups of four and a last group of "678" plus the check digit.
  EXPECT_EQ(AgruparChaveAcesso(chave), "3519 0511 2223 3300 0181 5500 1000 0001 2311 2345 678" + chave.substr(43));
}

// The code field starts at offset 35 (2+4+14+2+3+9+1). The first two scripted draws are refused: 5
// equals the note number and 11111111. The third, 42, is written zero-padded. A fresh Sorteio per
// pass gives both -1 and 0 the same script, and each draw asks for a limit of 99999999.
TEST_F(DocumentoUtil, KeyDrawsACodeForMinusOneAndZero) {
  for (const std::int32_t codigo : {-1, 0}) {
    const Sorteio sorteio({5, 11111111, 42});
    const std::string chave = MontarChaveAcesso(35, "11222333000181", 1, kEmissao, 5, 1, codigo, 55);
    EXPECT_EQ(chave.substr(35, 8), "00000042") << codigo;
    EXPECT_EQ(sorteio.Limites(), (std::vector<std::int32_t>{99999999, 99999999, 99999999}));
  }
}

// Before: an oversize field was cut to fit and any code below -1 became
// 00000000, giving a key that looks valid but names another note.
TEST_F(DocumentoUtil, KeyWritesZerosForMinusTwoWithoutDrawing) {
  const Sorteio sorteio({42});
  const std::string chave = MontarChaveAcesso(35, "11222333000181", 1, kEmissao, 5, 1, -2, 55);
  EXPECT_EQ(chave.substr(35, 8), "00000000");
  EXPECT_TRUE(sorteio.Limites().empty());
}

// Each case puts one field out of range: ten-digit number, series 1000 or -1, number -5, state 100
// or -3, emission type 10, code 100000000, -3 or INT32_MIN, model 100, and a 15-digit document.
TEST_F(DocumentoUtil, KeyRefusesValuesThatDoNotFit) {
  struct Caso {
    std::int32_t uf;
    std::string documento;
    std::int32_t serie, numero, tpEmis, cNF, modelo;
  };
  const Caso casos[] = {
      {35, "11222333000181", 1, 1234567890, 1, 1, 55},  // ten-digit number
      {35, "11222333000181", 1000, 1, 1, 1, 55},       {35, "11222333000181", -1, 1, 1, 1, 55},
      {35, "11222333000181", 1, -5, 1, 1, 55},         {100, "11222333000181", 1, 1, 1, 1, 55},
      {-3, "11222333000181", 1, 1, 1, 1, 55},          {35, "11222333000181", 1, 1, 10, 1, 55},
      {35, "11222333000181", 1, 1, 1, 100000000, 55},  {35, "11222333000181", 1, 1, 1, -3, 55},
      {35, "11222333000181", 1, 1, 1, INT32_MIN, 55},  {35, "11222333000181", 1, 1, 1, 1, 100},
      {35, "112223330001810", 1, 1, 1, 1, 55},  // 15 digits
  };
  for (const Caso& c : casos)
    EXPECT_THROW(MontarChaveAcesso(c.uf, c.documento, c.serie, kEmissao, c.numero, c.tpEmis, c.cNF, c.modelo),
                 EZetaDFeException)
        << c.serie << " " << c.numero << " " << c.cNF;
}

TEST_F(DocumentoUtil, DrawnCodeIsNeverTheNoteNumberNorWeak) {
  {
    // 5 (the note number), 11111111, 1234567 and 0 are all refused before 42 is taken.
    const Sorteio sorteio({5, 11111111, 1234567, 0, 42});
    EXPECT_EQ(SortearCodigoNumerico(5), 42);
  }
  // Seeding twice with the same value must repeat the first draw. The loop then checks 2000 draws
  // against the range and CodigoNumericoPermitido.
  Random::Seed(2024);
  const std::int32_t primeiro = SortearCodigoNumerico(1);
  Random::Seed(2024);
  EXPECT_EQ(SortearCodigoNumerico(1), primeiro);
  for (int i = 0; i < 2000; ++i) {
    const std::int32_t codigo = SortearCodigoNumerico(7);
    EXPECT_GE(codigo, 0);
    EXPECT_LE(codigo, 99999998);
    EXPECT_TRUE(CodigoNumericoPermitido(codigo, 7));
  }
}

TEST_F(DocumentoUtil, GroupingByFours) {
  // Non-digits are dropped before grouping, so text with no digits gives "". Thirty-six digits
  // make nine groups joined by eight spaces.
  EXPECT_EQ(AgruparChaveAcesso("123456789"), "1234 5678 9");
  EXPECT_EQ(AgruparChaveAcesso(" 12.34-5678 "), "1234 5678");
  EXPECT_EQ(AgruparChaveAcesso("abc"), "");
  EXPECT_EQ(AgruparChaveAcesso(""), "");
  EXPECT_EQ(AgruparChaveAcesso(std::string(36, '7')).size(), 36u + 8u);
}

TEST_F(DocumentoUtil, ImportDeclarationNumbers) {
  struct Caso {
    std::string numero;
    bool valido;
  };
  // With the clock pinned, second and third digits 25 and 26 pass while 24 and 28 fail, and a
  // leading 3 fails even with 26. A slash is ignored, and one altered digit, a shorter number or a
  // longer one fails.
  const Caso casos[] = {
      {ComDV("2251234567"), true},
      {ComDV("42712345678"), true},
      {ComDV("2261234567").insert(3, "/"), true},
      {ComDV("2241234567"), false},
      {ComDV("2281234567"), false},
      {ComDV("3261234567"), false},
      {Corrompido(ComDV("2261234567"), 10), false},
      {ComDV("226123456"), false},
      {ComDV("4261234567890"), false},
  };
  for (const Caso& c : casos) EXPECT_EQ(ConferirNumeroDI(c.numero), c.valido) << c.numero;

  // The year-only check accepts a leading 25 to 27 and refuses 24 and 28. It takes exactly twelve
  // digits with no letter or dot.
  for (const auto& [numero, valido] : std::vector<std::pair<std::string, bool>>{{"250000000000", true},
                                                                                {"270000000009", true},
                                                                                {"240000000000", false},
                                                                                {"280000000000", false},
                                                                                {"25000000000", false},
                                                                                {"25000000000a", false},
                                                                                {"25.000000000", false}})
    EXPECT_EQ(ConferirNumeroDIAno(numero), valido) << numero;
}

TEST_F(DocumentoUtil, ExportDrawbackRecopiAndNve) {
  // Empty text and all zeros pass. The leading year must be 25 or 26, and "260000000000" fails
  // while "260000000001" passes. Eleven digits or a letter fail.
  const std::vector<std::pair<std::string, bool>> exportacao = {
      {"", true},
      {"000000000000", true},
      {"260000000001", true},
      {"250000000999", true},
      {"260000000000", false},
      {"240000000001", false},
      {"26000000001", false},
      {"2600000000x1", false},
  };
  for (const auto& [n, v] : exportacao) EXPECT_EQ(ConferirRegistroExportacao(n), v) << n;

  // The year window here is wider: leading 24 and 28 pass, while 23 and 29 fail. A "99" prefix in
  // front of a valid number is accepted.
  const std::vector<std::pair<std::string, bool>> drawback = {
      {ComDV("24123456"), true},
      {ComDV("28123456"), true},
      {ComDV("23123456"), false},
      {ComDV("29123456"), false},
      {"99" + ComDV("26123456"), true},
      {ComDV("2612345"), false},
      {Corrompido(ComDV("26123456"), 8), false},
  };
  for (const auto& [n, v] : drawback) EXPECT_EQ(ConferirNumeroDrawback(n), v) << n;

  std::mt19937 rng(13);
  const std::string base = DigitosAleatorios(rng, 18);
  // Twenty digits: the first check digit weighs the 18 base digits 1 to 18, and the second weighs
  // those 19 digits 1 to 19. Indexes 18 and 19 are where the two check digits sit, and dropping
  // the first character shifts everything.
  const std::string recopi = ComDV(ComDV(base, 1, 18), 1, 19);
  EXPECT_TRUE(ConferirNumeroRECOPI(recopi));
  EXPECT_TRUE(ConferirNumeroRECOPI(recopi.substr(0, 10) + "." + recopi.substr(10)));
  EXPECT_FALSE(ConferirNumeroRECOPI(Corrompido(recopi, 18)));
  EXPECT_FALSE(ConferirNumeroRECOPI(Corrompido(recopi, 19)));
  EXPECT_FALSE(ConferirNumeroRECOPI(recopi.substr(1)));

  // Two letters in either case, then four digits, exactly six characters.
  for (const auto& [n, v] : std::vector<std::pair<std::string, bool>>{{"ab1234", true},
                                                                      {"AZ0000", true},
                                                                      {"ab123", false},
                                                                      {"a12345", false},
                                                                      {"ab12345", false},
                                                                      {"1b1234", false},
                                                                      {"ab123x", false},
                                                                      {"", false}})
    EXPECT_EQ(ConferirCodigoNVE(n), v) << n;
}

TEST_F(DocumentoUtil, SignaturePresence) {
  // The cases show a case-insensitive search for an opening tag named Signature or SignatureValue.
  // A namespace prefix ("ds:") or a bare word without "<" does not count.
  EXPECT_TRUE(ContemAssinatura("<NFe><Signature xmlns=\"x\"/></NFe>"));
  EXPECT_TRUE(ContemAssinatura("<SIGNATURE>"));
  EXPECT_TRUE(XmlEstaAssinado("<signatureValue>"));
  EXPECT_FALSE(ContemAssinatura("<ds:Signature>"));
  EXPECT_FALSE(ContemAssinatura("signature"));
}

TEST_F(DocumentoUtil, SignatureTemplateText) {
  // Written from the layout of the XML-DSig enveloped signature.
  const std::string esperado =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S1\"><SignedInfo>"
      "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
      "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
      "<Reference URI=\"#NFe35\"><Transforms>"
      "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
      "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" /></Transforms>"
      "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" /><DigestValue></DigestValue>"
      "</Reference></SignedInfo><SignatureValue></SignatureValue>"
      "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";
  // The MD5 call yields exactly the SHA-1 text, so an MD5 request gets the SHA-1 algorithm URIs.
  EXPECT_EQ(ModeloAssinatura("NFe35", true, " Id=\"S1\"", dgstSHA1), esperado);
  EXPECT_EQ(MontarModeloAssinatura("NFe35", true, " Id=\"S1\"", dgstMD5), esperado);

  // With no URI and the certificate flag false, Reference has an empty URI and KeyInfo is left
  // empty. SHA-256 and SHA-512 switch to the xmldsig-more and xmlenc algorithm URIs.
  const std::string vazio = ModeloAssinatura("", false, "", dgstSHA256);
  EXPECT_NE(vazio.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(vazio.find("<KeyInfo></KeyInfo></Signature>"), std::string::npos);
  EXPECT_NE(vazio.find("xmldsig-more#rsa-sha256\" />"), std::string::npos);
  EXPECT_NE(vazio.find("xmlenc#sha256\" />"), std::string::npos);
  const std::string sha512 = ModeloAssinatura("x", false, "", dgstSHA512);
  EXPECT_NE(sha512.find("xmldsig-more#rsa-sha512\" />"), std::string::npos);
  EXPECT_NE(sha512.find("xmlenc#sha512\" />"), std::string::npos);
  // An id cannot end the attribute early.
  EXPECT_EQ(ProblemaDeFormacao(ModeloAssinatura("a\"b<", false, "", dgstSHA1)), "");
}

TEST_F(DocumentoUtil, SignatureTemplateIsValidAndSignable) {
  TempDir pasta("assinatura");
  const std::string chave = pasta.File("k.pem"), cert = pasta.File("c.pem");
  // A throwaway self-signed RSA key and certificate, valid for one day, are made in the temporary
  // folder for xmlsec1 to sign and verify with.
  ASSERT_EQ(Executar("openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + chave + "' -out '" + cert +
                     "' -subj /CN=teste -days 1 2>&1")
                .status,
            0);
  for (const TSSLDgst digest : {dgstSHA1, dgstSHA256, dgstSHA512, dgstMD5}) {
    const std::string modelo = ModeloAssinatura("NFe35", true, "", digest);
    // The layout's schema of the signature admits SHA-1 only.
    if (digest != dgstSHA256 && digest != dgstSHA512) {
      const ResultadoXmllint esquema =
          Xmllint("--noout --schema '" + std::string(FISCORA_TEST_DATA) + "/xmldsig-core-schema_v1.01.xsd'", modelo);
      EXPECT_EQ(esquema.status, 0) << esquema.saida;
    }

    const std::string doc = pasta.File("d.xml"), assinado = pasta.File("s.xml");
    {
      // The inner scope closes the stream, so the file is fully written before xmlsec1 reads it.
      std::ofstream out(doc, std::ios::binary);
      out << "<NFe><infNFe Id=\"NFe35\" versao=\"4.00\"><a>1</a></infNFe>" << modelo << "</NFe>";
    }
    // --id-attr:Id infNFe lets the "#NFe35" reference resolve to the infNFe element, which the
    // template follows inside NFe.
    const ResultadoComando assina = Executar("xmlsec1 --sign --privkey-pem '" + chave + "," + cert +
                                             "' --id-attr:Id infNFe --output '" + assinado + "' '" + doc + "' 2>&1");
    ASSERT_EQ(assina.status, 0) << assina.saida;
    const ResultadoComando confere =
        Executar("xmlsec1 --verify --trusted-pem '" + cert + "' --id-attr:Id infNFe '" + assinado + "' 2>&1");
    EXPECT_EQ(confere.status, 0) << digest << confere.saida;
  }
}

// By default the Id of infNFe is found. When the named element is absent, the value still comes
// from the named attribute elsewhere in the text, and text with no such attribute gives "". An
// unquoted value and an unclosed quote throw different messages. FAIL() after the call marks the
// case where nothing is thrown.
TEST_F(DocumentoUtil, ReferenceIdOfTheSignedElement) {
  const std::string xml = "<NFe versao=\"x\"><infNFe versao=\"4.00\" Id=\"NFe35\"><evento Id=\"ID1\" URI=\"u\"/>";
  EXPECT_EQ(LocalizarURIReferencia(xml, "infNFe", ""), "NFe35");
  EXPECT_EQ(LocalizarURIReferencia(xml), "NFe35");
  EXPECT_EQ(ExtrairURIAssinatura(xml, "evento", "Id"), "ID1");
  EXPECT_EQ(LocalizarURIReferencia(xml, "ausente", "URI"), "u");
  EXPECT_EQ(LocalizarURIReferencia("<a b=\"1\"/>"), "");
  try {
    LocalizarURIReferencia("<a Id=x>");
    FAIL();
  } catch (const EZetaDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas inicial");
  }
  try {
    LocalizarURIReferencia("<a Id=\"x>");
    FAIL();
  } catch (const EZetaDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas final");
  }
}

TEST_F(DocumentoUtil, CsrtHashAsTheOpensslToolComputesIt) {
  const std::string csrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  const std::string chave = MontarChaveAcesso(41, "11222333000181", 1, kEmissao, 22, 1, 30127391, 55);
  // The values reach the shell through environment variables, so no quoting is needed in the
  // command; both stay set in the process afterwards.
  setenv("CSRT", csrt.c_str(), 1);
  setenv("KEY", chave.c_str(), 1);
  ResultadoComando r = Executar("printf %s \"$CSRT$KEY\" | openssl dgst -sha1 -binary | base64");
  ASSERT_EQ(r.status, 0);
  // base64 ends its output with a newline, which is cut before comparing. Twenty SHA-1 bytes give
  // 28 base64 characters.
  if (!r.saida.empty() && r.saida.back() == '\n') r.saida.pop_back();
  EXPECT_EQ(r.saida.size(), 28u);
  EXPECT_EQ(CodificarHashCSRT(csrt, chave), r.saida);
  EXPECT_EQ(CodificarHashCSRT("", ""), "2jmj7l5rSw0yVb/vlWAYkK/YBwk=");  // SHA-1 of nothing
}
