// The roots trusted by default: the ICP-Brasil roots the program carries are
// the ones ITI publishes; the store connections use holds them and the
// system's bundle, the one signature checks use only them; a file the user
// names adds to either, and a server under a root in none of them is refused.

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Confianca_p.h"
#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "StatusServicoTeste.h"
#include "ZetaDFeAssinante.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

namespace {

// As ITI publishes them (v5, v10, v11, v12).
const std::vector<std::string> kImpressoesPublicadas = {
    "CA:A5:3F:C6:09:1C:69:51:88:7C:97:6E:37:8F:6E:F8:9A:A6:37:7C:55:D9:7B:64:75:42:2B:71:ED:7E:9B:17",
    "6E:0B:FF:06:9A:26:99:4C:15:DE:2C:48:88:CC:54:AF:84:88:2E:54:95:B7:FB:F6:6B:E9:CC:FF:EC:74:89:F6",
    "14:06:71:00:58:18:0F:A4:08:1A:AB:3F:24:6F:17:02:42:9C:55:2A:11:FA:31:43:B8:4C:88:CB:3A:B8:E5:E7",
    "D8:47:8E:37:CE:19:C6:90:CF:65:73:81:E6:8F:E6:00:E4:E1:A0:42:53:68:30:F0:68:47:E0:3E:55:4C:4B:01",
};

constexpr const char* kRaizNaoConfiavel = "Certificado raiz não é confiável";

// Each certificate of a PEM text, as a PEM text of its own.
std::vector<std::string> Certificados(const std::string& pem) {
  static constexpr std::string_view kInicio = "-----BEGIN CERTIFICATE-----", kFim = "-----END CERTIFICATE-----";
  std::vector<std::string> lista;
  for (std::size_t i = pem.find(kInicio); i != std::string::npos; i = pem.find(kInicio, i + 1))
    lista.push_back(pem.substr(i, pem.find(kFim, i) + kFim.size() - i) + "\n");
  return lista;
}

struct FreeX509 {
  void operator()(X509* p) const noexcept { X509_free(p); }
  void operator()(X509_STORE_CTX* p) const noexcept { X509_STORE_CTX_free(p); }
  void operator()(BIO* p) const noexcept { BIO_free(p); }
};

// Whether the store trusts the certificate (a root given as itself is trusted
// only when it is in the store).
bool Confia(X509_STORE* loja, const std::string& pem) {
  const std::unique_ptr<BIO, FreeX509> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  const std::unique_ptr<X509, FreeX509> certificado(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  const std::unique_ptr<X509_STORE_CTX, FreeX509> contexto(X509_STORE_CTX_new());
  EXPECT_TRUE(certificado && contexto);
  if (!certificado || !contexto || X509_STORE_CTX_init(contexto.get(), loja, certificado.get(), nullptr) != 1)
    return false;
  X509_STORE_CTX_set_flags(contexto.get(), X509_V_FLAG_NO_CHECK_TIME);
  return X509_verify_cert(contexto.get()) == 1;
}

}  // namespace

TEST(Confianca, ShippedRootsHaveThePublishedFingerprints) {
  TempDir pasta("raizes");
  const std::vector<std::string> raizes = Certificados(std::string(confianca::RaizesICPBrasil()));
  ASSERT_EQ(raizes.size(), kImpressoesPublicadas.size());
  for (std::size_t i = 0; i < raizes.size(); ++i) {
    const std::string arquivo = pasta.File("raiz.pem");
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << raizes[i];
    EXPECT_EQ(SaidaOpenssl("x509 -noout -fingerprint -sha256 -in '" + arquivo + "'"),
              "sha256 Fingerprint=" + kImpressoesPublicadas[i]);
  }
}

TEST(Confianca, DefaultStoreHoldsTheRootsAndTheSystemBundleAndAUserFileAdds) {
  std::string erro;
  const std::shared_ptr<X509_STORE> padrao = confianca::Loja("", erro);
  ASSERT_TRUE(padrao) << erro;
  const std::shared_ptr<X509_STORE> comArquivo = confianca::Loja(CertificadoTeste("ca.pem"), erro);
  ASSERT_TRUE(comArquivo) << erro;
  // The system's bundle, first and last of its certificates.
  const std::vector<std::string> sistema = Certificados(ReadFile("/etc/ssl/certs/ca-certificates.crt"));
  ASSERT_GT(sistema.size(), 2u);
  const std::string testeCA = ReadFile(CertificadoTeste("ca.pem"));
  for (X509_STORE* loja : {padrao.get(), comArquivo.get()}) {
    for (const std::string& raiz : Certificados(std::string(confianca::RaizesICPBrasil())))
      EXPECT_TRUE(Confia(loja, raiz));
    EXPECT_TRUE(Confia(loja, sistema.front()));
    EXPECT_TRUE(Confia(loja, sistema.back()));
  }
  EXPECT_FALSE(Confia(padrao.get(), testeCA));
  EXPECT_TRUE(Confia(comArquivo.get(), testeCA));
  EXPECT_FALSE(Confia(comArquivo.get(), ReadFile(CertificadoTeste("ca-estranha.pem"))));
  EXPECT_FALSE(confianca::Loja(CertificadoTeste("empresa.pfx"), erro));
  EXPECT_NE(erro.find("inválido"), std::string::npos) << erro;
}

// NF-e signatures are ICP-Brasil's: a web CA of the system's bundle anchors
// none of their chains, though connections trust it.
TEST(Confianca, SignatureStoreHoldsOnlyTheICPBrasilRootsAndTheFileNamed) {
  std::string erro;
  const std::shared_ptr<X509_STORE> assinatura = confianca::Loja("", erro, confianca::Uso::Assinatura);
  ASSERT_TRUE(assinatura) << erro;
  const std::shared_ptr<X509_STORE> comArquivo =
      confianca::Loja(CertificadoTeste("ca.pem"), erro, confianca::Uso::Assinatura);
  ASSERT_TRUE(comArquivo) << erro;
  const std::vector<std::string> sistema = Certificados(ReadFile("/etc/ssl/certs/ca-certificates.crt"));
  ASSERT_GT(sistema.size(), 2u);
  for (X509_STORE* loja : {assinatura.get(), comArquivo.get()}) {
    for (const std::string& raiz : Certificados(std::string(confianca::RaizesICPBrasil())))
      EXPECT_TRUE(Confia(loja, raiz));
    EXPECT_FALSE(Confia(loja, sistema.front()));
    EXPECT_FALSE(Confia(loja, sistema.back()));
  }
  EXPECT_TRUE(Confia(comArquivo.get(), ReadFile(CertificadoTeste("ca.pem"))));
  // The connections' store of the same file still holds the bundle.
  EXPECT_TRUE(Confia(confianca::Loja(CertificadoTeste("ca.pem"), erro).get(), sistema.front()));
}

// A signature's chain: the test CA is in no default root, so only the file
// named makes the test company's certificate trusted.
TEST(Confianca, SignatureCheckUsesTheDefaultStorePlusTheFileNamed) {
  const std::string der = SaidaOpenssl("x509 -in '" + CertificadoTeste("empresa.pem") + "' -outform DER | base64 -w0");
  ASSERT_FALSE(der.empty());
  EXPECT_NE(ConferirAssinante(der, "11222333000181", "").find("cadeia confiável"), std::string::npos);
  EXPECT_EQ(ConferirAssinante(der, "11222333000181", CertificadoTeste("ca.pem")), "");
  EXPECT_NE(ConferirAssinante(der, "11222333000181", CertificadoTeste("ca-estranha.pem")).find("cadeia confiável"),
            std::string::npos);
}

// The fake authority's server certificate comes from the test CA: refused by
// default, accepted once that CA's file is named; one from a CA in none of the
// lists is refused even then.
TEST(Confianca, ConnectionTrustsTheDefaultStorePlusTheFileNamed) {
  struct Caso {
    const char* nome;
    bool servidorEstranho;
    bool comArquivo;
    bool passa;
  } const casos[] = {
      {"test CA, no file named", false, false, false},
      {"test CA, its file named", false, true, true},
      {"a CA in no list", true, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDFeSSL ssl;
    ConfigurarTransporteTeste(ssl, httpWinHttp);
    ssl.SetArquivoCA(c.comArquivo ? CertificadoTeste("ca.pem") : "");
    SefazFalsa::Opcoes opcoes;
    opcoes.servidorEstranho = c.servidorEstranho;
    SefazFalsa sefaz(opcoes);
    const std::string falha = MensagemDe<EZetaDFeException>([&] { ssl.Enviar(kStatus, sefaz.URL(kCaminho), "acao"); });
    if (c.passa) {
      EXPECT_EQ(falha, "(nada levantado)");
      EXPECT_EQ(sefaz.Requisicoes().size(), 1u);
    } else {
      EXPECT_NE(falha.find(kRaizNaoConfiavel), std::string::npos) << falha;
      EXPECT_TRUE(sefaz.Requisicoes().empty());
    }
  }
}
