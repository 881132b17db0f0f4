// Number-range voiding and the taxpayer registry query against the fake tax
// authority. The processed voiding file is judged by xmllint against the
// published procInutNFe schema and by xmlsec1 (the request's signature).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "ComponenteSefazTeste.h"
#include "ExcecaoTeste.h"
#include "SefazFalsa.h"
#include "Utf8.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaNFe.h"
#include "ZetaNFeWebServices.h"
#include "pcnRetConsCad.h"

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Path where the fake authority answers model-55 voidings. Scenarios are set on it, and requests
// are matched against it.
constexpr const char* kInutilizacao = "/ws/nfeinutilizacao4.asmx";
constexpr const char* kCadastroSP = "/ws/cadconsultacadastro4.asmx";
// Mato Grosso's registry path differs in shape from São Paulo's. The first two registry requests
// below go here, and the third goes to kCadastroSP.
constexpr const char* kCadastroMT = "/nfews/v2/services/CadConsultaCadastro4";
// The bare digits of the CNPJ that Inutilizar passes with punctuation. The expected Id holds these
// digits, so the punctuation is stripped before the Id is built.
constexpr const char* kCnpj = "11222333000181";
// "ID", state 35, year 24, the CNPJ, model 55, series 001, numbers 10 and 20.
constexpr const char* kIdDigitos =
    "35"
    "24"
    "11222333000181"
    "55"
    "001"
    "000000010"
    "000000020";
// Built from the source directory, so xmllint finds the schema whatever the working directory.
const std::string kEsquemaProcInut = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/procInutNFe_v4.00.xsd";

// The base fixture supplies nfe_, sefaz_ and pasta_, which every test below uses.
class InutilizacaoCadastro : public TesteSefazFalsa {
 protected:
  InutilizacaoCadastro() : TesteSefazFalsa("inutilizacao-cadastro") {}

  // The default justification has 37 characters, well over the 15-character minimum checked in
  // VoidingRefusalsComeBeforeAnythingIsSent.
  void Inutilizar(int modelo = 55, const std::string& justificativa = "Numeracao pulada por falha do sistema") {
    // Year 2024, series 1 and numbers 10 to 20 become the "24", "001", "000000010" and "000000020"
    // of kIdDigitos. State 35 is not passed here.
    nfe_.Servicos().InutilizarFaixa("11.222.333/0001-81", justificativa, 2024, modelo, 1, 10, 20);
  }
};

TEST_F(InutilizacaoCadastro, ApprovedVoidingSavesAProcessedDocumentThatValidatesAndVerifies) {
  Inutilizar();

  const TNFeInutilizacao& inut = nfe_.Servicos().ServicoInutilizacao();
  EXPECT_EQ(inut.cStat, 102);
  EXPECT_EQ(inut.NumeroProtocolo, "135000000000003");
  EXPECT_EQ(inut.IdInutilizacao, std::string("ID") + kIdDigitos);
  EXPECT_THAT(inut.ArquivoProcInut, EndsWith(std::string("/") + kIdDigitos + "-procInutNFe.xml"));
  const std::string salvo = ReadFile(inut.ArquivoProcInut);
  // The root must hold the request first and the answer second; the schema check below depends on
  // that order.
  EXPECT_EQ(TextoXPath(salvo, "local-name(/*)"), "ProcInutNFe");
  EXPECT_EQ(TextoXPath(salvo, "local-name(/*/*[1])"), "inutNFe");
  EXPECT_EQ(TextoXPath(salvo, "local-name(/*/*[2])"), "retInutNFe");
  const ResultadoComando esquema =
      Executar("xmllint --noout --schema '" + kEsquemaProcInut + "' '" + inut.ArquivoProcInut + "' 2>&1");
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
  // The Id of infInut is declared as an ID attribute so that the Reference resolves, and only the
  // test CA is trusted.
  const ResultadoComando assinatura = Executar("xmlsec1 --verify --id-attr:Id infInut --trusted-pem '" +
                                               CertificadoTeste("ca.pem") + "' '" + inut.ArquivoProcInut + "' 2>&1");
  EXPECT_EQ(assinatura.status, 0) << assinatura.saida;

  const std::vector<RequisicaoFalsa> requisicoes = sefaz_.Requisicoes();
  // Exactly one request, so a voiding sends nothing besides itself.
  ASSERT_EQ(requisicoes.size(), 1u);
  EXPECT_EQ(requisicoes[0].caminho, kInutilizacao);
  // Here inutNFe sits directly inside nfeDadosMsg, with no wrapper element named after the
  // operation.
  EXPECT_THAT(requisicoes[0].corpo,
              HasSubstr("<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4\">"
                        "<inutNFe"));
  EXPECT_THAT(requisicoes[0].Cabecalho("soapaction"), HasSubstr("NFeInutilizacao4/nfeInutilizacaoNF"));
  // Request and answer files carry the Id's digits.
  EXPECT_TRUE(std::filesystem::exists(pasta_.File("salvar") + "/" + kIdDigitos + "-ped-inu.xml"));
  EXPECT_TRUE(std::filesystem::exists(pasta_.File("salvar") + "/" + kIdDigitos + "-inu.xml"));
}

TEST_F(InutilizacaoCadastro, AlreadyVoidedRangeKeepsTheDocumentAndFails) {
  sefaz_.Cenario(kInutilizacao, {"cStat=563"});
  // Code 563 still throws, but the next line shows the processed document was written anyway.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { Inutilizar(); }), "Rejeicao: codigo 563 do teste");
  const TNFeInutilizacao& inut = nfe_.Servicos().ServicoInutilizacao();
  EXPECT_EQ(TextoXPath(ReadFile(inut.ArquivoProcInut), "local-name(/*)"), "ProcInutNFe");

  // Any other refusal builds nothing.
  sefaz_.Cenario(kInutilizacao, {"cStat=241"});
  // Removing the 563 leftover first means the check at 96 proves that code 241 writes no file.
  std::filesystem::remove(inut.ArquivoProcInut);
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { Inutilizar(); }), "Rejeicao: codigo 241 do teste");
  // inut is a reference, so it shows the state after the latest call; a plain rejection leaves
  // XMLProcInut empty.
  EXPECT_EQ(inut.XMLProcInut, "");
  EXPECT_FALSE(std::filesystem::exists(inut.ArquivoProcInut));
}

// A repeat of an approved voiding is answered 563 without a protocol: the
// document of the first, which holds it, is what stays on disk.
TEST_F(InutilizacaoCadastro, RepeatedVoidingKeepsTheDocumentWithTheProtocol) {
  Inutilizar();
  const TNFeInutilizacao& inut = nfe_.Servicos().ServicoInutilizacao();
  const std::string aprovado = ReadFile(inut.ArquivoProcInut);
  // ASSERT stops the test here because the rest compares against this approved document.
  ASSERT_EQ(TextoXPath(aprovado, "//*[local-name()=\"nProt\"]"), "135000000000003");

  sefaz_.Cenario(kInutilizacao, {"cStat=563"});
  EXPECT_THROW(Inutilizar(), EZetaDFeException);
  // The 563 repeat neither overwrites the file nor replaces the document held in memory.
  EXPECT_EQ(ReadFile(inut.ArquivoProcInut), aprovado);
  EXPECT_EQ(inut.XMLProcInut, aprovado);
}

// An answer that travels entity-escaped inside its result element is stored
// as markup: the processed document still validates.
TEST_F(InutilizacaoCadastro, EscapedAnswerGivesAValidProcessedDocument) {
  // The fake answer arrives entity-escaped; the schema check proves it was unescaped before
  // storing.
  sefaz_.Cenario(kInutilizacao, {"tipo=escapado"});
  Inutilizar();
  const TNFeInutilizacao& inut = nfe_.Servicos().ServicoInutilizacao();
  EXPECT_EQ(inut.cStat, 102);
  EXPECT_EQ(TextoXPath(ReadFile(inut.ArquivoProcInut), "local-name(/*/*[2])"), "retInutNFe");
  const ResultadoComando esquema =
      Executar("xmllint --noout --schema '" + kEsquemaProcInut + "' '" + inut.ArquivoProcInut + "' 2>&1");
  EXPECT_EQ(esquema.status, 0) << esquema.saida;
}

TEST_F(InutilizacaoCadastro, VoidingRefusalsComeBeforeAnythingIsSent) {
  struct Caso {
    const char* nome;
    std::string cnpj, justificativa;
    int modelo;
    std::string mensagem;
  };
  // "  " plus 14 x's plus "  " trims to 14 characters. "çãçã…" is 14 characters in 28 bytes, so it
  // shows the count is in characters, not bytes.
  const std::vector<Caso> casos = {
      {"14 characters", kCnpj, "  " + std::string(14, 'x') + "  ", 55,
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
      {"14 accented characters (28 bytes)", kCnpj, "çãçãçãçãçãçãçã", 55,
       "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres"},
      {"blank", kCnpj, "   ", 55,
       "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"},
      {"model 57", kCnpj, "Numeracao pulada por falha", 57, "Modelo Inválido: 57"},
      {"check digit", "11.222.333/0001-82", "Numeracao pulada por falha", 55, "CNPJ: 11222333000182, inválido."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(MensagemDe<EZetaDFeException>(
                  [&] { nfe_.Servicos().InutilizarFaixa(c.cnpj, c.justificativa, 2024, c.modelo, 1, 10, 20); }),
              c.mensagem);
  }
  // None of the five refusals reached the fake authority.
  EXPECT_TRUE(sefaz_.Requisicoes().empty());
}

TEST_F(InutilizacaoCadastro, JustificationIsStoredTrimmedAndCountedInCharacters) {
  TNFeInutilizacao& inut = nfe_.Servicos().ServicoInutilizacao();
  // The first text trims to 15 digits; the second is 15 two-byte characters. Both are exactly at
  // the minimum.
  for (const std::string& texto : {std::string("   123456789012345"), std::string("çãçãçãçãçãçãçãç")}) {
    // The added trailing space, together with the first text's leading spaces, exercises trimming
    // on both ends.
    inut.AtribuirJustificativa(texto + " ");
    EXPECT_EQ(inut.TextoJustificativa(), std::string(utf8::Trim(texto)));
  }
}

TEST_F(InutilizacaoCadastro, ConsumerNoteVoidingGoesToTheConsumerNoteAddress) {
  Inutilizar(65);
  const std::vector<RequisicaoFalsa> requisicoes = sefaz_.Requisicoes();
  ASSERT_EQ(requisicoes.size(), 1u);
  // The NFC-e section of the table spells the path its own way.
  EXPECT_EQ(requisicoes[0].caminho, "/ws/NFeInutilizacao4.asmx");
  EXPECT_THAT(requisicoes[0].corpo, HasSubstr("<mod>65</mod>"));
}

TEST_F(InutilizacaoCadastro, MatoGrossoEnvelopeIsUsedForItsCallOnly) {
  TNFeConsultaCadastro& cad = nfe_.Servicos().ServicoConsultaCadastro();
  // Lower-case "mt" is sent exactly as written, as <UF>mt</UF> in the check at 194 shows.
  cad.UF = "mt";
  cad.AtribuirCNPJ(kCnpj);
  EXPECT_TRUE(cad.Processar());
  EXPECT_EQ(cad.cStat, 111);
  ASSERT_EQ(cad.RetornoCadastro().InfCad.Count(), 1);
  EXPECT_EQ(cad.RetornoCadastro().InfCad[0].xNome, "EMPRESA TESTE LTDA");
  // The MT call wraps the body in consultaCadastro; afterwards the body element is back to plain
  // nfeDadosMsg.
  EXPECT_EQ(cad.ElementoCorpo, "nfeDadosMsg");

  // A failed call puts the body element back too.
  sefaz_.Cenario(kCadastroMT, {"tipo=500"});
  // Even when the call throws, ElementoCorpo is restored, so a later SP call is not sent with MT's
  // envelope.
  EXPECT_THROW(cad.Processar(), EZetaDFeException);
  EXPECT_EQ(cad.ElementoCorpo, "nfeDadosMsg");

  // An empty state is the configured one, and stays set.
  cad.UF = "";
  // An empty UF takes the configured state, SP. The value is written back to cad.UF and is still
  // there afterwards.
  EXPECT_TRUE(cad.Processar());
  EXPECT_EQ(cad.UF, "SP");

  const std::vector<RequisicaoFalsa> r = sefaz_.Requisicoes();
  // Three requests: two MT calls (one succeeded, one failed) and the SP call.
  ASSERT_EQ(r.size(), 3u);
  const std::string wsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4";
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(r[i].caminho, kCadastroMT);
    EXPECT_THAT(r[i].corpo, HasSubstr("<soap12:Body><consultaCadastro xmlns=\"" + wsdl +
                                      "\"><nfeDadosMsg><ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
                                      "versao=\"2.00\"><infCons><xServ>CONS-CAD</xServ><UF>mt</UF><CNPJ>" +
                                      kCnpj + "</CNPJ>"));
  }
  EXPECT_EQ(r[2].caminho, kCadastroSP);
  EXPECT_THAT(r[2].corpo, HasSubstr("<soap12:Body><nfeDadosMsg xmlns=\"" + wsdl + "\"><ConsCad "));
  // The SP request carries no consultaCadastro wrapper.
  EXPECT_THAT(r[2].corpo, Not(HasSubstr("consultaCadastro")));
  // No request from either envelope has a SOAP Header.
  for (const RequisicaoFalsa& req : r) EXPECT_THAT(req.corpo, Not(HasSubstr("Header")));
}

TEST_F(InutilizacaoCadastro, RegistryDocumentsAreExclusiveAndANotFoundIsFalse) {
  TNFeConsultaCadastro& cad = nfe_.Servicos().ServicoConsultaCadastro();
  cad.IE = "111111111111";
  // Setting a CNPJ clears IE; the next lines show that a CPF clears the CNPJ.
  cad.AtribuirCNPJ(kCnpj);
  EXPECT_EQ(cad.IE, "");
  cad.AtribuirCPF("12345678909");
  EXPECT_EQ(cad.CNPJ(), "");
  EXPECT_EQ(cad.CPF(), "12345678909");
  // An empty CNPJ does not clear the CPF already set.
  cad.AtribuirCNPJ("");
  EXPECT_EQ(cad.CPF(), "12345678909");

  sefaz_.Cenario(kCadastroSP, {"cStat=259"});
  // Unlike the voiding, a registry rejection such as 259 returns false instead of throwing, and
  // leaves no InfCad entries.
  EXPECT_FALSE(cad.Processar());
  EXPECT_EQ(cad.Mensagem, "Rejeicao: codigo 259 do teste");
  EXPECT_EQ(cad.RetornoCadastro().InfCad.Count(), 0);
  // The query sent the CPF as the last field of infCons.
  EXPECT_THAT(sefaz_.Requisicoes().back().corpo, HasSubstr("<CPF>12345678909</CPF></infCons>"));
}

}  // namespace
