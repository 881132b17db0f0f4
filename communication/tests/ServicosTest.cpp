/*
 * Tests how the component finds web-service addresses in its services table. The fixture points
 * FISCORA_DADOS at an empty temporary folder and builds a TZetaDFe that creates NF-e settings.
 * Tests either replace the table text or use the table embedded in the program, and compare the
 * results with published reference TSV files. LocalizarServico returns the URL, namespace and
 * action, and can change the caller's version to the version of the key it found. The table is
 * loaded once, on the first lookup, so a replacement must come before that lookup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "ArquivosTeste.h"
#include "ExcecaoTeste.h"
#include "IniFile.h"
#include "ZetaDFeComponente.h"
#include "ZetaDFeException.h"
#include "ZetaNFeConfiguracoes.h"

namespace {

class Servicos : public ::testing::Test {
 protected:
  Servicos() {
    // Runs after dados_ exists, because it is declared before dfe_. With no replacement file in
    // the folder, the embedded table is read.
    setenv("FISCORA_DADOS", dados_.Path().c_str(), 1);
    dfe_ = std::make_unique<TZetaDFe>([](TZetaDFe& d) { return std::make_unique<TConfiguracoesNFe>(&d); });
  }
  // Cleared so that later tests do not inherit this folder.
  ~Servicos() override { unsetenv("FISCORA_DADOS"); }

  // Replaces the table by the text before the first lookup.
  void Tabela(const std::string& texto) { dfe_->Configuracoes().WebServices().SetParamsTexto(texto); }

  // Keeps only the URL. versao is in and out, because the lookup may lower it to the version of
  // the key it matched.
  std::string Url(const std::string& modelo, const std::string& uf, TpcnTipoAmbiente amb, const std::string& servico,
                  double& versao) {
    std::string url, ns, action;
    dfe_->LocalizarServico(modelo, uf, amb, servico, versao, url, ns, action);
    return url;
  }

  TempDir dados_{"fiscora-dados"};
  std::unique_ptr<TZetaDFe> dfe_;
};

// The published reference data, read here on its own.
std::vector<std::vector<std::string>> LerTsv(const std::string& nome) {
  // If the file is missing, the stream fails at once and the result is empty; counting tests then
  // fail on their totals.
  std::ifstream in(std::string(FISCORA_TEST_DATA) + "/" + nome);
  std::vector<std::vector<std::string>> linhas;
  std::string linha;
  std::getline(in, linha);  // header
  while (std::getline(in, linha)) {
    std::vector<std::string> campos;
    std::istringstream s(linha);
    // Splitting on tabs gives no empty last field when a line ends with a tab.
    for (std::string campo; std::getline(s, campo, '\t');) campos.push_back(campo);
    linhas.push_back(campos);
  }
  return linhas;
}

}  // namespace

TEST_F(Servicos, EveryStatesStatusServiceAsPublished) {
  std::map<std::string, std::string> url;  // model|authorizer|env -> status URL
  for (const auto& c : LerTsv("nfe-webservices.tsv"))
    if (c[3] == "NfeStatusServico" && c[4] == "4.00") url[c[0] + "|" + c[1] + "|" + c[2]] = c[7];
  int conferidos = 0;
  for (const auto& c : LerTsv("nfe-authorizers.tsv")) {
    const std::string& uf = c[1];
    // Skips the national environment and the virtual authorisers; rfind(..., 0) == 0 is a prefix
    // test for "SV".
    if (uf == "AN" || uf.rfind("SV", 0) == 0) continue;
    for (auto [amb, letra] : {std::pair{taProducao, "P"}, std::pair{taHomologacao, "H"}}) {
      double versao = 4.0;
      const std::string modelo = c[0] == "55" ? "NFe" : "NFCe";
      // url.at throws if the reference data has no row for this authorizer, which fails the test.
      EXPECT_EQ(Url(modelo, uf, amb, "NfeStatusServico", versao), url.at(c[0] + "|" + c[2] + "|" + letra))
          << modelo << " " << uf << " " << letra;
      EXPECT_DOUBLE_EQ(versao, 4.0);
      ++conferidos;
    }
  }
  // 27 states times 2 models times 2 environments gives 108, so 54 authorizer rows must pass the
  // skip.
  EXPECT_EQ(conferidos, 27 * 2 * 2);
}

TEST_F(Servicos, ContingencyAndNationalSections) {
  double v = 4.0;
  EXPECT_EQ(Url("NFe", "SVC-AN", taProducao, "NfeAutorizacao", v),
            "https://www.sefazvirtual.fazenda.gov.br/NFeAutorizacao4/NFeAutorizacao4.asmx");
  v = 1.01;
  // The distribution service is looked up at version 1.01, not 4.00.
  EXPECT_EQ(Url("NFe", "AN", taHomologacao, "NFeDistribuicaoDFe", v),
            "https://hom1.nfe.fazenda.gov.br/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx");
}

TEST_F(Servicos, VersionFallbackAndCapitals) {
  // Keys are service_version. Lookup ignores case, so "NFEX" matches "nfex_3.10". It searches
  // downward from the requested version: asking for 4.0 finds 3.10 and sets v to 3.10, and asking
  // for 3.0 skips 3.10 and finds 2.00.
  Tabela(
      "[NFe_SP_P]\nNfeX_2.00=u2\nnfex_3.10=u31\nNfeY_4.00=\nNfeY_3.10=y31\nUsar=NFe_R_P\nNfeZ=plain\n"
      "[NFe_R_P]\nNfeY_4.00=r4\n");
  double v = 4.0;
  EXPECT_EQ(Url("NFe", "SP", taProducao, "NFEX", v), "u31");
  EXPECT_DOUBLE_EQ(v, 3.10);
  v = 3.0;
  EXPECT_EQ(Url("NFe", "SP", taProducao, "NfeX", v), "u2");
  EXPECT_DOUBLE_EQ(v, 2.0);
  // The empty 4.00 key wins the search, so the redirect is followed.
  v = 4.0;
  EXPECT_EQ(Url("NFe", "SP", taProducao, "NfeY", v), "r4");
  EXPECT_DOUBLE_EQ(v, 4.0);
  // No versioned key fits: the plain key, and the caller's version stays.
  v = 4.0;
  EXPECT_EQ(Url("NFe", "SP", taProducao, "NfeZ", v), "plain");
  EXPECT_DOUBLE_EQ(v, 4.0);

  std::string valor;
  v = 4.0;
  // Reads a named section directly, with the same downward version search.
  dfe_->LerChaveVersao("NFe_SP_P", "NfeX", v, valor);
  EXPECT_EQ(valor, "u31");
  v = 4.0;
  // A missing section overwrites valor with an empty string and leaves v at 4.0.
  dfe_->LerChaveVersao("Nenhuma", "NfeX", v, valor);
  EXPECT_EQ(valor, "");
  EXPECT_DOUBLE_EQ(v, 4.0);
}

TEST_F(Servicos, Refusals) {
  // Section names are model_UF_environment. SP redirects to itself, A and B redirect to each
  // other, RJ redirects to a missing section, PR has no section, and MG lacks the requested
  // service.
  Tabela(
      "[NFe_SP_P]\nUsar=NFe_SP_P\n[NFe_A_P]\nUsar=NFe_B_P\n[NFe_B_P]\nUsar=NFe_A_P\n"
      "[NFe_RJ_P]\nUsar=NFe_X_P\n[NFe_MG_P]\nOutro_4.00=u\n");
  auto erro = [&](const std::string& modelo, const std::string& uf) {
    return MensagemDe<EZetaDFeException>([&] {
      double v = 4.0;
      Url(modelo, uf, taProducao, "NfeStatusServico", v);
    });
  };
  EXPECT_EQ(erro("NFe", "SP"),
            "Redirecionamento circular detectado: Sessão \"NFe_SP_P\" no arquivo \"ZetaNFeServicos\"");
  // A two-section cycle is reported at the section where the search started.
  EXPECT_EQ(erro("NFe", "A"), "Redirecionamento circular detectado: Sessão \"NFe_A_P\" no arquivo \"ZetaNFeServicos\"");
  EXPECT_EQ(erro("NFe", "RJ"), "Sessão \"NFe_X_P\", não encontrada no arquivo \"ZetaNFeServicos\"");
  EXPECT_EQ(erro("NFe", "PR"), "Sessão \"NFe_PR_P\", não encontrada no arquivo \"ZetaNFeServicos\"");
  EXPECT_EQ(erro("NFe", "MG"),
            "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_MG_P\" no arquivo "
            "\"ZetaNFeServicos\"");
  // Empty UF and model are refused by their own messages before any section is built.
  EXPECT_EQ(erro("NFe", ""), "UF não pode ser vazia");
  EXPECT_EQ(erro("", "SP"), "ModeloDFe não pode ser vazio");
}

TEST_F(Servicos, NamespaceAndActionSections) {
  // WSDL and SoapAction name other sections, where the same service_version key gives the
  // namespace and the action.
  Tabela(
      "[NFe_BA_P]\nNfeStatusServico_4.00=u\nWSDL=WSDL_V4\nSoapAction=SOAP_V4_BA\n"
      "[WSDL_V4]\nNfeStatusServico_4.00=ns\n[SOAP_V4_BA]\nNfeStatusServico_4.00=act\n");
  double v = 4.0;
  std::string url, ns, action;
  dfe_->LocalizarServico("NFe", "BA", taProducao, "NfeStatusServico", v, url, ns, action);
  EXPECT_EQ(url, "u");
  EXPECT_EQ(ns, "ns");
  EXPECT_EQ(action, "act");
}

TEST_F(Servicos, FileBesideTheProgramReplacesTheEmbeddedTableOnce) {
  {
    // The inner block closes the stream, so the file is written before the lookup. The CRLF line
    // endings are still read.
    std::ofstream f(dados_.Path() / "ZetaNFeServicos.ini");
    f << "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/status\r\n";
  }
  std::vector<std::string> log;
  dfe_->OnGerarLog = [&](const std::string& m, bool&) { log.push_back(m); };
  double v = 4.0;
  EXPECT_EQ(Url("NFe", "SP", taHomologacao, "NfeStatusServico", v), "https://127.0.0.1:1/status");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("do arquivo: " + (dados_.Path() / "ZetaNFeServicos.ini").string()), std::string::npos);
  // Loaded once: later changes are not seen.
  dfe_->Configuracoes().WebServices().SetParamsTexto("[NFe_SP_H]\nNfeStatusServico_4.00=outra\n");
  EXPECT_EQ(Url("NFe", "SP", taHomologacao, "NfeStatusServico", v), "https://127.0.0.1:1/status");
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(Servicos, EmbeddedTableIsLogged) {
  std::vector<std::string> log;
  dfe_->OnGerarLog = [&](const std::string& m, bool&) { log.push_back(m); };
  // Note the argument order: model, UF, version, service, environment.
  EXPECT_EQ(dfe_->LerURLServico("NFe", "SP", 4.0, "NfeStatusServico", taProducao),
            "https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("embutida ZetaNFeServicos"), std::string::npos);
}

TEST_F(Servicos, ShippedTableHoldsEverySection) {
  dfe_->CarregarTabelaServicos();
  const TMemIniFile& tabela = dfe_->TabelaServicos();
  // The sections checked below add up to 127: 108 state sections, 12 from the six other prefixes
  // in both environments, 2 empty NFCe_SVAN ones, and the five WSDL and SOAP sections.
  EXPECT_EQ(tabela.Sections().size(), 127u);
  const char* estados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
  for (const char* amb : {"P", "H"}) {
    for (const char* uf : estados) {
      EXPECT_TRUE(tabela.SectionExists(std::string("NFe_") + uf + "_" + amb)) << uf << amb;
      EXPECT_TRUE(tabela.SectionExists(std::string("NFCe_") + uf + "_" + amb)) << uf << amb;
    }
    for (const char* outra : {"NFe_AN_", "NFe_SVAN_", "NFe_SVRS_", "NFe_SVC-AN_", "NFe_SVC-RS_", "NFCe_SVRS_"})
      EXPECT_TRUE(tabela.SectionExists(outra + std::string(amb))) << outra << amb;
    // The virtual authoriser SVAN serves no NFC-e.
    ASSERT_TRUE(tabela.SectionExists(std::string("NFCe_SVAN_") + amb));
    EXPECT_TRUE(tabela.ReadSection(std::string("NFCe_SVAN_") + amb).empty());
  }
  // One namespace and one action per layout-4.00 service.
  const std::map<std::string, std::string> v4 = {
      {"NfeStatusServico", "NFeStatusServico4/nfeStatusServicoNF"},
      {"NfeAutorizacao", "NFeAutorizacao4/nfeAutorizacaoLote"},
      {"NfeRetAutorizacao", "NFeRetAutorizacao4/nfeRetAutorizacaoLote"},
      {"NfeConsultaProtocolo", "NFeConsultaProtocolo4/nfeConsultaNF"},
      {"NfeInutilizacao", "NFeInutilizacao4/nfeInutilizacaoNF"},
      {"NfeConsultaCadastro", "CadConsultaCadastro4/consultaCadastro"},
      {"RecepcaoEvento", "NFeRecepcaoEvento4/nfeRecepcaoEvento"},
  };
  const std::string wsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/";
  // The namespace is the prefix plus the part before '/'. For NfeStatusServico that is
  // ".../wsdl/NFeStatusServico4", and the action appends "/nfeStatusServicoNF".
  for (const auto& [servico, acao] : v4) {
    const std::string chave = servico + "_4.00";
    for (const char* s : {"WSDL_V4", "WSDL_V4_SP"})
      EXPECT_EQ(tabela.ReadString(s, chave, ""), wsdl + acao.substr(0, acao.find('/'))) << s << " " << chave;
    for (const char* s : {"SOAP_V4", "SOAP_V4_SP", "SOAP_V4_BA"})
      EXPECT_EQ(tabela.ReadString(s, chave, ""), wsdl + acao) << s << " " << chave;
  }
  // Only Bahia's NF-e sections name an action section, which gives the
  // actions the services would build themselves.
  int nomeiam = 0;
  for (const std::string& secao : tabela.Sections())
    if (!tabela.ReadString(secao, "SoapAction", "").empty()) ++nomeiam;
  EXPECT_EQ(nomeiam, 2);
  double v = 4.0;
  std::string url, ns, action;
  // BA names SOAP_V4_BA, so the action comes from that section.
  dfe_->LocalizarServico("NFe", "BA", taProducao, "NfeStatusServico", v, url, ns, action);
  EXPECT_EQ(action, wsdl + "NFeStatusServico4/nfeStatusServicoNF");
}

TEST_F(Servicos, ShippedTableGivesEveryStatesNFCeConsultationAddressAsPublished) {
  int conferidos = 0;
  for (const auto& c : LerTsv("nfce-consultation.tsv")) {
    const TpcnTipoAmbiente amb = c[1] == "P" ? taProducao : taHomologacao;
    // Columns: UF, environment letter, URL. Version 2.0 is asked for, and 54 rows means 27 states
    // in two environments.
    EXPECT_EQ(dfe_->LerURLServico("NFCe", c[0], 2.0, "URL-ConsultaNFCe", amb), c[2]) << c[0] << " " << c[1];
    ++conferidos;
  }
  EXPECT_EQ(conferidos, 54);
}
