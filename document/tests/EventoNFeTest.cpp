// The event model: the authority of an event, its fixed descriptions and
// codes, and the correction letter's condition of use.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "EventoTeste.h"
#include "pcnEventoNFe.h"

// OrgaoEfetivo takes a nonzero cOrgao as it stands. When cOrgao is zero, it reads the state from
// the first two characters of chNFe, and gives 0 when there are fewer than two or either is not a
// digit.
TEST(EventoNFe, AuthorityIsTheFieldOrTheKeysState) {
  struct Caso {
    std::int32_t cOrgao;
    std::string chave;
    std::int32_t esperado;
  };
  // Traced: 0 with a key starting "35" gives 35, and 91 wins over the key's 35. "3" is too short,
  // "X5210" and "3X210" each hold a non-digit, and "09" gives 9 because it is read as a number.
  for (const Caso& c : {Caso{0, "35210511222333000181550010000001231000000125", 35}, Caso{91, "35", 91},
                        Caso{0, "3", 0}, Caso{0, "", 0}, Caso{0, "X5210", 0}, Caso{0, "3X210", 0}, Caso{0, "09", 9}}) {
    TInfEvento ev;
    ev.cOrgao = c.cOrgao;
    ev.chNFe = c.chave;
    EXPECT_EQ(ev.OrgaoEfetivo(), c.esperado) << c.cOrgao << " " << c.chave;
  }
}

TEST(EventoNFe, ConditionOfUseIsThePublishedFixedText) {
  // The plain-ASCII one of the two texts the correction letter's schema admits.
  const std::string publicado =
      TextoXPath(ReadFile(Esquema("e110110_v1.00.xsd")),
                 "(//*[local-name()=\"element\"][@name=\"xCondUso\"]//*[local-name()=\"enumeration\"])[2]/@value");
  // The published text is 525 characters long, so checking the length stops an empty XPath result
  // from passing as the expected text.
  ASSERT_EQ(publicado.size(), 525u);
  TDetEvento det;
  EXPECT_EQ(det.xCondUso(), publicado);  // never set
  det.AtribuirCondUso("Outro texto de condicao");
  EXPECT_EQ(det.xCondUso(), "Outro texto de condicao");
  // Only the empty string falls back to the published text; a lone space is kept as set.
  det.AtribuirCondUso(" ");
  EXPECT_EQ(det.xCondUso(), " ");
  det.AtribuirCondUso("");
  EXPECT_EQ(det.xCondUso(), publicado);
}

TEST(EventoNFe, DescriptionsAndCodes) {
  struct Caso {
    TCodigoTpEvento tipo;
    std::string descricao;
    std::string codigo;
  };
  // tpevEncerramento and tpevCancelamentoPorSubstituicao share the code 110112, and only their
  // descriptions tell them apart. tpevPrestDesacordo and tpevNaoMapeado have a code but an empty
  // description.
  const Caso casos[] = {
      {tpevCCe, "Carta de Correcao", "110110"},
      {tpevCancelamento, "Cancelamento", "110111"},
      {tpevManifDestConfirmacao, "Confirmacao da Operacao", "210200"},
      {tpevManifDestCiencia, "Ciencia da Operacao", "210210"},
      {tpevManifDestDesconhecimento, "Desconhecimento da Operacao", "210220"},
      {tpevManifDestOperNaoRealizada, "Operacao nao Realizada", "210240"},
      {tpevEncerramento, "Encerramento", "110112"},
      {tpevCancelamentoPorSubstituicao, "Cancelamento por substituicao", "110112"},
      {tpevEPECNFe, "EPEC", "110140"},
      {tpevMDFeCancelado2, "MDF-e Cancelado", "310611"},
      {tpevCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", "111503"},
      {tpevEventoFiscoCPP2, "Evento Fisco", "411503"},
      {tpevConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", "990910"},
      {tpevCTeAutorizado, "CT-e Autorizado", "000000"},
      {tpevPrestDesacordo, "", "610110"},
      {tpevNaoMapeado, "", "-99999"},
  };
  for (const Caso& c : casos) {
    TInfEvento ev;
    ev.tpEvento = c.tipo;
    EXPECT_EQ(ev.DescricaoDoEvento(), c.descricao) << c.codigo;
    EXPECT_EQ(ev.CodigoDoEvento(), c.codigo);
  }
  TInfEvento fora;
  // A value one past tpev110116Outro lies outside the enumeration, and its code, description and
  // name all come back empty.
  fora.tpEvento = static_cast<TCodigoTpEvento>(tpev110116Outro + 1);
  EXPECT_EQ(fora.CodigoDoEvento(), "");
  EXPECT_EQ(fora.DescricaoDoEvento(), "");
  EXPECT_EQ(fora.NomeDoTipoEvento(), "");
}

TEST(EventoNFe, NamesOfTheEventTypes) {
  // Each name shown is the enumerator without its tpev prefix.
  const std::pair<TCodigoTpEvento, std::string> casos[] = {
      {tpevNaoMapeado, "NaoMapeado"},
      {tpevCCe, "CCe"},
      {tpevCancelamento, "Cancelamento"},
      {tpevManifDestOperNaoRealizada, "ManifDestOperNaoRealizada"},
      {tpevEncerramento, "Encerramento"},
      {tpevCancelamentoPorSubstituicao, "CancelamentoPorSubstituicao"},
      {tpevAlteracaoPoltrona, "AlteracaoPoltrona"},
      // The last types of the table have a code and no name.
      {tpev110180, ""},
      {tpev110116Outro, ""},
  };
  for (const auto& [tipo, nome] : casos) {
    TInfEvento ev;
    ev.tpEvento = tipo;
    // The type is cast to int so that a failure prints its number.
    EXPECT_EQ(ev.NomeDoTipoEvento(), nome) << static_cast<int>(tipo);
  }
}
