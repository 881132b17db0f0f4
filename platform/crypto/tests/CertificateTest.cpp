// PKCS#12, certificates and RSA signatures, judged by the openssl tool on the
// same throw-away test files.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>

#include "ArquivosTeste.h"
#include "Base64.h"
#include "CertificadosTeste.h"
#include "Certificate.h"
#include "CryptoError.h"
#include "Digest.h"

namespace {

// Uppercase hex, the form the openssl tool prints after "serial=", so the serial can be compared
// as text.
std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (const char b : bytes) {
    out += kDigits[static_cast<unsigned char>(b) >> 4];
    out += kDigits[static_cast<unsigned char>(b) & 15];
  }
  return out;
}

TEST(Pkcs12, ModernoELegadoDaoOMesmoCertificadoEChave) {
  const std::string pem = CertificadoTeste("empresa.pem");
  // The reference DER comes from the openssl tool: the PEM converted to DER, printed as one line
  // of Base64 by base64 -w0, then decoded here.
  const std::string der = crypto::DecodeBase64(SaidaOpenssl("x509 -outform DER -in '" + pem + "' | base64 -w0"));
  // The modern and the legacy file must each give the same certificate and a key.
  for (const char* arquivo : {"empresa.pfx", "empresa-legado.pfx"}) {
    const crypto::Pkcs12Contents p12 = crypto::LoadPkcs12(ReadFile(CertificadoTeste(arquivo)), kSenhaCertificadosTeste);
    ASSERT_FALSE(p12.key.Empty()) << arquivo;
    EXPECT_EQ(p12.certificate.Der(), der);
    EXPECT_EQ("serial=" + Hex(p12.certificate.SerialNumber()), SaidaOpenssl("x509 -noout -serial -in '" + pem + "'"));
    EXPECT_EQ(p12.certificate.Subject(), "C=BR, O=ICP-Brasil, OU=Teste, CN=EMPRESA TESTE LTDA:11222333000181");
    EXPECT_EQ(p12.certificate.Issuer(), "C=BR, O=ICP-Brasil, CN=AC TESTE FISCORA RFB v5");
    // The expiry is compared as Unix seconds: date -u turns the tool's notAfter text into %s, and
    // tr strips the newline so it matches std::to_string.
    EXPECT_EQ(std::to_string(p12.certificate.NotAfter()), Executar("date -u -d \"$(openssl x509 -noout -enddate -in '" +
                                                                   pem + "' | cut -d= -f2)\" +%s | tr -d '\\n'")
                                                              .saida);
    // The 2.16.76.1.3.3 otherName must give kCnpjEmpresaTeste; 2.16.76.1.3.1 reads as empty for
    // this certificate.
    EXPECT_EQ(p12.certificate.OtherName("2.16.76.1.3.3"), kCnpjEmpresaTeste);
    EXPECT_EQ(p12.certificate.OtherName("2.16.76.1.3.1"), "");
  }
  // The legacy algorithms were there for the import only.
  EVP_MD* md4 = EVP_MD_fetch(nullptr, "MD4", nullptr);
  // MD4 must not be fetchable from the default library context after both files were loaded;
  // EVP_MD_free accepts the null it then gets.
  EXPECT_EQ(md4, nullptr);
  EVP_MD_free(md4);
  // The openssl tool itself needs them for the legacy file.
  EXPECT_NE(Executar("openssl pkcs12 -noout -passin pass:" + std::string(kSenhaCertificadosTeste) + " -in '" +
                     CertificadoTeste("empresa-legado.pfx") + "' 2>&1")
                .status,
            0);
}

// A wrong password, empty input and a truncated file each raise ECryptoError, as does DER that is
// no certificate. An empty Certificate raises on Der but gives false from VerifyDigest, and an
// empty PrivateKey raises on SignDigest.
TEST(Pkcs12, Recusas) {
  const std::string pfx = ReadFile(CertificadoTeste("empresa.pfx"));
  EXPECT_THROW(crypto::LoadPkcs12(pfx, "errada"), crypto::ECryptoError);
  EXPECT_THROW(crypto::LoadPkcs12("", kSenhaCertificadosTeste), crypto::ECryptoError);
  EXPECT_THROW(crypto::LoadPkcs12(pfx.substr(0, pfx.size() / 2), kSenhaCertificadosTeste), crypto::ECryptoError);
  EXPECT_THROW(crypto::Certificate::FromDer("lixo"), crypto::ECryptoError);
  const crypto::Certificate vazio;
  EXPECT_TRUE(vazio.Empty());
  EXPECT_THROW(vazio.Der(), crypto::ECryptoError);
  EXPECT_FALSE(vazio.VerifyDigest(crypto::TDigest::Sha1, "x", "y"));
  EXPECT_THROW(crypto::PrivateKey().SignDigest(crypto::TDigest::Sha1, "x"), crypto::ECryptoError);
}

// Pkcs12PasswordOpens answers true or false for a readable file with a right or wrong password,
// the empty one included, but raises for bytes that are no PKCS#12 at all.
TEST(Pkcs12, SenhaQueAbreOsDados) {
  for (const char* arquivo : {"empresa.pfx", "empresa-legado.pfx"}) {
    SCOPED_TRACE(arquivo);
    const std::string pfx = ReadFile(CertificadoTeste(arquivo));
    EXPECT_TRUE(crypto::Pkcs12PasswordOpens(pfx, kSenhaCertificadosTeste));
    EXPECT_FALSE(crypto::Pkcs12PasswordOpens(pfx, "errada"));
    EXPECT_FALSE(crypto::Pkcs12PasswordOpens(pfx, ""));
  }
  EXPECT_THROW(crypto::Pkcs12PasswordOpens("lixo", "x"), crypto::ECryptoError);
}

TEST(Rsa, AssinaturaDoResumoConfereComOOpenssl) {
  const crypto::Pkcs12Contents p12 =
      crypto::LoadPkcs12(ReadFile(CertificadoTeste("empresa.pfx")), kSenhaCertificadosTeste);
  TempDir pasta("rsa");
  const std::string dados = "dados a assinar";
  std::ofstream(pasta.File("dados"), std::ios::binary) << dados;
  // Writes the certificate's public key to pub.pem so the tool can verify signatures made with the
  // key from the PFX.
  SaidaOpenssl("x509 -pubkey -noout -in '" + CertificadoTeste("empresa.pem") + "' -out '" + pasta.File("pub.pem") +
               "'");
  for (const auto& [digest, nome] : {std::pair{crypto::TDigest::Sha1, "sha1"},
                                     {crypto::TDigest::Sha256, "sha256"},
                                     {crypto::TDigest::Sha512, "sha512"},
                                     {crypto::TDigest::Md5, "md5"}}) {
    const std::string resumo = crypto::Digest(digest, dados);
    // SignDigest takes the digest, not the data; the tool's dgst recomputes it from the dados file
    // with the same algorithm, so "Verified OK" shows both sides agree.
    const std::string assinatura = p12.key.SignDigest(digest, resumo);
    // 256 bytes is the RSA signature length of a 2048-bit modulus.
    EXPECT_EQ(assinatura.size(), 256u);
    // trunc rewrites sig for each algorithm in turn.
    std::ofstream(pasta.File("sig"), std::ios::binary | std::ios::trunc) << assinatura;
    EXPECT_EQ(Executar(std::string("openssl dgst -") + nome + " -verify '" + pasta.File("pub.pem") + "' -signature '" +
                       pasta.File("sig") + "' '" + pasta.File("dados") + "' 2>&1")
                  .saida,
              "Verified OK\n")
        << nome;
    EXPECT_TRUE(p12.certificate.VerifyDigest(digest, resumo, assinatura));
    EXPECT_FALSE(p12.certificate.VerifyDigest(digest, crypto::Digest(digest, "outros"), assinatura));
    // Dropping the first byte leaves 255 bytes, and the check must answer false rather than throw.
    EXPECT_FALSE(p12.certificate.VerifyDigest(digest, resumo, assinatura.substr(1)));
  }
  // rfind from position 0 tests that the version text starts with "OpenSSL 3".
  EXPECT_EQ(crypto::LibraryVersion().rfind("OpenSSL 3", 0), 0u);
}

}  // namespace
