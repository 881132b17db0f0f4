/*
 * Tests TSignature, which writes an XML-DSig Signature element through its Gerador and returns
 * from MontarAssinatura whether every value passed its checks; failures go to the generator's
 * alert list. The set values (URI, digest, signature, certificate) must be given before
 * MontarAssinatura, and each call rewrites the whole text. One test feeds a certificate made on
 * the spot by the openssl command and validates the output with xmllint against the xmldsig
 * schema. Others cover an oversized digest, indentation with escaping, and Assign.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "XmlTeste.h"
#include "pcnSignature.h"

namespace {

// The exact unindented text expected when only the URI is set: fixed algorithm URIs and empty
// DigestValue, SignatureValue and X509Certificate elements.
const std::string kEsqueleto =
    R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>)"
    R"(<CanonicalizationMethod Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/>)"
    R"(<SignatureMethod Algorithm="http://www.w3.org/2000/09/xmldsig#rsa-sha1"/>)"
    R"(<Reference URI="#NFe35190511222333000181550010000000121000000127"><Transforms>)"
    R"(<Transform Algorithm="http://www.w3.org/2000/09/xmldsig#enveloped-signature"/>)"
    R"(<Transform Algorithm="http://www.w3.org/TR/2001/REC-xml-c14n-20010315"/></Transforms>)"
    R"(<DigestMethod Algorithm="http://www.w3.org/2000/09/xmldsig#sha1"/><DigestValue></DigestValue></Reference>)"
    R"(</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate></X509Certificate>)"
    R"(</X509Data></KeyInfo></Signature>)";

const std::string kURI = "#NFe35190511222333000181550010000000121000000127";

// The Base64 of a throw-away certificate shaped like a business's A1 one
// (RSA 2048, CNPJ in the subject's alternative name, policies, CRL and AIA).
std::string CertificadoBase64() {
  TempDir pasta("certificado");
  const std::string pem = pasta.File("c.pem");
  // A self-signed certificate valid for 30 days with an unencrypted key; openssl's own output is
  // discarded.
  const std::string comando = "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -keyout '" + pasta.File("k.pem") +
                              "' -out '" + pem +
                              "' -subj '/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:11222333000181'"
                              " -addext 'subjectAltName=otherName:2.16.76.1.3.3;UTF8:11222333000181'"
                              " -addext 'certificatePolicies=2.16.76.1.2.1.1'"
                              " -addext 'crlDistributionPoints=URI:http://lcr.teste.invalid/ac-teste.crl'"
                              " -addext 'authorityInfoAccess=caIssuers;URI:http://cadeia.teste.invalid/ac-teste.p7b'"
                              " -addext 'keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment'"
                              " -addext 'extendedKeyUsage=clientAuth,emailProtection' >/dev/null 2>&1";
  // If openssl is absent or fails, the empty result makes the size assertion in the caller fail
  // instead of the test crashing.
  if (std::system(comando.c_str()) != 0) return {};
  std::string base64;
  bool dentro = false;
  std::istringstream linhas(ReadFile(pem));
  for (std::string linha; std::getline(linhas, linha);) {
    // Each PEM armour line starting with "-----" flips the flag, so only the lines between BEGIN
    // and END are kept, joined without newlines into one Base64 string.
    if (linha.starts_with("-----")) {
      dentro = !dentro;
      continue;
    }
    if (dentro) base64 += linha;
  }
  return base64;
}

}  // namespace

TEST(Signature, UnsignedSkeletonHasEmptyValues) {
  TSignature s;
  s.SetURI(kURI);
  EXPECT_TRUE(s.MontarAssinatura());
  EXPECT_EQ(s.Gerador().ArquivoFormatoXML(), kEsqueleto);
  // Written again, the text is replaced, not appended.
  EXPECT_TRUE(s.MontarAssinatura());
  EXPECT_EQ(s.Gerador().ArquivoFormatoXML(), kEsqueleto);
  // After a build, no tag path is left open in the generator.
  EXPECT_EQ(s.Gerador().CaminhoTags(), "");
}

TEST(Signature, RealCertificatePassesAndTheSkeletonValidates) {
  const std::string certificado = CertificadoBase64();
  ASSERT_GT(certificado.size(), 1500u);  // what a real certificate looks like
  TSignature s;
  s.SetURI(kURI);
  s.SetDigestValue("uM3MQvCk0PvN0HP7uRPR0Dz0G+8=");
  // 344 characters, a multiple of four ending in padding, so the value is well-formed Base64.
  s.SetSignatureValue(std::string(340, 'A') + "AAA=");
  s.SetX509Certificate(certificado);
  // gtest evaluates the streamed message only when the check fails, which is when the alert list
  // is expected to hold the reason.
  EXPECT_TRUE(s.MontarAssinatura()) << s.Gerador().ListaDeAlertas().front();
  const std::string& xml = s.Gerador().ArquivoFormatoXML();
  EXPECT_NE(xml.find("<X509Certificate>" + certificado + "</X509Certificate>"), std::string::npos);
  // A zero exit status from xmllint means the text conforms to the schema file kept in the test
  // data folder.
  const ResultadoXmllint r =
      Xmllint("--noout --schema '" + std::string(FISCORA_TEST_DATA) + "/xmldsig-core-schema_v1.01.xsd'", xml);
  EXPECT_EQ(r.status, 0) << r.saida;
}

TEST(Signature, TooLongValueIsWrittenWholeAndReported) {
  TSignature s;
  s.SetURI(kURI);
  const std::string longo(1000, 'A');
  s.SetDigestValue(longo);
  EXPECT_FALSE(s.MontarAssinatura());
  // Even a value over the limit is written in full; the limit only raises an alert.
  EXPECT_NE(s.Gerador().ArquivoFormatoXML().find("<DigestValue>" + longo + "</DigestValue>"), std::string::npos);
  const std::string caminho = R"(<Signature xmlns="http://www.w3.org/2000/09/xmldsig#"><SignedInfo>)"
                              R"(<Reference URI="#NFe35190511222333000181550010000000121000000127">)";
  // The alert names the open element path at the point of the check as "TAG:" followed by those
  // opening tags, then the field and the offending value.
  EXPECT_EQ(s.Gerador().ListaDeAlertas(),
            std::vector<std::string>{"TAG:" + caminho +
                                     " ID:XS17/DigestValue(Digest Value) - Tamanho maior que o máximo permitido [" +
                                     longo + "]."});
  // The result speaks of the values of the call, not of an earlier one.
  s.SetDigestValue("uM3MQvCk0PvN0HP7uRPR0Dz0G+8=");
  // Alerts from the previous build are cleared, so a corrected value makes the next call succeed.
  EXPECT_TRUE(s.MontarAssinatura());
}

TEST(Signature, IndentedLikeTheCallerAsks) {
  TSignature s;
  // The ampersand checks escaping: it is written as "&amp;" and reads back as "#a&b" through
  // XPath.
  s.SetURI("#a&b");
  s.Gerador().Opcoes().IdentarXML = true;
  EXPECT_TRUE(s.MontarAssinatura());
  // Three spaces per nesting level, with CRLF after every element including the last.
  EXPECT_EQ(s.Gerador().ArquivoFormatoXML(),
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n"
            "   <SignedInfo>\r\n"
            "      <CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
            "      <SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>\r\n"
            "      <Reference URI=\"#a&amp;b\">\r\n"
            "         <Transforms>\r\n"
            "            <Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>\r\n"
            "            <Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
            "         </Transforms>\r\n"
            "         <DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>\r\n"
            "            <DigestValue></DigestValue>\r\n"
            "      </Reference>\r\n"
            "   </SignedInfo>\r\n"
            "   <SignatureValue></SignatureValue>\r\n"
            "   <KeyInfo>\r\n"
            "      <X509Data>\r\n"
            "         <X509Certificate></X509Certificate>\r\n"
            "      </X509Data>\r\n"
            "   </KeyInfo>\r\n"
            "</Signature>\r\n");
  EXPECT_EQ(ProblemaDeFormacao(s.Gerador().ArquivoFormatoXML()), "");
  EXPECT_EQ(TextoXPath(s.Gerador().ArquivoFormatoXML(), "//*[local-name()=\"Reference\"]/@URI"), "#a&b");
  // The indentation level returns to zero once the build finishes.
  EXPECT_EQ(s.Gerador().Opcoes().NivelIdentacao, 0);
}

TEST(Signature, AssignCopiesTheValuesOnly) {
  TSignature a;
  a.SetURI("#NFe1");
  a.SetDigestValue("d");
  a.SetSignatureValue("s");
  a.SetX509Certificate("c");
  a.Gerador().Opcoes().IdentarXML = true;
  TSignature b;
  b.Assign(a);
  EXPECT_EQ(b.URI(), "#NFe1");
  EXPECT_EQ(b.DigestValue(), "d");
  EXPECT_EQ(b.SignatureValue(), "s");
  EXPECT_EQ(b.X509Certificate(), "c");
  // Only the four values are copied; the generator options of the source, such as IdentarXML, stay
  // behind.
  EXPECT_FALSE(b.Gerador().Opcoes().IdentarXML);
}
