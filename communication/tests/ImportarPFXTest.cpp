// Importing a PKCS#12 file into the user's store as a new account would: the
// store's folder does not exist yet. What landed is read back with certutil
// and through the store strategy itself. NSS keeps every database it opened
// until the process ends, so what the strategy lists may hold another test's
// store too: the store's own content is read with certutil.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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
    if (const char* antes = std::getenv("FISCORA_NSSDB")) antes_ = antes;
    ::setenv("FISCORA_NSSDB", banco_.c_str(), 1);
    ssl_.SetSSLCryptLib(cryWinCrypt);
    ssl_.SetSSLXmlSignLib(xsLibXml2);
  }
  void TearDown() override {
    if (antes_)
      ::setenv("FISCORA_NSSDB", antes_->c_str(), 1);
    else
      ::unsetenv("FISCORA_NSSDB");
  }
  // The serial numbers the store strategy lists.
  std::vector<std::string> Series() {
    ssl_.LerCertificadosStore();
    std::vector<std::string> series;
    for (int i = 0; i < ssl_.ListaCertificados().Count(); ++i)
      series.push_back(ssl_.ListaCertificados().Certificado(i).NumeroSerie());
    return series;
  }
  static bool Tem(const std::vector<std::string>& series, const std::string& serie) {
    return std::find(series.begin(), series.end(), serie) != series.end();
  }

  TDFeWinCrypt& Estrategia() { return dynamic_cast<TDFeWinCrypt&>(ssl_.SSLCryptClass()); }
  std::string Importar(const std::string& pfx, const std::string& senha = kSenhaCertificadosTeste) {
    return Estrategia().ImportarPFX(TDFeWinCrypt::LerArquivoPFX(CertificadoTeste(pfx)), senha);
  }
  std::string Certutil(const std::string& opcao) {
    const ResultadoComando r = Executar("certutil " + opcao + " -d 'sql:" + banco_ + "' 2>&1 </dev/null");
    return r.saida;
  }

  std::optional<std::string> antes_;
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
  EXPECT_TRUE(Tem(Series(), serie));
  ssl_.SetNumeroSerie(serie);
  EXPECT_FALSE(ssl_.Assinar(NotaTeste(1), "NFe", "infNFe").empty());
  EXPECT_EQ(ssl_.DadosCertificado().TipoChave(), tkcSoftware);

  EXPECT_EQ(ssl_.CNPJCertificado(), kCnpjEmpresaTeste);

  // Importing the same file again changes nothing.
  const std::string antes = Certutil("-K");
  EXPECT_EQ(Importar("empresa.pfx"), serie);
  EXPECT_EQ(Certutil("-K"), antes);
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
  const std::vector<std::string> series = Series();
  EXPECT_TRUE(Tem(series, SerieOpenssl("empresa.pem")));
  EXPECT_TRUE(Tem(series, SerieOpenssl("outra.pem")));
}

TEST_F(ImportarPFX, RecusasNaoDeixamNadaNoRepositorio) {
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { Importar("empresa.pfx", "errada"); }),
            "PFXDataToCertContextWinApi: Senha informada está errada");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { Estrategia().ImportarPFX("não é PKCS#12", "x"); }),
            "PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { TDFeWinCrypt::LerArquivoPFX(pasta_.File("nao-existe.pfx")); }),
            "Erro ao ler o arquivo: " + pasta_.File("nao-existe.pfx"));
  EXPECT_EQ(Certutil("-L").find("EMPRESA"), std::string::npos);
  EXPECT_EQ(Certutil("-K").find("EMPRESA"), std::string::npos);
}

}  // namespace
