// The component's batch transmission and situation query against the fake
// tax authority, with a DANFE printer that only records what it was asked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "ComponenteSefazTeste.h"
#include "DanfeFalso.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "ZetaDFeException.h"
#include "ZetaNFe.h"
#include "ZetaNFeNotasFiscais.h"
#include "ZetaNFeWebServices.h"
#include "pcnNFe.h"

namespace {

using ::testing::HasSubstr;

// These are the fake authority's paths, used to set a scenario per service and to pick requests
// out of its log.
constexpr const char* kAutorizacao = "/ws/nfeautorizacao4.asmx";
constexpr const char* kRecibo = "/ws/nferetautorizacao4.asmx";
constexpr const char* kConsulta = "/ws/nfeconsultaprotocolo4.asmx";

// nfe_ and sefaz_ come from TesteSefazFalsa, which the tests here use as the component and the
// fake authority.
class Operacoes : public TesteSefazFalsa {
 protected:
  Operacoes() : TesteSefazFalsa("operacoes") {}

  // A reference note, not signed.
  NotaFiscal& Nota(int numero) {
    NotaFiscal& nota = nfe_.ListaNotas().NovaNota();
    // The reference note with a technical contact is filled in. Only the number changes, so each
    // note gets its own key.
    notas_referencia::NotaResponsavelTecnico(nota.NFe());
    nota.NFe().Ide.nNF = numero;
    return nota;
  }
};

TEST_F(Operacoes, BatchesOfNoneOrOverFiftyNotesAreRefusedBeforeSigning) {
  // No note is loaded, so the refusal comes before any other step.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe_.TransmitirLoteNumero(1, true, false, false); }),
            "ERRO: Nenhuma NF-e adicionada ao Lote");
  for (int n = 1; n <= 51; ++n) Nota(n);
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe_.TransmitirLote("1", true, false, false); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  // Nothing is signed, because the size check comes before signing.
  EXPECT_TRUE(nfe_.ListaNotas().Nota(0).XMLAssinado().empty());
  EXPECT_TRUE(sefaz_.Requisicoes().empty());
}

TEST_F(Operacoes, RefusalsMarkedHandledSendNothingAndReportFailure) {
  std::vector<std::string> registrados;
  // The handler records each message and marks it handled. The three refusals below then return
  // false instead of throwing.
  nfe_.OnGerarLog = [&](const std::string& mensagem, bool& tratado) {
    registrados.push_back(mensagem);
    tratado = true;
  };
  EXPECT_FALSE(nfe_.TransmitirLote("1", false, false, false));
  EXPECT_FALSE(nfe_.ConsultarSituacao("", false));
  for (int n = 1; n <= 51; ++n) Nota(n);
  EXPECT_FALSE(nfe_.TransmitirLote("1", false, false, false));
  EXPECT_TRUE(nfe_.ListaNotas().Nota(0).XMLAssinado().empty());
  EXPECT_TRUE(sefaz_.Requisicoes().empty());
  // One message each for the empty batch, the query with neither note nor key, and the 51-note
  // batch.
  EXPECT_EQ(registrados.size(), 3u);
}

TEST_F(Operacoes, FiftyNotesAreSignedAndSentAsOneBatch) {
  for (int n = 1; n <= 50; ++n) Nota(n);
  // A rejection with code 225 ends the transmission after the first request. That request is
  // enough to check that the batch went as one.
  sefaz_.Cenario(kAutorizacao, {"cStat=225"});
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe_.TransmitirLote("9", true, false, false); }),
            "Rejeicao: codigo 225 do teste");
  const std::vector<RequisicaoFalsa> r = sefaz_.Requisicoes();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].caminho, kAutorizacao);
  // Each of the 50 NFe elements carries its own Signature as a direct child.
  EXPECT_EQ(TextoXPath(r[0].corpo, "count(//*[local-name()=\"NFe\"]/*[local-name()=\"Signature\"])"), "50");
}

TEST_F(Operacoes, OnlyAuthorisedNotesArePrintedAndOnlyWithAPrinter) {
  NotaFiscal& autorizada = Nota(1);
  NotaFiscal& semProtocolo = Nota(2);
  autorizada.AssinarNota();
  // The note is signed first so that its key and digest are known. The receipt answer then
  // authorises that note alone.
  sefaz_.Cenario(kRecibo, {"cStat=104,chNFe=" + autorizada.NumeroChave() + ",digVal=" + Digest(autorizada)});

  // Without a printer the print flag does nothing.
  EXPECT_TRUE(nfe_.TransmitirLoteNumero(1, true, false, false));
  EXPECT_TRUE(autorizada.FoiAutorizada());

  DanfeFalso danfe;
  nfe_.SetDANFE(&danfe);
  // With a printer set, a false print flag prints nothing.
  EXPECT_TRUE(nfe_.TransmitirLote("2", false, false, false));
  EXPECT_TRUE(danfe.chamadas.empty());
  EXPECT_TRUE(nfe_.TransmitirLote("3", true, false, false));
  ASSERT_EQ(danfe.chamadas.size(), 1u);
  EXPECT_EQ(danfe.chamadas[0].first, "ImprimirDANFE");
  // The printer receives the authorised note's own NFe object, not a copy.
  EXPECT_EQ(danfe.chamadas[0].second, &autorizada.NFe());
  EXPECT_FALSE(semProtocolo.FoiProcessada());
  // danfe is local, so the component must not keep a pointer to it after the test.
  nfe_.SetDANFE(nullptr);
}

TEST_F(Operacoes, SituationQueryByKeyOrForEachLoadedNote) {
  // With no loaded note and no key, the refusal comes before any request.
  EXPECT_EQ(MensagemDe<EZetaDFeException>([&] { nfe_.ConsultarSituacao("", false); }),
            "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
  EXPECT_TRUE(sefaz_.Requisicoes().empty());

  NotaFiscal& a = Nota(1);
  NotaFiscal& b = Nota(2);
  // Building the XML sets each note's key. Different numbers give different keys.
  a.MontarXML();
  b.MontarXML();
  const std::string chave1 = a.NumeroChave(), chave2 = b.NumeroChave();
  ASSERT_NE(chave1, chave2);
  // One query is sent per loaded note, in list order.
  EXPECT_TRUE(nfe_.ConsultarSituacao("", false));
  std::vector<RequisicaoFalsa> r = sefaz_.Requisicoes();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_THAT(r[0].corpo, HasSubstr("<chNFe>" + chave1 + "</chNFe>"));
  EXPECT_THAT(r[1].corpo, HasSubstr("<chNFe>" + chave2 + "</chNFe>"));

  // A refusal by the authority is no success, for the loaded notes or a key;
  // a key clears the loaded notes.
  sefaz_.Cenario(kConsulta, {"cStat=100", "cStat=217"});
  EXPECT_FALSE(nfe_.ConsultarSituacao("", false));
  EXPECT_EQ(nfe_.ListaNotas().Count(), 2);
  sefaz_.Cenario(kConsulta, {"cStat=217"});
  EXPECT_FALSE(nfe_.ConsultarSituacao(chave2, false));
  EXPECT_EQ(nfe_.ListaNotas().Count(), 0);
  EXPECT_EQ(nfe_.Servicos().ServicoConsulta().Mensagem, "Rejeicao: NF-e nao consta na base de dados da SEFAZ");
  // Five requests in all: two from the first query, two from the second and one for the key.
  EXPECT_EQ(sefaz_.Requisicoes().size(), 5u);
}

}  // namespace
