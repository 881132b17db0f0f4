// The facade's settings, strategy selection and the operations it does itself.

#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "CertificadosTeste.h"
#include "Clock.h"
#include "Digest.h"
#include "ExcecaoTeste.h"
#include "NotaTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeHttpCurl.h"
#include "ZetaDFeHttpWinHttp.h"
#include "ZetaDFeOpenSSL.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeXsLibXml2.h"
#include "ZetaDFeXsMsXml.h"
#include "ZetaWinReqResp.h"

namespace {

// The dynamic type of a strategy the facade holds.
const std::type_info& Tipo(const auto& estrategia) { return typeid(estrategia); }

// Each test starts from a facade with no strategy chosen.
class SSL : public ::testing::Test {
 protected:
  // Reads the company certificate through OpenSSL. Tests that need a read certificate call this
  // first.
  void CarregarEmpresa() {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
    ssl_.SetSenha(kSenhaCertificadosTeste);
    ssl_.LerCertificado();
  }
  TDFeSSL ssl_;
};

// These are the defaults of a new facade, before any setter runs.
TEST_F(SSL, PadroesEBases) {
  EXPECT_EQ(ssl_.SSLCryptLib(), cryNone);
  EXPECT_EQ(ssl_.SSLHttpLib(), httpNone);
  EXPECT_EQ(ssl_.SSLXmlSignLib(), xsNone);
  EXPECT_EQ(ssl_.SSLType(), LT_all);
  EXPECT_EQ(ssl_.SSLDgst(), dgstSHA1);
  EXPECT_EQ(ssl_.StoreLocation(), slCurrentUser);
  EXPECT_EQ(ssl_.StoreName(), "My");
  EXPECT_EQ(ssl_.TimeOut(), 5000);
  EXPECT_FALSE(ssl_.TimeOutPorThread());
  EXPECT_TRUE(ssl_.UseCertificateHTTP());
  EXPECT_EQ(ssl_.Senha(), "");

  // The stream exists only so the refused hash calls have something to receive.
  std::istringstream texto("abc");
  const struct {
    std::function<void()> acao;
    const char* mensagem;
  } recusas[] = {
      {[&] { ssl_.SSLCryptClass().CalcHash(texto, dgstSHA1, false); },
       "\"CalcHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl_.SSLCryptClass().ValidarHash(texto, dgstSHA1, "x", false); },
       "\"ValidarHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl_.SSLCryptClass().SelecionarCertificado(); },
       "\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl_.LerCertificadosStore(); }, "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl_.CarregarCertificadoPublico("QUJD"); },
       "\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl_.SSLHttpClass().ConfigurarHTTP("u", "", ""); },
       "Método \"ConfigurarHTTP\" não implementado em: TDFeSSLHttpClass"},
      {[&] { ssl_.Enviar("<a/>", "https://x", ""); }, "Método \"Enviar\" não implementado em: TDFeSSLHttpClass"},
      {[&] { ssl_.Assinar("<a/>", "", ""); }, "TDFeSSLXmlSignClass.Assinar, não implementado"},
      {[&] {
         std::string msg;
         ssl_.ValidarAssinatura("<a/>", msg, "");
       },
       "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"},
  };
  // With no strategy chosen, the base classes refuse each operation, naming the operation and the
  // class in the message.
  for (const auto& recusa : recusas) EXPECT_EQ(MensagemDe<EZetaDFeException>(recusa.acao), recusa.mensagem);
  // The base strategy never reads a certificate: Enviar's load only sets the flag.
  EXPECT_TRUE(ssl_.CertificadoLido());
}

TEST_F(SSL, EscolhaDasEstrategias) {
  ssl_.SetSSLCryptLib(cryOpenSSL);
  EXPECT_NE(dynamic_cast<TDFeOpenSSL*>(&ssl_.SSLCryptClass()), nullptr);
  ssl_.SetSSLXmlSignLib(xsLibXml2);
  TDFeSSLXmlSignClass* assinador = &ssl_.SSLXmlSignClass();
  EXPECT_NE(dynamic_cast<TDFeSSLXmlSignLibXml2*>(assinador), nullptr);
  // Setting the value already in use does not rebuild the signer.
  ssl_.SetSSLXmlSignLib(xsLibXml2);  // same value: the same object stays
  EXPECT_EQ(&ssl_.SSLXmlSignClass(), assinador);

  // A strategy left out of this build is refused and nothing changes.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] {
              ssl_.SetSSLXmlSignLib(xsXmlSec);
            }).rfind("Suporte a \"xsXmlSec\" foi desativado por compilação", 0),
            0u);
  EXPECT_EQ(ssl_.SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(&ssl_.SSLXmlSignClass(), assinador);
  ssl_.SetSSLXmlSignLib(xsMsXml);
  EXPECT_EQ(Tipo(ssl_.SSLXmlSignClass()), typeid(TDFeSSLXmlSignMsXml));
  ssl_.SetSSLXmlSignLib(xsMsXmlCapicom);
  EXPECT_EQ(Tipo(ssl_.SSLXmlSignClass()), typeid(TDFeSSLXmlSignMsXmlCapicom));
  EXPECT_EQ(ssl_.SSLCryptLib(), cryOpenSSL);
  // Each HTTP strategy is its own transport; WinINet and WinHTTP share one with its own client.
  ssl_.SetSSLHttpLib(httpWinINet);
  // The WinINet choice is built as TDFeHttpWinHttp. Only its client type tells it apart from
  // WinHTTP.
  auto* winInet = dynamic_cast<TDFeHttpWinHttp*>(&ssl_.SSLHttpClass());
  ASSERT_NE(winInet, nullptr);
  EXPECT_EQ(Tipo(winInet->Cliente()), typeid(TZetaWinINetReqResp));
  ssl_.SetSSLHttpLib(httpWinHttp);
  auto* winHttp = dynamic_cast<TDFeHttpWinHttp*>(&ssl_.SSLHttpClass());
  ASSERT_NE(winHttp, nullptr);
  EXPECT_EQ(Tipo(winHttp->Cliente()), typeid(TZetaWinHTTPReqResp));
  ssl_.SetSSLHttpLib(httpIndy);
  EXPECT_EQ(Tipo(ssl_.SSLHttpClass()), typeid(TDFeHttpIndy));
  ssl_.SetSSLHttpLib(httpOpenSSL);
  EXPECT_EQ(Tipo(ssl_.SSLHttpClass()), typeid(TDFeHttpCurl));

  // Limpar returns the crypto strategy to cryNone and drops the OpenSSL object.
  ssl_.Limpar();
  EXPECT_EQ(ssl_.SSLCryptLib(), cryNone);
  EXPECT_EQ(dynamic_cast<TDFeOpenSSL*>(&ssl_.SSLCryptClass()), nullptr);
}

TEST_F(SSL, OrigensDoCertificadoSeExcluem) {
  CarregarEmpresa();
  ASSERT_TRUE(ssl_.CertificadoLido());
  // The serial is stored without spaces and in upper case, so " c0 ff ee 01 02 " becomes
  // "C0FFEE0102". Setting it clears both PFX sources and the read certificate.
  ssl_.SetNumeroSerie(" c0 ff ee 01 02 ");
  EXPECT_EQ(ssl_.NumeroSerie(), "C0FFEE0102");
  EXPECT_EQ(ssl_.ArquivoPFX(), "");
  EXPECT_EQ(ssl_.DadosPFX(), "");
  EXPECT_FALSE(ssl_.CertificadoLido());

  // Each certificate source clears the others. PFX bytes clear the serial.
  ssl_.SetDadosPFX("bytes");
  EXPECT_EQ(ssl_.NumeroSerie(), "");
  // A file path clears the PFX bytes.
  ssl_.SetArquivoPFX("arquivo.pfx");
  EXPECT_EQ(ssl_.DadosPFX(), "");
  EXPECT_EQ(ssl_.ArquivoPFX(), "arquivo.pfx");
}

TEST_F(SSL, SenhaMascaradaNaMemoria) {
  // The clock is fixed only while the password is set and is reset before the password is read
  // back. The same text must still come back.
  Clock::SetNow(EncodeDateTime(2024, 5, 10, 13, 45, 7, 89));
  ssl_.SetSenha(kSenhaCertificadosTeste);
  Clock::ResetNow();
  EXPECT_EQ(ssl_.Senha(), kSenhaCertificadosTeste);

  CarregarEmpresa();
  ssl_.SetSenha(kSenhaCertificadosTeste);  // the same password keeps the certificate
  EXPECT_TRUE(ssl_.CertificadoLido());
  // A different password drops the certificate that was read, so the next use reads it again.
  ssl_.SetSenha("outra senha");
  EXPECT_FALSE(ssl_.CertificadoLido());
  EXPECT_EQ(ssl_.Senha(), "outra senha");
  // A wrong password's message never repeats it.
  const std::string erro = MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); });
  EXPECT_EQ(erro, "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada");
}

TEST_F(SSL, AntesDeAssinarEDeclaracao) {
  CarregarEmpresa();
  ssl_.SetSSLXmlSignLib(xsLibXml2);
  int chamadas = 0;
  // The hook receives the text by reference, plus the document and signed-element names, on every
  // Assinar call.
  ssl_.SetAntesDeAssinar([&](std::string& xml, const std::string& doc, const std::string& inf, const std::string&,
                             const std::string&, const std::string&) {
    ++chamadas;
    EXPECT_EQ(doc, "NFe");
    EXPECT_EQ(inf, "infNFe");
    // For the note numbered 999 the hook replaces the text, and Assinar must return that
    // replacement unchanged.
    if (xml.find("<nNF>999</nNF>") != std::string::npos) xml = "pronto";
  });
  const std::string declaracao = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  const std::string assinado = ssl_.Assinar(declaracao + NotaTeste(1), "NFe", "infNFe");
  // The XML declaration stays at the very start of the signed text.
  EXPECT_EQ(assinado.rfind(declaracao, 0), 0u);
  EXPECT_NE(assinado.find("<SignatureValue>"), std::string::npos);

  std::string outra = NotaTeste(1);
  // Replaces the 8 characters "<nNF>123" with "<nNF>999", so only the hook's test matches this
  // note.
  outra.replace(outra.find("<nNF>123"), 8, "<nNF>999");
  EXPECT_EQ(ssl_.Assinar(declaracao + outra, "NFe", "infNFe"), "pronto");
  EXPECT_EQ(chamadas, 2);
}

TEST_F(SSL, CalcHashEValidarHash) {
  CarregarEmpresa();
  const std::string sha1 = crypto::Digest(crypto::TDigest::Sha1, "abc");
  // These values are the standard SHA-1 test vector for "abc", in hex and in base64.
  EXPECT_EQ(ssl_.CalcHash(std::string("abc"), dgstSHA1, fhHexadecimal), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(ssl_.CalcHash(std::string("abc"), dgstSHA1, fhBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ssl_.CalcHash(std::string("abc"), dgstSHA1, fhBinario), sha1);
  EXPECT_TRUE(ssl_.ValidarHash(std::string("abc"), dgstSHA1, sha1));
  EXPECT_FALSE(ssl_.ValidarHash(std::string("abd"), dgstSHA1, sha1));
  // A digest merely contained in the hash is not the hash.
  EXPECT_FALSE(ssl_.ValidarHash(std::string("abc"), dgstSHA1, "x" + sha1));

  const std::string assinatura = ssl_.CalcHash(std::string("abc"), dgstSHA256, fhBinario, true);
  // An RSA signature is as long as the key's modulus. 256 bytes means a 2048-bit key.
  EXPECT_EQ(assinatura.size(), 256u);
  EXPECT_TRUE(ssl_.ValidarHash(std::string("abc"), dgstSHA256, assinatura, true));
  EXPECT_FALSE(ssl_.ValidarHash(std::string("abd"), dgstSHA256, assinatura, true));

  std::istringstream vazio;
  const struct {
    std::function<void()> acao;
    const char* mensagem;
  } erros[] = {
      {[&] { ssl_.CalcHash(nullptr, dgstSHA1); }, "Stream inválido"},
      {[&] { ssl_.CalcHash(&vazio, dgstSHA1); }, "Stream vazio"},
      {[&] { ssl_.CalcHash(std::string(), dgstSHA1); }, "Stream vazio"},
      {[&] { ssl_.ValidarHash(nullptr, dgstSHA1, "x"); }, "Stream inválido"},
      {[&] { ssl_.ValidarHash(std::string("abc"), dgstSHA1, ""); }, "Hash vazio"},
      {[&] { ssl_.CalcHash(std::string("abc"), dgstMD4); }, "Erro ao carregar Digest: md4"},
      {[&] { ssl_.CalcHash(std::string("abc"), dgstMD2); }, "Erro ao carregar Digest: md2"},
      {[&] { ssl_.CalcHash(std::string("abc"), dgstSHA); }, "Erro ao carregar Digest: sha"},
  };
  for (const auto& erro : erros) EXPECT_EQ(MensagemDe<EZetaDFeException>(erro.acao), erro.mensagem);
}

TEST_F(SSL, ConferirCNPJDocumento) {
  CarregarEmpresa();
  const struct {
    const char* documento;
    const char* mensagem;  // empty: passes
  } casos[] = {
      {"11222333000181", ""},
      {"11.222.333/0002-62", ""},  // another branch of the same company
      {"12345678909", ""},         // a CPF is not compared
      {"", ""},
      {"11222333000182", "Erro CNPJ Documento: "},
      {"11444777000161", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
  };
  for (const auto& caso : casos) {
    const std::string erro = MensagemDe<EZetaDFeException>([&] { ssl_.ConferirCNPJDocumento(caso.documento); });
    if (*caso.mensagem) {
      EXPECT_EQ(erro.rfind(caso.mensagem, 0), 0u) << caso.documento << erro;
    } else {
      // MensagemDe gives "(nada levantado)" when nothing is thrown.
      EXPECT_EQ(erro, "(nada levantado)") << caso.documento;
    }
  }
  // A certificate without a CNPJ passes every document.
  ssl_.DadosCertificado().SetCNPJ("");
  EXPECT_NO_THROW(ssl_.ConferirCNPJDocumento("11444777000161"));
}

TEST(ObterDigest, PeloMetodoDaAssinatura) {
  const auto assinatura = [](const std::string& algoritmo) {
    return "<Signature><SignedInfo><SignatureMethod Algorithm=\"" + algoritmo + "\" /></SignedInfo></Signature>";
  };
  EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigest(assinatura("http://www.w3.org/2000/09/xmldsig#rsa-sha1")), dgstSHA1);
  // The algorithm's name is matched regardless of case.
  EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigest(assinatura("http://www.w3.org/2000/09/xmldsig#RSA-SHA1")), dgstSHA1);
  EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigest(assinatura("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256")),
            dgstSHA256);
  EXPECT_EQ(TDFeSSLXmlSignClass::ObterDigest(assinatura("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512")),
            dgstSHA512);
  // The name is known, but the namespace is not one of the xmldsig URIs, so no digest is
  // recovered.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { TDFeSSLXmlSignClass::ObterDigest(assinatura("urn:outro#rsa-sha1")); }),
            "Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  // A recognised URI with an algorithm other than RSA is named as unsupported.
  EXPECT_EQ(MensagemDe<EZetaDFeException>(
                [&] { TDFeSSLXmlSignClass::ObterDigest(assinatura("http://www.w3.org/2000/09/xmldsig#dsa-sha1")); }),
            "Digest Algorithm, \"dsa-sha1\" não suportado");
}

}  // namespace
