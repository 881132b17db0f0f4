// The store strategy over a scratch NSS database: what it lists and loads is
// compared with what the openssl tool reads from the same certificates, what
// it signs is checked by xmlsec1, and a softhsm2 token stands in for a card.

#include <gtest/gtest.h>

#include <fstream>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "DateTimeText.h"
#include "ExcecaoTeste.h"
#include "NotaTeste.h"
#include "RepositorioTeste.h"
#include "SefazFalsa.h"
#include "Utf8.h"
#include "ZetaDFeCapicom.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"

namespace {

// Returns the text after the first occurrence of marca, or an empty string when marca is absent.
// For openssl dgst output of the form "name(stdin)= hex", the marker "= " leaves the hex digest
// plus its trailing newline.
std::string Depois(const std::string& texto, const std::string& marca) {
  const std::size_t p = texto.find(marca);
  return p == std::string::npos ? std::string() : texto.substr(p + marca.size());
}

// gtest builds a new fixture for each test, so every test starts from an unconfigured TDFeSSL and
// its own temporary folder. RepositorioDoProcesso runs once for the whole suite.
class Repositorio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RepositorioDoProcesso(); }
  // Each test starts on the WinCrypt strategy with libxml2 signing. Tests that need another
  // library switch it themselves.
  void SetUp() override {
    ssl_.SetSSLCryptLib(cryWinCrypt);
    ssl_.SetSSLXmlSignLib(xsLibXml2);
  }
  // A reference dynamic_cast throws std::bad_cast if the active crypt class is not TDFeWinCrypt. A
  // wrong strategy then fails the test instead of being misused.
  TDFeWinCrypt& Estrategia() { return dynamic_cast<TDFeWinCrypt&>(ssl_.SSLCryptClass()); }

  // xmlsec1's verdict on a signed note, trusting only the test CA.
  ResultadoComando Xmlsec(const std::string& xml) {
    // The same file name is overwritten on every call, so only the last signed note stays on disk.
    const std::string arquivo = pasta_.File("assinado.xml");
    std::ofstream(arquivo, std::ios::binary) << xml;
    // --id-attr:Id infNFe lets xmlsec1 resolve the signature's Reference to the Id attribute of
    // infNFe. The 2>&1 puts the diagnostics into saida for the failure message.
    return Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" +
                    arquivo + "' 2>&1");
  }

  TDFeSSL ssl_;
  TempDir pasta_{"repositorio"};
};

TEST_F(Repositorio, ListaOsCertificadosComChave) {
  ssl_.LerCertificadosStore();
  const TListaCertificados& lista = ssl_.ListaCertificados();
  // The CA has no key: only the two business certificates, one in the database, one on the token.
  ASSERT_EQ(lista.Count(), 2);
  struct Esperado {
    std::string pem, cnpj, razao;
  };
  // Certificates are matched by serial rather than by position, because the test does not fix the
  // order of the list.
  for (const Esperado& e : {Esperado{"empresa.pem", kCnpjEmpresaTeste, "EMPRESA TESTE LTDA"},
                            Esperado{"outra.pem", kCnpjOutraTeste, "OUTRA EMPRESA SA"}}) {
    const std::string serie = SerieOpenssl(e.pem);
    const TDadosCertificado* achado = nullptr;
    for (int i = 0; i < lista.Count(); ++i)
      if (lista.Certificado(i).NumeroSerie() == serie) achado = &lista.Certificado(i);
    ASSERT_NE(achado, nullptr) << serie;
    EXPECT_EQ(achado->CNPJ(), e.cnpj);
    EXPECT_EQ(achado->RazaoSocial(), e.razao);
    EXPECT_EQ(achado->NomeEmissor(), "C=BR, O=ICP-Brasil, CN=AC TESTE FISCORA RFB v5");
    EXPECT_EQ(achado->Certificadora(), "AC TESTE FISCORA");
    EXPECT_EQ(FormatarDataHora(achado->Validade(), "dd/mm/yyyy hh:nn:ss"), ValidadeOpenssl(e.pem));
    // Listing alone leaves the key type unknown. Only a load sets software or hardware, as the
    // later tests check.
    EXPECT_EQ(achado->TipoChave(), tkcDesconhecido);
  }
}

TEST_F(Repositorio, AssinaPeloNumeroDeSerieComAChaveDoBanco) {
  // The lowercased serial must still find the certificate, so the serial lookup has to ignore
  // case.
  ssl_.SetNumeroSerie(utf8::Lower(SerieOpenssl("empresa.pem")));
  // No LerCertificado call comes first: Assinar loads the certificate from the serial by itself.
  const std::string assinado = ssl_.Assinar(NotaTeste(2), "NFe", "infNFe");
  const ResultadoComando r = Xmlsec(assinado);
  EXPECT_EQ(r.status, 0) << r.saida;
  EXPECT_EQ(ssl_.DadosCertificado().TipoChave(), tkcSoftware);
  EXPECT_EQ(ssl_.CNPJCertificado(), kCnpjEmpresaTeste);
  EXPECT_EQ(Estrategia().Aviso(), "");
  std::string msg;
  EXPECT_TRUE(ssl_.ValidarAssinatura(assinado, msg, "infNFe")) << msg;

  // For the TLS handshake: the key in memory is the certificate's.
  const std::string pfx = pasta_.File("tls.p12");
  // The exported PKCS#12 is opened by openssl with the same password. The public key derived from
  // its private key must equal the certificate's public key.
  std::ofstream(pfx, std::ios::binary) << Estrategia().PFXEmMemoria("uma-vez");
  EXPECT_EQ(SaidaOpenssl("pkcs12 -in '" + pfx + "' -passin pass:uma-vez -nodes -nocerts | openssl pkey -pubout"),
            SaidaOpenssl("x509 -noout -pubkey -in '" + CertificadoTeste("empresa.pem") + "'"));
}

TEST_F(Repositorio, TokenAssinaComOPinSemEntregarAChave) {
  ssl_.SetNumeroSerie(SerieOpenssl("outra.pem"));
  // For a token certificate, Senha carries the PIN.
  ssl_.SetSenha(kPinTeste);
  ssl_.LerCertificado();
  EXPECT_EQ(ssl_.DadosCertificado().TipoChave(), tkcHardware);
  EXPECT_EQ(ssl_.CNPJCertificado(), kCnpjOutraTeste);
  const std::string assinado = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
  const ResultadoComando r = Xmlsec(assinado);
  EXPECT_EQ(r.status, 0) << r.saida;
  // The token's key never leaves it: no export, no copy for TLS; it signs for the handshake.
  EXPECT_THROW(Estrategia().PFXEmMemoria("uma-vez"), EZetaDFeException);
  EXPECT_THROW(ssl_.SSLCryptClass().ObterDadosPFX(), EZetaDFeExceptionNoPrivateKey);
  // The token signs the raw bytes itself. The result is 256 bytes, the size of a signature from a
  // 2048-bit RSA key.
  EXPECT_EQ(Estrategia().AssinarComChave(std::string(35, 'x')).size(), 256u);
}

TEST_F(Repositorio, PinErradoEsquecidoETokenNaoSeTrava) {
  ssl_.SetNumeroSerie(SerieOpenssl("outra.pem"));
  // A wrong PIN must fail the load, clear Senha and leave nothing loaded, so a retry cannot resend
  // the bad PIN.
  ssl_.SetSenha("0000");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
  EXPECT_EQ(ssl_.Senha(), "");
  EXPECT_FALSE(ssl_.CertificadoLido());
  // Without a PIN the key cannot be reached, and the message says which certificate.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "Certificado \"7B\" (OUTRA EMPRESA SA) sem Chave Privada: informe o PIN do token ou cartão");
  // One wrong try did not lock it.
  ssl_.SetSenha(kPinTeste);
  ssl_.LerCertificado();
  EXPECT_EQ(ssl_.DadosCertificado().TipoChave(), tkcHardware);
}

TEST_F(Repositorio, RecusasDaCarga) {
  // The error with nothing configured lists all three ways to point at a certificate.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "DadosPFX, ArquivoPFX ou NumeroSerie não especificados !");
  ssl_.SetNumeroSerie("ABCDEF99");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }), "Certificado \"ABCDEF99\" não encontrado!");
  // The CA is in the database but not in "My" (no key).
  ssl_.SetNumeroSerie(SerieOpenssl("ca.pem"));
  // rfind with position 0 is a prefix test. Only the start of the message is pinned for a
  // certificate that exists but has no key.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }).rfind("Certificado \"", 0), 0u);
  // Once ArquivoPFX is set, the error comes from the file even though a serial is still set.
  ssl_.SetArquivoPFX(pasta_.File("nao-existe.pfx"));
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "Arquivo: " + pasta_.File("nao-existe.pfx") + " não encontrado");
}

TEST_F(Repositorio, PKCS12EmMemoria) {
  // Runs once with the modern encoding and once with the legacy one. Both must load and sign the
  // same way.
  for (const char* pfx : {"empresa.pfx", "empresa-legado.pfx"}) {
    ssl_.SetArquivoPFX(CertificadoTeste(pfx));
    ssl_.SetSenha(kSenhaCertificadosTeste);
    const std::string assinado = ssl_.Assinar(NotaTeste(1), "NFe", "infNFe");
    // Loading moves the file's bytes into DadosPFX and clears ArquivoPFX.
    EXPECT_EQ(ssl_.ArquivoPFX(), "");
    EXPECT_EQ(ssl_.DadosPFX(), ReadFile(CertificadoTeste(pfx)));
    EXPECT_EQ(ssl_.DadosCertificado().NumeroSerie(), SerieOpenssl("empresa.pem"));
    EXPECT_EQ(ssl_.DadosCertificado().TipoChave(), tkcSoftware);
    const ResultadoComando r = Xmlsec(assinado);
    EXPECT_EQ(r.status, 0) << pfx << r.saida;
    // Releases the certificate so the next pass loads from scratch.
    ssl_.LiberarCertificado();
  }
  // DadosPFX from the last pass survive LiberarCertificado, so only the password is wrong here.
  ssl_.SetSenha("errada");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "PFXDataToCertContextWinApi: Senha informada está errada");
  ssl_.SetDadosPFX("não é PKCS#12");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
}

TEST_F(Repositorio, ExportacaoPKCS12ExigeSenha) {
  ssl_.SetNumeroSerie(SerieOpenssl("empresa.pem"));
  // With an empty Senha, export is refused instead of producing an unprotected PKCS#12.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.SSLCryptClass().ObterDadosPFX(); }),
            "Exportação do Certificado recusada: informe uma Senha para o arquivo PFX");
  ssl_.SetSenha("exportar");
  const std::string arquivo = pasta_.File("exportado.pfx");
  std::ofstream(arquivo, std::ios::binary) << ssl_.SSLCryptClass().ObterDadosPFX();
  // openssl opens it with that password, and the key is the certificate's.
  EXPECT_EQ(SaidaOpenssl("pkcs12 -in '" + arquivo + "' -passin pass:exportar -nodes -nocerts | openssl pkey -pubout"),
            SaidaOpenssl("x509 -noout -pubkey -in '" + CertificadoTeste("empresa.pem") + "'"));
}

TEST_F(Repositorio, ResumosEConferencia) {
  // Expected digests from the openssl tool.
  EXPECT_EQ(ssl_.CalcHash("abc", dgstSHA256, fhHexadecimal),
            utf8::Upper(Depois(Executar("printf abc | openssl dgst -sha256").saida, "= ").substr(0, 64)));
  // The well-known SHA-1 of "abc", Base64-encoded.
  EXPECT_EQ(ssl_.CalcHash("abc", dgstSHA1, fhBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.CalcHash("abc", dgstRMD160); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");
  // Binary output gives the raw 20-byte SHA-1, which ValidarHash compares below.
  const std::string sha1 = ssl_.CalcHash("abc", dgstSHA1, fhBinario);
  EXPECT_TRUE(ssl_.ValidarHash("abc", dgstSHA1, sha1));
  EXPECT_FALSE(ssl_.ValidarHash("abd", dgstSHA1, sha1));
  // Only the whole digest matches.
  for (const std::string& outro : {"xx" + sha1 + "yy", sha1.substr(1), sha1 + sha1})
    EXPECT_FALSE(ssl_.ValidarHash("abc", dgstSHA1, outro)) << outro.size();

  ssl_.SetNumeroSerie(SerieOpenssl("empresa.pem"));
  // The last argument true signs the SHA-256 digest with the certificate's key. The serial alone
  // is enough, since no explicit load comes first. ValidarHash with true then checks that
  // signature against the data.
  const std::string assinatura = ssl_.CalcHash("abc", dgstSHA256, fhBinario, true);
  EXPECT_EQ(assinatura.size(), 256u);
  EXPECT_TRUE(ssl_.ValidarHash("abc", dgstSHA256, assinatura, true));
  EXPECT_FALSE(ssl_.ValidarHash("abd", dgstSHA256, assinatura, true));
}

TEST_F(Repositorio, SeletorInjetavel) {
  // With no selector installed, the selection returns an empty string.
  EXPECT_EQ(ssl_.SSLCryptClass().SelecionarCertificado(), "");
  const std::string serie = SerieOpenssl("empresa.pem");
  // The selector is static and process-wide. It receives the two listed certificates and returns a
  // serial, which SelecionarCertificado stores as NumeroSerie and loads.
  TDFeWinCrypt::DefinirSeletor([&](const TListaCertificados& lista) {
    EXPECT_EQ(lista.Count(), 2);
    return serie;
  });
  EXPECT_EQ(ssl_.SSLCryptClass().SelecionarCertificado(), serie);
  EXPECT_EQ(ssl_.NumeroSerie(), serie);
  EXPECT_TRUE(ssl_.CertificadoLido());
  // A selector returning an empty string means nothing was chosen.
  TDFeWinCrypt::DefinirSeletor([](const TListaCertificados&) { return std::string(); });
  EXPECT_EQ(ssl_.SSLCryptClass().SelecionarCertificado(), "");
  // Clearing the static selector keeps it from leaking into other tests.
  TDFeWinCrypt::DefinirSeletor(nullptr);
}

TEST_F(Repositorio, CapicomPeloRepositorioOuArquivoNuncaSoDadosPFX) {
  // Switching the crypt library replaces the strategy object.
  ssl_.SetSSLCryptLib(cryCapicom);
  ASSERT_NE(dynamic_cast<TDFeCapicom*>(&ssl_.SSLCryptClass()), nullptr);
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "Número de Série do Certificado Digital não especificado !");
  // Capicom refuses in-memory PKCS#12 even with the right password.
  ssl_.SetDadosPFX(ReadFile(CertificadoTeste("empresa.pfx")));
  ssl_.SetSenha(kSenhaCertificadosTeste);
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { ssl_.LerCertificado(); }),
            "TDFeCapicom não suporta carga de Certificado por DadosPFX.\r\nUtilize \"NumeroSerie\" ou \"ArquivoPFX\"");
  // From the file it loads, and loads again after a release.
  ssl_.SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  // Loading, releasing and loading again must succeed from the file.
  ssl_.LerCertificado();
  ssl_.LiberarCertificado();
  ssl_.LerCertificado();
  EXPECT_EQ(ssl_.CNPJCertificado(), kCnpjEmpresaTeste);
  // After switching to the serial, the signature still verifies.
  ssl_.SetNumeroSerie(SerieOpenssl("empresa.pem"));
  EXPECT_EQ(Xmlsec(ssl_.Assinar(NotaTeste(1), "NFe", "infNFe")).status, 0);
}

// A software key of the store is exported to memory for the handshake; a
// token key signs it on the token.
TEST_F(Repositorio, PostComOCertificadoDoRepositorio) {
  // The fake server records each request together with the subject of the client certificate
  // presented in TLS.
  SefazFalsa sefaz;
  TDFeSSL& ssl = ssl_;
  ssl.SetSSLHttpLib(httpWinHttp);
  // Trusting the test CA lets the handshake accept the fake server's certificate.
  ssl.SetArquivoCA(CertificadoTeste("ca.pem"));
  ssl.SetNumeroSerie(SerieOpenssl("empresa.pem"));
  const std::string pedido = "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>";
  // The request succeeds when the reply carries cStat 107.
  EXPECT_NE(ssl.Enviar(pedido, sefaz.URL("/ws"), "").find("<cStat>107</cStat>"), std::string::npos);
  ASSERT_EQ(sefaz.Requisicoes().size(), 1u);
  // The subject proves the store's software certificate was used for mutual TLS.
  EXPECT_NE(sefaz.Requisicoes()[0].sujeito.find("EMPRESA TESTE LTDA"), std::string::npos);

  // Switching to the token certificate with its PIN makes the second request present OUTRA EMPRESA
  // SA, with the handshake signed on the token.
  ssl.SetNumeroSerie(SerieOpenssl("outra.pem"));
  ssl.SetSenha(kPinTeste);
  EXPECT_NE(ssl.Enviar(pedido, sefaz.URL("/ws"), "").find("<cStat>107</cStat>"), std::string::npos);
  ASSERT_EQ(sefaz.Requisicoes().size(), 2u);
  EXPECT_NE(sefaz.Requisicoes()[1].sujeito.find("OUTRA EMPRESA SA"), std::string::npos);
}

}  // namespace
