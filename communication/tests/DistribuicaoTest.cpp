// Document distribution, the NFC-e security-code service and the generic
// sending against the fake tax authority.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "ComponenteSefazTeste.h"
#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaNFe.h"
#include "ZetaNFeWebServices.h"
#include "pcnRetAdmCSCNFCe.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Path of the distribution service on the fake authority; scenarios are keyed by this path.
constexpr const char* kDistribuicao = "/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx";
// The key of every document the fake distributes.
const std::string kChave = "35240511222333000181550010000004561123456788";
// The four file names are built from the key with a prefix or suffix per document kind, and the
// tests compare these exact names.
const std::string kResNFe = kChave + "-resNFe.xml";
const std::string kResEvento = "110110" + kChave + "02-resEventoNFe.xml";
const std::string kNota = kChave + "-nfe.xml";
const std::string kProcEvento = "110111" + kChave + "01-procEventoNFe.xml";

class Distribuicao : public TesteSefazFalsa {
 protected:
  Distribuicao() : TesteSefazFalsa("distribuicao") {}
  // The base SetUp runs first and prepares nfe_. Every test then starts with author state 35, this
  // CNPJ and last NSU "0".
  void SetUp() override {
    TesteSefazFalsa::SetUp();
    TDistribuicaoDFe& dist = nfe_.Servicos().ServicoDistribuicao();
    dist.cUFAutor = 35;
    dist.CNPJCPF = "11222333000181";
    dist.ultNSU = "0";
  }

  // The names of the distributed documents written anywhere in the folder.
  std::set<std::string> DocumentosGravados() const {
    std::set<std::string> nomes;
    // Only the four known names are kept, so other files saved in the folder do not affect
    // comparisons. The set also merges the same name found in several subfolders.
    for (const auto& e : std::filesystem::recursive_directory_iterator(pasta_.Path())) {
      const std::string nome = e.path().filename().string();
      if (nome == kResNFe || nome == kResEvento || nome == kNota || nome == kProcEvento) nomes.insert(nome);
    }
    return nomes;
  }
};

TEST_F(Distribuicao, DocumentsAreNamedByKindAndSavedAsTheFileOptionsSay) {
  struct Caso {
    const char* nome;
    std::string passo;
    bool salvarEvento;
    std::vector<std::string> lista;
    std::set<std::string> gravados;
  };
  // With events not saved, ListaArquivos still names all four documents, but only the note and its
  // summary are written. Status 137 and a key shaped like a path list and write nothing, though
  // Processar still returns true.
  const std::vector<Caso> casos = {
      {"138, events not saved", "docs=resumos", false, {kResNFe, kResEvento, kNota, kProcEvento}, {kResNFe, kNota}},
      {"138, events saved",
       "docs=resumos",
       true,
       {kResNFe, kResEvento, kNota, kProcEvento},
       {kResNFe, kResEvento, kNota, kProcEvento}},
      {"138 entity-escaped",
       "docs=resumos,tipo=escapado",
       true,
       {kResNFe, kResEvento, kNota, kProcEvento},
       {kResNFe, kResEvento, kNota, kProcEvento}},
      {"137", "cStat=137", true, {}, {}},
      {"a key that is a path", "docs=hostil", true, {}, {}},
  };
  TDistribuicaoDFe& dist = nfe_.Servicos().ServicoDistribuicao();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clearing the save folder first stops files written by earlier cases from counting for the
    // current case.
    std::filesystem::remove_all(pasta_.File("salvar"));
    nfe_.Configuracoes().Arquivos().SalvarEvento = c.salvarEvento;
    sefaz_.Cenario(kDistribuicao, {c.passo});
    EXPECT_TRUE(dist.Processar());
    EXPECT_EQ(dist.ListaArquivos(), c.lista);
    EXPECT_EQ(DocumentosGravados(), c.gravados);
  }
  // The last 138 wrote each document whole, with its declaration.
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta_.Path())) {
    if (e.path().filename() == kNota) {
      EXPECT_EQ(TextoXPath(ReadFile(e.path()), "local-name(/*)"), "nfeProc");
    }
  }
}

TEST_F(Distribuicao, RequestGoesToTheNationalEnvironmentWithoutHeader) {
  TDistribuicaoDFe& dist = nfe_.Servicos().ServicoDistribuicao();
  // The blanks are trimmed and the NSU is zero-padded to 15 digits, as the request body shows.
  dist.NSU = " 5 ";
  dist.chNFe = kChave;
  sefaz_.Cenario(kDistribuicao, {"cStat=137"});
  EXPECT_TRUE(dist.Processar());
  EXPECT_EQ(dist.Mensagem, "Nenhum documento localizado");
  const std::vector<RequisicaoFalsa> r = sefaz_.Requisicoes();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].caminho, kDistribuicao);
  EXPECT_THAT(r[0].corpo, HasSubstr("<soap12:Body><nfeDistDFeInteresse xmlns=\"http://www.portalfiscal.inf.br/nfe/"
                                    "wsdl/NFeDistribuicaoDFe\"><nfeDadosMsg><distDFeInt "));
  // The NSU wins over the key.
  EXPECT_THAT(r[0].corpo, HasSubstr("<consNSU><NSU>000000000000005</NSU></consNSU>"));
  EXPECT_EQ(r[0].corpo.find("consChNFe"), std::string::npos);
  // The request is sent with no SOAP header element.
  EXPECT_EQ(r[0].corpo.find("Header"), std::string::npos);
}

TEST_F(Distribuicao, RepliesThatWouldInflatePastTheCapAreRefusedNamingIt) {
  struct Caso {
    const char* passo;
    const char* nsu;  // the document at which the cap is reached
  };
  TDistribuicaoDFe& dist = nfe_.Servicos().ServicoDistribuicao();
  // In the first scenario the cap is reached at the first document (NSU 1), in the second at the
  // fifth (NSU 5). Each time Processar throws, with the service name as a prefix, and leaves the
  // file list empty.
  for (const Caso& c : {Caso{"docs=bomba", "000000000000001"}, Caso{"docs=bombas", "000000000000005"}}) {
    SCOPED_TRACE(c.passo);
    sefaz_.Cenario(kDistribuicao, {c.passo});
    const std::string mensagem = MensagemDe<EZetaDFeException>([&] { dist.Processar(); });
    EXPECT_THAT(mensagem, StartsWith("WebService Distribuição de DFe:\r\n"));
    EXPECT_THAT(mensagem, HasSubstr(std::string("docZip NSU ") + c.nsu +
                                    ": documento descompactado excede o limite de 16 MiB por documento e 64 MiB por "
                                    "resposta"));
    EXPECT_TRUE(dist.ListaArquivos().empty());
  }
  // This is checked after both scenarios, so neither refused reply leaves a partial document on
  // disk.
  EXPECT_TRUE(DocumentosGravados().empty());
}

TEST_F(Distribuicao, SecurityCodeServiceAsksForANewCode) {
  nfe_.Configuracoes().Geral().SetModeloDF(moNFCe);
  nfe_.Configuracoes().WebServices().SetUF("GO");
  TAdministrarCSCNFCe& csc = nfe_.Servicos().ServicoCSC();
  csc.raizCNPJ = "11222333";
  csc.indOp = indopNovoCSC;
  // Saving is turned on in both groups, so finding no file whose name contains "csc" shows the
  // codes are deliberately not written.
  nfe_.Configuracoes().Geral().Salvar = true;
  nfe_.Configuracoes().WebServices().Salvar = true;
  EXPECT_TRUE(csc.Processar());
  // The codes travel in the request and the answer: neither is kept on disk.
  const std::filesystem::path salvar = pasta_.File("salvar");
  if (std::filesystem::exists(salvar))
    for (const auto& arquivo : std::filesystem::recursive_directory_iterator(salvar)) {
      EXPECT_EQ(arquivo.path().filename().string().find("csc"), std::string::npos) << arquivo.path();
    }
  EXPECT_EQ(csc.cStat, 150);
  EXPECT_EQ(csc.RetornoCSC().indOp, indopNovoCSC);

  const RequisicaoFalsa r = sefaz_.Requisicoes().back();
  EXPECT_EQ(r.caminho, "/nfe/services/v2/CscNFCe");
  EXPECT_THAT(r.Cabecalho("soapaction"), HasSubstr("wsdl/CscNFCe/admCscNFCe"));
  EXPECT_THAT(r.corpo, HasSubstr("<raizCNPJ>11222333</raizCNPJ>"));

  // Status 154 makes Processar return false, and Mensagem takes the rejection text.
  sefaz_.Cenario("/nfe/services/v2/CscNFCe", {"cStat=154"});
  EXPECT_FALSE(csc.Processar());
  EXPECT_EQ(csc.Mensagem, "Rejeicao: codigo 154 do teste");
}

TEST_F(Distribuicao, GenericSendingPostsTheXmlUnchangedAndSavesNothing) {
  TNFeEnvioWebService& envio = nfe_.Servicos().ServicoEnvioGenerico();
  const std::string acao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
  const std::string xml =
      "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
      "<xServ>STATUS</xServ></consStatServ>";
  envio.EnderecoEnvio = sefaz_.URL("/generico");
  envio.SoapAction = acao;
  envio.XMLRequisicao = xml;
  std::vector<int> estados;
  nfe_.OnStatusChange = [&](TZetaNFe& n) { estados.push_back(n.Status()); };

  // The version is read from the versao attribute of the given XML. No status-change callback
  // fires, the XML is wrapped unchanged in nfeDadosMsg under the SOAP action's namespace, and no
  // save folder is created.
  EXPECT_TRUE(envio.Processar());

  EXPECT_EQ(envio.VersaoDados, "4.00");
  EXPECT_THAT(envio.RespostaExtraida, StartsWith("<nfeResultMsg"));
  EXPECT_THAT(envio.RespostaExtraida, HasSubstr("<cStat>107</cStat>"));
  EXPECT_TRUE(estados.empty());
  const RequisicaoFalsa r = sefaz_.Requisicoes().back();
  EXPECT_EQ(r.caminho, "/generico");
  EXPECT_THAT(r.corpo, HasSubstr("<soap12:Body><nfeDadosMsg xmlns=\"" + acao + "\">" + xml + "</nfeDadosMsg>"));
  EXPECT_FALSE(std::filesystem::exists(pasta_.File("salvar")));

  // An HTTP 500 reply raises an exception whose message names the SOAP action.
  sefaz_.Cenario("/generico", {"tipo=500"});
  EXPECT_THAT(MensagemDe<EZetaDFeException>([&] { envio.Processar(); }),
              StartsWith("WebService: " + acao + "\r\n- Inativo ou Inoperante tente novamente."));
}

}  // namespace
