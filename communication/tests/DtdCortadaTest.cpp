// The DTD of a file loading refuses is cut from its bytes for the signature's
// check, never read by the parser: one not well-formed, or one that declares
// through a parameter entity, leaves the signature unchecked, and why is said
// in Portuguese, as is the parser's reason for a text that reads only with
// what the DTD declares.

#include <gtest/gtest.h>

#include "AdulteracaoTeste.h"
#include "ArquivosAssinadosTeste.h"
#include "ArquivosTeste.h"
#include "Clock.h"
#include "NotaTeste.h"
#include "PastaDadosTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "ZetaNFeNotasFiscais.h"

namespace {

class DtdCortada : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetNow(EncodeDateTime(2024, 5, 10, 10, 30, 0, 0)); }
  void TearDown() override { Clock::ResetNow(); }
  TempDir pasta_{"dtd-cortada"};
  PastaDadosTeste dados_;
};

}  // namespace

TEST_F(DtdCortada, WhatTheCutCannotVouchForIsSaidInPortuguese) {
  using arquivos_assinados::ComDtd;
  const std::string assinada = adulteracao::AssinarComXmlsec(NotaTeste(1), kChaveTeste, pasta_);
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"LATIN1\"?>" + StripXmlDeclaration(assinada);
  const struct {
    const char* nome;
    std::string xml;
    TVeredictoAssinatura veredicto;
    const char* aviso;  // part of AvisoAssinatura
  } casos[] = {
      {"a subset never closed", adulteracao::Trocar(ComDtd(assinada, "<!ELEMENT NFe ANY>"), "]>", ""),
       TVeredictoAssinatura::NaoConferida,
       "XML inválido: a DTD (DOCTYPE) não está bem formada: conteúdo que uma DTD não tem"},
      {"a comment never closed", ComDtd(assinada, "<!-- "), TVeredictoAssinatura::NaoConferida,
       "XML inválido: a DTD (DOCTYPE) não está bem formada: comentário sem fim na DTD"},
      {"a parameter entity declaring what nothing uses", ComDtd(assinada, "<!ENTITY % v \"<!ELEMENT x ANY>\">%v;"),
       TVeredictoAssinatura::NaoConferida,
       "XML inválido: a DTD (DOCTYPE) declara por entidades de parâmetro o que o programa não lê"},
      {"an entity it declares, which the text needs",
       ComDtd(adulteracao::Trocar(assinada, "<xNome>EMPRESA TESTE LTDA<", "<xNome>&e;<"),
              "<!ENTITY e \"EMPRESA TESTE LTDA\">"),
       TVeredictoAssinatura::NaoConferida,
       "o texto só se lê com o que a DTD (DOCTYPE) declara, e o programa não usa nada dela: referência à entidade "
       "\"e\", não declarada (linha "},
      {"a default attribute, in a Latin-1 text", ComDtd(latin1, "<!ATTLIST infNFe origem CDATA \"S\xE3o&#32;Paulo\">"),
       TVeredictoAssinatura::ForaDaAssinatura,
       "o atributo origem=\"São Paulo\" em <infNFe>, que a DTD (DOCTYPE) acrescenta"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TZetaNFe nfe;
    adulteracao::ConfigurarCarga(nfe);
    NotaFiscal& nota = nfe.ListaNotas().NovaNota();
    std::string recusa;
    try {
      nota.CarregarXML(c.xml, false);
    } catch (const EZetaNFeException& e) {
      recusa = e.what();
    }
    EXPECT_EQ(recusa, "XML inválido: DTD (DOCTYPE) não é aceita");
    nota.DefinirXMLOriginal(c.xml);
    EXPECT_FALSE(nota.ConferirAssinatura(false));
    EXPECT_EQ(nota.VeredictoAssinatura(), c.veredicto);
    EXPECT_NE(nota.AvisoAssinatura().find(c.aviso), std::string::npos) << nota.AvisoAssinatura();
  }
}
