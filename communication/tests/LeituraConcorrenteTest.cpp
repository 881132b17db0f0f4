// Certificates read at the same moment from several threads of one process,
// each thread with a facade of its own, as each window's worker has: with
// every crypto library, every read succeeds, every note signed right after
// passes xmlsec1 and two posts at once both go through. From the store, a
// token's login is shared: one worker letting its certificate go leaves the
// others able to sign.

#include <gtest/gtest.h>

#include <barrier>
#include <fstream>
#include <functional>
#include <latch>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoTeste.h"
#include "NotaTeste.h"
#include "RepositorioTeste.h"
#include "SefazFalsa.h"
#include "ZetaDFeSSL.h"

namespace {

constexpr int kRodadas = 20;

struct Biblioteca {
  TSSLCryptLib lib;
  const char* nome;
};
// Failures name the library.
void PrintTo(const Biblioteca& b, std::ostream* saida) { *saida << b.nome; }
constexpr Biblioteca kBibliotecas[] = {
    {cryWinCrypt, "cryWinCrypt"}, {cryCapicom, "cryCapicom"}, {cryOpenSSL, "cryOpenSSL"}};

// One worker's facade, set up as the business's certificate is configured:
// the PKCS#12 file with its password.
std::unique_ptr<TDFeSSL> Facade(TSSLCryptLib lib) {
  auto ssl = std::make_unique<TDFeSSL>();
  ssl->SetSSLCryptLib(lib);
  ssl->SetSSLXmlSignLib(xsLibXml2);
  ssl->SetArquivoPFX(CertificadoTeste("empresa.pfx"));
  ssl->SetSenha(kSenhaCertificadosTeste);
  return ssl;
}

// Runs `trabalho(i)` on `n` threads let go together; what each returns (its
// failure, or empty) in thread order. A thread's exception is its failure.
std::vector<std::string> AoMesmoTempo(int n, const std::function<std::string(int)>& trabalho) {
  std::vector<std::string> falhas(static_cast<std::size_t>(n));
  std::latch largada(n);
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      largada.arrive_and_wait();
      try {
        falhas[static_cast<std::size_t>(i)] = trabalho(i);
      } catch (const std::exception& e) {
        falhas[static_cast<std::size_t>(i)] = e.what();
      }
    });
  for (std::thread& t : threads) t.join();
  return falhas;
}

class LeituraConcorrente : public ::testing::TestWithParam<Biblioteca> {
 protected:
  // xmlsec1's verdict on a signed note, trusting only the test CA.
  ResultadoComando Xmlsec(const std::string& xml, int i) {
    const std::string arquivo = pasta_.File("assinado-" + std::to_string(i) + ".xml");
    std::ofstream(arquivo, std::ios::binary) << xml;
    return Executar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem '" + CertificadoTeste("ca.pem") + "' '" +
                    arquivo + "' 2>&1");
  }

  TempDir pasta_{"leitura-concorrente"};
};

TEST_P(LeituraConcorrente, TodaLeituraDaCerto) {
  for (const int n : {2, 8}) {
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
      std::vector<std::unique_ptr<TDFeSSL>> facades;
      for (int i = 0; i < n; ++i) facades.push_back(Facade(GetParam().lib));
      const std::vector<std::string> falhas = AoMesmoTempo(n, [&](int i) -> std::string {
        TDFeSSL& ssl = *facades[static_cast<std::size_t>(i)];
        ssl.LerCertificado();
        if (ssl.CNPJCertificado() != kCnpjEmpresaTeste) return "CNPJ lido: " + ssl.CNPJCertificado();
        return {};
      });
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(falhas[static_cast<std::size_t>(i)], "") << n << " threads, rodada " << rodada << ", thread " << i;
      if (HasFailure()) return;
    }
  }
}

// Signing needs the key the read put in place: each thread reads and signs its
// own note at once, and each note's signature holds.
TEST_P(LeituraConcorrente, CadaThreadAssinaSuaNota) {
  constexpr int n = 8;
  std::vector<std::unique_ptr<TDFeSSL>> facades;
  for (int i = 0; i < n; ++i) facades.push_back(Facade(GetParam().lib));
  std::vector<std::string> assinadas(n);
  const std::vector<std::string> falhas = AoMesmoTempo(n, [&](int i) -> std::string {
    assinadas[static_cast<std::size_t>(i)] =
        facades[static_cast<std::size_t>(i)]->Assinar(NotaTeste(i + 1), "NFe", "infNFe");
    return {};
  });
  for (int i = 0; i < n; ++i) {
    ASSERT_EQ(falhas[static_cast<std::size_t>(i)], "") << "thread " << i;
    const ResultadoComando r = Xmlsec(assinadas[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(r.status, 0) << "thread " << i << ": " << r.saida;
  }
}

// Two workers posting at the same moment, each loading the certificate for
// the handshake as its post starts.
TEST_P(LeituraConcorrente, DuasTransmissoesAoMesmoTempo) {
  SefazFalsa sefaz;
  const std::string pedido = "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>";
  for (int rodada = 0; rodada < kRodadas; ++rodada) {
    std::vector<std::unique_ptr<TDFeSSL>> facades;
    for (int i = 0; i < 2; ++i) {
      facades.push_back(Facade(GetParam().lib));
      facades.back()->SetSSLHttpLib(httpWinHttp);
      facades.back()->SetArquivoCA(CertificadoTeste("ca.pem"));
    }
    const std::vector<std::string> falhas = AoMesmoTempo(2, [&](int i) -> std::string {
      const std::string resposta = facades[static_cast<std::size_t>(i)]->Enviar(pedido, sefaz.URL("/ws"), "");
      return resposta.find("<cStat>107</cStat>") == std::string::npos ? "resposta: " + resposta : std::string();
    });
    EXPECT_EQ(falhas, std::vector<std::string>(2)) << "rodada " << rodada;
    if (HasFailure()) return;
  }
  const std::vector<RequisicaoFalsa> requisicoes = sefaz.Requisicoes();
  ASSERT_EQ(requisicoes.size(), 2u * kRodadas);
  for (const RequisicaoFalsa& r : requisicoes) EXPECT_NE(r.sujeito.find("EMPRESA TESTE LTDA"), std::string::npos);
}

std::string NomeDaBiblioteca(const ::testing::TestParamInfo<Biblioteca>& info) { return info.param.nome; }

INSTANTIATE_TEST_SUITE_P(Bibliotecas, LeituraConcorrente, ::testing::ValuesIn(kBibliotecas), NomeDaBiblioteca);

// By serial number from the store (the libraries that read it): the token's
// certificate with its PIN and the database's own, the store and the token's
// module opened by the first reads of the process.
class LeituraConcorrenteDoRepositorio : public ::testing::TestWithParam<Biblioteca> {
 protected:
  static void SetUpTestSuite() { RepositorioDoProcesso(); }
};

TEST_P(LeituraConcorrenteDoRepositorio, LoginDoTokenSobreviveAQuemSolta) {
  const std::string token = SerieOpenssl("outra.pem");
  const std::string banco = SerieOpenssl("empresa.pem");
  for (const int n : {2, 8}) {
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
      const auto doToken = [](int i) { return i % 4 != 3; };
      std::vector<std::unique_ptr<TDFeSSL>> facades;
      for (int i = 0; i < n; ++i) {
        auto ssl = std::make_unique<TDFeSSL>();
        ssl->SetSSLCryptLib(GetParam().lib);
        ssl->SetNumeroSerie(doToken(i) ? token : banco);
        if (doToken(i)) ssl->SetSenha(kPinTeste);
        facades.push_back(std::move(ssl));
      }
      // All read; the first worker lets its token certificate go; the others sign.
      std::barrier etapa(n);
      const std::vector<std::string> falhas = AoMesmoTempo(n, [&](int i) -> std::string {
        std::unique_ptr<TDFeSSL>& ssl = facades[static_cast<std::size_t>(i)];
        try {
          ssl->LerCertificado();
        } catch (...) {
          etapa.arrive_and_drop();  // the others go on without it
          throw;
        }
        const std::string cnpj = ssl->CNPJCertificado();
        etapa.arrive_and_wait();
        if (i == 0) ssl.reset();
        etapa.arrive_and_wait();
        if (!ssl) return {};
        if (cnpj != (doToken(i) ? kCnpjOutraTeste : kCnpjEmpresaTeste)) return "CNPJ lido: " + cnpj;
        const std::string assinatura = ssl->CalcHash(std::to_string(i), dgstSHA256, fhBinario, true);
        if (!ssl->ValidarHash(std::to_string(i), dgstSHA256, assinatura, true)) return "assinatura não confere";
        return {};
      });
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(falhas[static_cast<std::size_t>(i)], "") << n << " threads, rodada " << rodada << ", thread " << i;
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bibliotecas, LeituraConcorrenteDoRepositorio,
                         ::testing::Values(kBibliotecas[0], kBibliotecas[1]), NomeDaBiblioteca);

}  // namespace
