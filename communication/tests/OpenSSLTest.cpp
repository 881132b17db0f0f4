// The OpenSSL crypto strategy: its certificate record against what the openssl
// tool reads from the same files, and its refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "DateTimeText.h"
#include "ExcecaoTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

namespace {

// Returns the text after the first occurrence of marca, or empty if marca is absent. For example,
// "serial=ABC" with marca "serial=" gives "ABC".
std::string Depois(const std::string& texto, const std::string& marca) {
  const std::size_t p = texto.find(marca);
  return p == std::string::npos ? std::string() : texto.substr(p + marca.size());
}

class OpenSSL : public ::testing::Test {
 protected:
  // Every test here starts with the OpenSSL strategy on a fresh facade.
  void SetUp() override { ssl_.SetSSLCryptLib(cryOpenSSL); }
  TDFeSSL ssl_;
};

TEST_F(OpenSSL, RegistroDoCertificadoComoOOpensslLe) {
  const std::string pem = CertificadoTeste("empresa.pem");
  // Both PFX files are compared against empresa.pem, so each must yield the same certificate
  // record.
  for (const char* pfx : {"empresa.pfx", "empresa-legado.pfx"}) {
    ssl_.SetArquivoPFX(CertificadoTeste(pfx));
    ssl_.SetSenha(kSenhaCertificadosTeste);
    ssl_.LerCertificado();
    // The file's bytes moved to DadosPFX.
    EXPECT_EQ(ssl_.ArquivoPFX(), "");
    EXPECT_EQ(ssl_.DadosPFX(), ReadFile(CertificadoTeste(pfx)));

    const TDadosCertificado& d = ssl_.DadosCertificado();
    // openssl prints the serial as "serial=..." and only the part after the marker is compared.
    EXPECT_EQ(d.NumeroSerie(), Depois(SaidaOpenssl("x509 -noout -serial -in '" + pem + "'"), "serial="));
    // openssl prints "SHA1 Fingerprint=AA:BB:...". Taking the text after "=" and removing the
    // colons gives "AABB...", the form ImpressaoDigital uses.
    std::string digital = Depois(SaidaOpenssl("x509 -noout -fingerprint -sha1 -in '" + pem + "'"), "=");
    std::erase(digital, ':');
    EXPECT_EQ(d.ImpressaoDigital(), digital);
    EXPECT_EQ(d.NomeTitular(), "C=BR, O=ICP-Brasil, OU=Teste, CN=EMPRESA TESTE LTDA:11222333000181");
    EXPECT_EQ(d.RazaoSocial(), "EMPRESA TESTE LTDA");
    EXPECT_EQ(d.CNPJ(), kCnpjEmpresaTeste);
    EXPECT_EQ(d.NomeEmissor(), "C=BR, O=ICP-Brasil, CN=AC TESTE FISCORA RFB v5");
    EXPECT_EQ(d.Certificadora(), "AC TESTE FISCORA");
    // -w0 keeps the base64 on one line, matching CertificadoBase64.
    std::string der = SaidaOpenssl("x509 -outform DER -in '" + pem + "' | base64 -w0");
    EXPECT_EQ(d.CertificadoBase64(), der);
    // Local time of the end of validity, as date(1) gives it.
    const std::string fim = Depois(SaidaOpenssl("x509 -noout -enddate -in '" + pem + "'"), "notAfter=");
    // date(1) turns openssl's notAfter text into local time in the same dd/mm/yyyy hh:nn:ss form.
    std::string local = Executar("date -d '" + fim + "' '+%d/%m/%Y %H:%M:%S'").saida;
    // Removes the newline that date prints at the end.
    local.pop_back();
    EXPECT_EQ(FormatarDataHora(ssl_.ValidadeCertificado(), "dd/mm/yyyy hh:nn:ss"), local);
    ASSERT_NE(ssl_.ContextoCertificado(), nullptr);
  }
}

// The certificate is never read explicitly. The queries that follow have to load it from DadosPFX
// and the password themselves.
TEST_F(OpenSSL, CNPJDoOutroNomeQuandoONomeNaoTraz) {
  ssl_.SetDadosPFX(ReadFile(CertificadoTeste("outra.pfx")));
  ssl_.SetSenha(kSenhaCertificadosTeste);
  EXPECT_EQ(ssl_.CNPJCertificado(), kCnpjOutraTeste);
  EXPECT_EQ(ssl_.DadosCertificado().RazaoSocial(), "OUTRA EMPRESA SA");
  EXPECT_EQ(ssl_.DadosCertificado().NumeroSerie(), "7B");
}

// The DER base64 taken from a read certificate must load back as a public certificate with the
// same CNPJ.
TEST_F(OpenSSL, CertificadoPublico) {
  ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  ssl_.SetSenha(kSenhaCertificadosTeste);
  ssl_.LerCertificado();
  const std::string base64 = ssl_.DadosCertificado().CertificadoBase64();
  EXPECT_TRUE(ssl_.CarregarCertificadoPublico(base64));
  EXPECT_EQ(ssl_.DadosCertificado().CNPJ(), kCnpjEmpresaTeste);
  EXPECT_FALSE(ssl_.CarregarCertificadoPublico(""));
  // The text is valid base64 but holds no certificate.
  EXPECT_FALSE(ssl_.CarregarCertificadoPublico("QUJD"));
  // The text is not base64 at all and is refused without an exception.
  EXPECT_FALSE(ssl_.CarregarCertificadoPublico("não é base64"));
}

TEST_F(OpenSSL, AssinaturaConfereComOOpenssl) {
  ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  ssl_.SetSenha(kSenhaCertificadosTeste);
  TempDir pasta("rsa");
  const std::string dados = "texto assinado", arquivo = pasta.File("dados"), assinatura = pasta.File("sig");
  const std::string publica = pasta.File("publica.pem");
  std::ofstream(arquivo, std::ios::binary) << dados;
  SaidaOpenssl("x509 -pubkey -noout -in '" + CertificadoTeste("empresa.pem") + "' -out '" + publica + "'");
  for (const auto& [digest, nome] : {std::pair{dgstSHA1, "sha1"}, {dgstSHA256, "sha256"}, {dgstSHA512, "sha512"}}) {
    // The last argument true makes CalcHash sign with the certificate's key instead of only
    // hashing. Truncation keeps one signature per file.
    std::ofstream(assinatura, std::ios::binary | std::ios::trunc) << ssl_.CalcHash(dados, digest, fhBinario, true);
    // openssl verifies with the public key taken from empresa.pem, so only a signature made with
    // the matching private key passes.
    const ResultadoComando r = Executar(std::string("openssl dgst -") + nome + " -verify '" + publica +
                                        "' -signature '" + assinatura + "' '" + arquivo + "' 2>&1");
    EXPECT_EQ(r.saida, "Verified OK\n") << nome;
  }
}

TEST_F(OpenSSL, Recusas) {
  const struct {
    std::function<void()> preparar;
    const char* mensagem;
  } casos[] = {
      {[] {}, "Certificado não informado.\r\nUtilize \"ArquivoPFX\" ou \"DadosPFX\""},
      {[&] { ssl_.SetNumeroSerie("ABC"); },
       "TDFeOpenSSL não suporta Leitura de Certificado pelo Número de Série.\r\nUtilize \"ArquivoPFX\" ou "
       "\"DadosPFX\""},
      {[&] { ssl_.SetArquivoPFX("/nao/existe.pfx"); },
       "Arquivo: /nao/existe.pfx não encontrado, e DadosPFX não informado"},
      {[&] { ssl_.SetDadosPFX("lixo"); },
       "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"},
      {[&] {
         ssl_.SetArquivoPFX(CertificadoTeste("empresa-legado.pfx"));
         ssl_.SetSenha("errada");
       },
       "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada"},
  };
  for (const auto& caso : casos) {
    // Limpar also resets the crypto strategy, so OpenSSL has to be chosen again before each case
    // is prepared.
    ssl_.Limpar();
    ssl_.SetSSLCryptLib(cryOpenSSL);
    caso.preparar();
    EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }), caso.mensagem);
    // A refused read leaves no certificate marked as read.
    EXPECT_FALSE(ssl_.CertificadoLido());
  }
  // Only the major version is pinned, as a prefix of the library's version text.
  EXPECT_EQ(ssl_.SSLCryptClass().VersaoBiblioteca().rfind("OpenSSL 3", 0), 0u);
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificadosStore(); }),
            "\"LerCertificadosStore\" não suportado em: TDFeOpenSSL");
}

}  // namespace
