// The signature check tells a signature that does not match the note from one
// that matches but whose signer is not vouched for: another company's
// certificate, or the emitter's under a chain the program does not trust (a
// CA left out of the trusted roots, a self-signed certificate). A signature
// that matches names its signer from the certificate.

#include <gtest/gtest.h>

#include <fstream>

#include "AdulteracaoTeste.h"
#include "ArquivosAssinadosTeste.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "Clock.h"
#include "NotaTeste.h"
#include "PastaDadosTeste.h"
#include "ProcessosTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"

using namespace adulteracao;

namespace {

const char* Nome(TVeredictoAssinatura v) {
  switch (v) {
    case TVeredictoAssinatura::Confere:
      return "Confere";
    case TVeredictoAssinatura::CadeiaNaoConfiavel:
      return "CadeiaNaoConfiavel";
    case TVeredictoAssinatura::AssinanteNaoEmitente:
      return "AssinanteNaoEmitente";
    case TVeredictoAssinatura::EstruturaRecusada:
      return "EstruturaRecusada";
    case TVeredictoAssinatura::ForaDaAssinatura:
      return "ForaDaAssinatura";
    case TVeredictoAssinatura::NaoConferida:
      return "NaoConferida";
    case TVeredictoAssinatura::NaoConfere:
      return "NaoConfere";
  }
  return "?";
}

TVeredictoAssinatura VeredictoEsperado(arquivos_assinados::TLido lido) {
  switch (lido) {
    case arquivos_assinados::TLido::Fora:
      return TVeredictoAssinatura::ForaDaAssinatura;
    case arquivos_assinados::TLido::NaoConferida:
      return TVeredictoAssinatura::NaoConferida;
    case arquivos_assinados::TLido::NaoConfere:
      return TVeredictoAssinatura::NaoConfere;
    case arquivos_assinados::TLido::Inalterada:
      break;
  }
  return TVeredictoAssinatura::EstruturaRecusada;
}

class VeredictoAssinatura : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetNow(EncodeDateTime(2024, 5, 10, 10, 30, 0, 0)); }
  void TearDown() override { Clock::ResetNow(); }
  TempDir pasta_{"veredicto-assinatura"};
  PastaDadosTeste dados_;  // no roots file of the data folder trusted besides the ones set
};

}  // namespace

TEST_F(VeredictoAssinatura, TellsAMatchingSignatureByItsSignerFromOneThatDoesNotMatch) {
  const std::string nota = NotaTeste(1);
  const std::string daEmpresa = AssinarComXmlsec(nota, kChaveTeste, pasta_);
  const std::string autoAssinada =
      AssinarComXmlsecPor(CertificadoTeste("empresa.key"), CertificadoAutoAssinado(pasta_), nota, kChaveTeste, pasta_);
  const std::string daOutra =
      AssinarComXmlsecPor(CertificadoTeste("outra.key"), CertificadoTeste("outra.pem"), nota, kChaveTeste, pasta_);
  const std::string empresa = std::string("\"EMPRESA TESTE LTDA\" (CNPJ ") + kCnpjEmpresaTeste + ")";
  const struct {
    const char* nome;
    std::string xml;
    bool confiaNaCA;  // the test CA among the trusted roots
    TVeredictoAssinatura veredicto;
    std::string assinante;
    const char* dito;  // part of the error text; none when valid
  } casos[] = {
      {"the emitter's, trusted", daEmpresa, true, TVeredictoAssinatura::Confere, empresa, nullptr},
      {"the emitter's, its CA not trusted", daEmpresa, false, TVeredictoAssinatura::CadeiaNaoConfiavel, empresa,
       "não pertence a uma cadeia confiável"},
      {"the emitter's, self-signed", autoAssinada, true, TVeredictoAssinatura::CadeiaNaoConfiavel, empresa,
       "não pertence a uma cadeia confiável"},
      {"another company's", daOutra, true, TVeredictoAssinatura::AssinanteNaoEmitente,
       std::string("\"OUTRA EMPRESA SA\" (CNPJ ") + kCnpjOutraTeste + ")", "que não é o emitente"},
      {"altered after signing", Trocar(daEmpresa, "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9"), true,
       TVeredictoAssinatura::NaoConfere, "", "DigestValue não confere"},
      {"self-signed, altered after signing", Trocar(autoAssinada, "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9"), true,
       TVeredictoAssinatura::NaoConfere, "", "DigestValue não confere"},
      {"unsigned", nota, true, TVeredictoAssinatura::NaoConfere, "", "Falha na validação da assinatura"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TZetaNFe nfe;
    ConfigurarCarga(nfe);
    if (!c.confiaNaCA) nfe.Configuracoes().Certificados().RaizesConfiaveis.clear();
    NotaFiscal& lida = nfe.ListaNotas().NovaNota();
    lida.DefinirXMLOriginal(c.xml);
    EXPECT_EQ(lida.ConferirAssinatura(), c.dito == nullptr) << lida.ErroValidacao();
    EXPECT_STREQ(Nome(lida.VeredictoAssinatura()), Nome(c.veredicto));
    EXPECT_EQ(lida.AssinanteNota(), c.assinante);
    if (c.dito != nullptr) {
      EXPECT_NE(lida.ErroValidacao().find(c.dito), std::string::npos) << lida.ErroValidacao();
    }
    // The check of a note no way in loads judges the same signature the same way.
    EXPECT_EQ(lida.ConferirAssinatura(false), c.dito == nullptr) << lida.ErroValidacao();
    EXPECT_STREQ(Nome(lida.VeredictoAssinatura()), Nome(c.veredicto));
  }
}

// A file refused for how it is written is judged as the layout's signature
// verifier reads it: a signature that matches what it signs is told apart
// from one that does not. A DTD is passed over, nothing it declares used: a
// text that reads only with an entity it declares, kept inside or in another
// file, multiplying itself or not, is not checked; a default attribute it
// would add lies outside what the signature covers.
TEST_F(VeredictoAssinatura, AFileRefusedForHowItIsWrittenIsJudgedAsAVerifierReadsIt) {
  const std::string nota = NotaTeste(1);
  const std::string comDtd =
      AssinarComXmlsec("<!DOCTYPE NFe [<!ATTLIST infNFe Id ID #IMPLIED>]>" + nota, kChaveTeste, pasta_);
  const std::string padrao =
      AssinarComXmlsec("<!DOCTYPE NFe [<!ATTLIST infNFe origem CDATA \"fora\">]>" + nota, kChaveTeste, pasta_);
  const std::string prefixada = AssinarComXmlsecComPrefixo(nota, kChaveTeste, pasta_);
  // The emitter's name taken from an entity, the signature left as it was.
  const auto comEntidade = [&](const std::string& declaracoes, const std::string& referencia) {
    return Trocar(Trocar(comDtd, "<!ATTLIST infNFe Id ID #IMPLIED>", declaracoes), "<xNome>EMPRESA TESTE LTDA<",
                  "<xNome>" + referencia + "<");
  };
  const std::string fora = pasta_.File("fora.txt");
  std::ofstream(fora) << "EMPRESA TESTE LTDA";
  std::string bomba = "<!ENTITY e0 \"EMPRESA TESTE LTDA\">";
  for (int i = 1; i <= 12; ++i) {
    std::string dez;
    for (int n = 0; n < 10; ++n) dez += "&e" + std::to_string(i - 1) + ";";
    bomba += "<!ENTITY e" + std::to_string(i) + " \"" + dez + "\">";
  }
  const char* const naoConferida = "a assinatura não pôde ser conferida: XML inválido: ";
  const char* const soComADtd = "o texto só se lê com o que a DTD (DOCTYPE) declara";
  const struct {
    const char* nome;
    std::string xml;
    bool xmlsec;  // xmlsec1 verifies it
    TVeredictoAssinatura veredicto;
    const char* dito;   // part of the error text
    const char* aviso;  // part of AvisoAssinatura
  } casos[] = {
      {"a DTD naming the Id", comDtd, true, TVeredictoAssinatura::EstruturaRecusada, "DTD (DOCTYPE) não é aceita", ""},
      {"a DTD with a default attribute", padrao, true, TVeredictoAssinatura::ForaDaAssinatura,
       "fora do que a assinatura cobre: o atributo origem=\"fora\" em <infNFe>, que a DTD (DOCTYPE) acrescenta",
       "o atributo origem=\"fora\" em <infNFe>, que a DTD (DOCTYPE) acrescenta"},
      {"a prefix on the signature", prefixada, true, TVeredictoAssinatura::EstruturaRecusada,
       "Uso de prefixo de namespace não permitido: <ds:Signature>", ""},
      {"a prefix, altered after signing", Trocar(prefixada, "PRODUTO DE TESTE 1", "PRODUTO DE TESTE 9"), false,
       TVeredictoAssinatura::NaoConfere, "DigestValue não confere", ""},
      {"an entity for the emitter's name", comEntidade("<!ENTITY e \"EMPRESA TESTE LTDA\">", "&e;"), false,
       TVeredictoAssinatura::NaoConferida, naoConferida, soComADtd},
      {"an entity kept in a file", comEntidade("<!ENTITY e SYSTEM \"" + fora + "\">", "&e;"), false,
       TVeredictoAssinatura::NaoConferida, naoConferida, soComADtd},
      {"an entity multiplying itself", comEntidade(bomba, "&e12;"), false, TVeredictoAssinatura::NaoConferida,
       naoConferida, soComADtd},
      {"not well-formed", Trocar(prefixada, "</ds:Signature>", "</Signature>"), false,
       TVeredictoAssinatura::NaoConferida, naoConferida, "XML inválido: "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(VerificarComXmlsec(c.xml, pasta_), c.xmlsec);
    TZetaNFe nfe;
    ConfigurarCarga(nfe);
    NotaFiscal& lida = nfe.ListaNotas().NovaNota();
    lida.DefinirXMLOriginal(c.xml);
    EXPECT_FALSE(lida.ConferirAssinatura(false));
    EXPECT_STREQ(Nome(lida.VeredictoAssinatura()), Nome(c.veredicto));
    EXPECT_NE(lida.ErroValidacao().find(c.dito), std::string::npos) << lida.ErroValidacao();
    // The signer is named, and vouched for here (the emitter, the test CA trusted).
    const bool confere = c.veredicto == TVeredictoAssinatura::EstruturaRecusada;
    EXPECT_EQ(lida.AssinanteNota(),
              confere ? std::string("\"EMPRESA TESTE LTDA\" (CNPJ ") + kCnpjEmpresaTeste + ")" : std::string());
    EXPECT_NE(lida.AvisoAssinatura().find(c.aviso), std::string::npos) << lida.AvisoAssinatura();
    EXPECT_EQ(lida.AvisoAssinatura().empty(), *c.aviso == '\0') << lida.AvisoAssinatura();
  }
  EXPECT_EQ(ReadFile(fora), "EMPRESA TESTE LTDA");
}

// Each crafted file is answered as "Validar Assinatura" reads it (refused by
// loading, its signature judged as written) by a child process whose address
// space is held to what it has plus 256 MB: no entity is multiplied, in text
// or attribute, and each child ends with the verdict the file calls for.
TEST_F(VeredictoAssinatura, EveryCraftedFileIsAnsweredWithinAMemoryLimit) {
  const std::vector<arquivos_assinados::TArquivo> arquivos = arquivos_assinados::ArquivosForjados(pasta_);
  const std::vector<bool> respondidos = EmProcessos(static_cast<int>(arquivos.size()), [&](int i) {
    if (!LimitarMemoria(rlim_t{256} << 20)) return false;
    const arquivos_assinados::TArquivo& a = arquivos[static_cast<std::size_t>(i)];
    TZetaNFe nfe;
    ConfigurarCarga(nfe);
    NotaFiscal& nota = nfe.ListaNotas().NovaNota();
    try {
      nota.CarregarXML(a.xml, false);
      return false;
    } catch (const EZetaNFeException&) {
      nota.DefinirXMLOriginal(a.xml);
    }
    return !nota.ConferirAssinatura(false) && nota.VeredictoAssinatura() == VeredictoEsperado(a.lido);
  });
  ASSERT_EQ(respondidos.size(), arquivos.size());
  for (std::size_t i = 0; i < arquivos.size(); ++i) EXPECT_TRUE(respondidos[i]) << arquivos[i].nome;
}
