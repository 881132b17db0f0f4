// Importing a PKCS#12 file into the user's store as a new account would: the
// store's folder does not exist yet. What landed is read back with certutil
// and through the store strategy itself.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "ExcecaoTeste.h"
#include "NotaTeste.h"
#include "ZetaDFeException.h"
#include "ZetaDFeSSL.h"
#include "ZetaDFeWinCrypt.h"

namespace {

namespace fs = std::filesystem;

class ImportarPFX : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("FISCORA_NSSDB", banco_.c_str(), 1);
    ssl_.SetSSLCryptLib(cryWinCrypt);
    ssl_.SetSSLXmlSignLib(xsLibXml2);
  }
  void TearDown() override { ::unsetenv("FISCORA_NSSDB"); }

  TDFeWinCrypt& Estrategia() { return dynamic_cast<TDFeWinCrypt&>(ssl_.SSLCryptClass()); }
  std::string Importar(const std::string& pfx, const std::string& senha = kSenhaCertificadosTeste) {
    return Estrategia().ImportarPFX(TDFeWinCrypt::LerArquivoPFX(CertificadoTeste(pfx)), senha);
  }
  std::string Certutil(const std::string& opcao) {
    const ResultadoComando r = Executar("certutil " + opcao + " -d 'sql:" + banco_ + "' 2>&1 </dev/null");
    return r.saida;
  }

  TempDir pasta_{"importar-pfx"};
  const std::string banco_ = pasta_.File("conta-nova/.pki/nssdb");
  TDFeSSL ssl_;
};

TEST_F(ImportarPFX, UmaContaNovaGanhaORepositorioComOCertificadoESuaChave) {
  const std::string serie = Importar("empresa.pfx");
  EXPECT_EQ(serie, SerieOpenssl("empresa.pem"));
  // The folder was made for its owner only.
  EXPECT_EQ(fs::status(banco_).permissions() & fs::perms::all, fs::perms::owner_all);
  // Named by its holder; the key is in the database.
  EXPECT_NE(Certutil("-L").find("EMPRESA TESTE LTDA:11222333000181"), std::string::npos) << Certutil("-L");
  EXPECT_NE(Certutil("-K").find("EMPRESA TESTE LTDA:11222333000181"), std::string::npos) << Certutil("-K");

  // The store lists it and signs with it by its serial number.
  ssl_.LerCertificadosStore();
  ASSERT_EQ(ssl_.ListaCertificados().Count(), 1);
  EXPECT_EQ(ssl_.ListaCertificados().Certificado(0).NumeroSerie(), serie);
  EXPECT_EQ(ssl_.ListaCertificados().Certificado(0).CNPJ(), kCnpjEmpresaTeste);
  ssl_.SetNumeroSerie(serie);
  EXPECT_FALSE(ssl_.Assinar(NotaTeste(1), "NFe", "infNFe").empty());
  EXPECT_EQ(ssl_.DadosCertificado().TipoChave(), tkcSoftware);

  // Importing the same file again changes nothing.
  EXPECT_EQ(Importar("empresa.pfx"), serie);
  ssl_.LerCertificadosStore();
  EXPECT_EQ(ssl_.ListaCertificados().Count(), 1);
}

TEST_F(ImportarPFX, OArquivoDeCifraAntigaEOutroDepoisDeUmPFXEmMemoria) {
  // A certificate used straight from its file first: NSS is already running
  // (without the store) when the store is opened for the import.
  ssl_.SetArquivoPFX(CertificadoTeste("outra.pfx"));
  ssl_.SetSenha(kSenhaCertificadosTeste);
  ssl_.LerCertificado();
  ssl_.LiberarCertificado();
  ssl_.SetArquivoPFX("");
  ssl_.SetDadosPFX("");

  EXPECT_EQ(Importar("empresa-legado.pfx"), SerieOpenssl("empresa.pem"));
  EXPECT_EQ(Importar("outra.pfx"), SerieOpenssl("outra.pem"));
  const std::string lista = Certutil("-K");
  EXPECT_NE(lista.find("EMPRESA TESTE LTDA:11222333000181"), std::string::npos) << lista;
  EXPECT_NE(lista.find("OUTRA EMPRESA SA"), std::string::npos) << lista;
  ssl_.LerCertificadosStore();
  EXPECT_EQ(ssl_.ListaCertificados().Count(), 2);
}

TEST_F(ImportarPFX, RecusasNaoDeixamNadaNoRepositorio) {
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { Importar("empresa.pfx", "errada"); }),
            "PFXDataToCertContextWinApi: Senha informada está errada");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { Estrategia().ImportarPFX("não é PKCS#12", "x"); }),
            "PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { TDFeWinCrypt::LerArquivoPFX(pasta_.File("nao-existe.pfx")); }),
            "Erro ao ler o arquivo: " + pasta_.File("nao-existe.pfx"));
  ssl_.LerCertificadosStore();
  EXPECT_EQ(ssl_.ListaCertificados().Count(), 0);
  EXPECT_EQ(Certutil("-L").find("EMPRESA"), std::string::npos);
}

}  // namespace
