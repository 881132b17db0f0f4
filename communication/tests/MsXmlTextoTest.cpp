// The signing base's text operations kept from the COM signers: the template
// put in place, and the signed text tidied.

#include <gtest/gtest.h>

#include "ExcecaoTeste.h"
#include "NotaTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

namespace {

// A signature as the COM signer left it, KeyInfo written by the caller.
std::string Assinado(const std::string& keyInfo) {
  // The text holds a CR LF after SignedInfo, and a space and a newline inside SignatureValue. The
  // expected output below shows both tidied: the line break is dropped and "AB C\nD=" is joined to
  // "ABCD=".
  return "<a><Signature><SignedInfo/>\r\n<SignatureValue>AB C\nD=</SignatureValue>" + keyInfo + "</Signature></a>";
}

TEST(AjustarXMLAssinado, CertificadoDaCadeia) {
  const std::string cadeia =
      "<KeyInfo><X509Data><X509Certificate>UM</X509Certificate><X509Certificate>DOIS</X509Certificate>"
      "<X509Certificate>TRES</X509Certificate></X509Data></KeyInfo>";
  struct Caso {
    std::string keyInfo, certificado, esperado;
  };
  const Caso casos[] = {
      // Without a certificate the last of the chain stays.
      {cadeia, "", "<KeyInfo><X509Data><X509Certificate>TRES</X509Certificate></X509Data></KeyInfo>"},
      // With one, exactly it.
      {cadeia, "NOVO", "<KeyInfo><X509Data><X509Certificate>NOVO</X509Certificate></X509Data></KeyInfo>"},
      // A KeyInfo without X509Data gets one.
      {"<KeyInfo><KeyValue>x</KeyValue></KeyInfo>", "NOVO",
       "<KeyInfo><X509Data><X509Certificate>NOVO</X509Certificate></X509Data></KeyInfo>"},
  };
  for (const Caso& c : casos) {
    // Every case expects the same tidied prefix, and only the KeyInfo part differs; the streamed
    // inputs name the case that failed.
    EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado(Assinado(c.keyInfo), c.certificado),
              "<a><Signature><SignedInfo/><SignatureValue>ABCD=</SignatureValue>" + c.esperado + "</Signature></a>")
        << c.keyInfo << " / " << c.certificado;
  }
}

TEST(AjustarXMLAssinado, DeclaracaoEQuebras) {
  // The ISO-8859-1 declaration and its CR LF are dropped entirely. The UTF-8 declaration stays and
  // only its newline goes, and spaces inside element text are kept.
  EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<a>1</a>", ""),
            "<a>1</a>");
  EXPECT_EQ(TDFeSSLXmlSignClass::AjustarXMLAssinado("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a> 1 </a>", ""),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a> 1 </a>");
}

TEST(IncluirModeloAssinatura, AntesDoFimDoElemento) {
  TDFeSSL ssl;
  const std::string nota = NotaTeste(1);
  const std::string com = ssl.SSLXmlSignClass().IncluirModeloAssinatura(nota, true, "NFe", "", "");
  // The position of the Signature start tag splits the result: everything before it must equal the
  // note up to its last "</NFe>". So the template goes in just before the element's closing tag.
  const std::size_t assinatura = com.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">");
  ASSERT_NE(assinatura, std::string::npos);
  EXPECT_EQ(com.substr(0, assinatura), nota.substr(0, nota.rfind("</NFe>")));
  EXPECT_EQ(com.substr(com.rfind("</Signature>")), "</Signature></NFe>");
  // The Reference URI is "#", then the element name, then the test key.
  EXPECT_NE(com.find(std::string("URI=\"#NFe") + kChaveTeste + "\""), std::string::npos);
  // With true the template carries an empty X509Certificate; with false, as the next check shows,
  // no "X509" text appears at all.
  EXPECT_NE(com.find("<X509Certificate></X509Certificate>"), std::string::npos);
  EXPECT_EQ(ssl.SSLXmlSignClass().IncluirModeloAssinatura(nota, false, "NFe", "", "").find("X509"), std::string::npos);
  // Naming an element the note lacks raises EZetaDFeException, and the message quotes the closing
  // tag that was searched for.
  EXPECT_EQ(MensagemDe<EZetaDFeException>(
                [&] { ssl.SSLXmlSignClass().IncluirModeloAssinatura(nota, false, "evento", "", ""); }),
            "Não encontrei final do elemento: </evento>");
}

}  // namespace
