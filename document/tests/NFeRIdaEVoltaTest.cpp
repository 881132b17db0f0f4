// Every reference note written, read back into a fresh note and written again
// gives the same text, byte for byte. The time zone is fixed so both writes
// give the same offsets.

#include <gtest/gtest.h>

#include <string>

#include "Clock.h"
#include "DiferencaTexto.h"
#include "NFeWTeste.h"
#include "NotasReferenciaTeste.h"
#include "pcnNFeR.h"
#include "pcnNFeW.h"

namespace {

using namespace notas_referencia;

// The writers' fixture fixes the time zone; "now" is fixed for the years in
// document numbers.
class NFeRIdaEVolta : public nfewteste::EscritorNFe {
 protected:
  void SetUp() override {
    EscritorNFe::SetUp();
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  }
  void TearDown() override {
    Clock::ResetNow();
    EscritorNFe::TearDown();
  }

  // The writer's text; the CSRT settings only for the first write.
  static std::string Escrever(TNFe& nfe, std::int32_t idCSRT = 0, const std::string& csrt = "") {
    TNFeW w(nfe);
    w.Opcoes().GerarTagAssinatura = taSempre;
    w.IdCSRT = idCSRT;
    w.CSRT = csrt;
    std::string alertas;
    if (!w.BuildXml())
      for (const std::string& a : w.Gerador().ListaDeAlertas()) alertas += a + "\n";
    EXPECT_EQ(alertas, "");
    return w.Gerador().ArquivoFormatoXML();
  }

  static std::string Reescrever(const std::string& xml, bool caixaExata = false) {
    TNFe lida;
    TNFeR r(lida);
    r.Leitor().SetCaixaExata(caixaExata);
    r.Leitor().SetArquivo(xml);
    EXPECT_TRUE(r.ReadXml());
    return Escrever(lida);
  }
};

// The writer spells every tag as the layout does, so matching tags only in
// that spelling reads the same notes.
TEST_F(NFeRIdaEVolta, EveryReferenceNoteIsWrittenAgainUnchanged) {
  for (const bool caixaExata : {false, true})
    for (const TNotaReferencia& nota : kNotasReferencia) {
      SCOPED_TRACE(std::string(nota.nome) + (caixaExata ? " (caixa exata)" : ""));
      TNFe nfe;
      nota.preencher(nfe);
      const std::string xml = Escrever(nfe, kIdCSRT, kCSRT);
      EXPECT_EQ(Diferenca(Reescrever(xml, caixaExata), xml), "");
    }
}

// A signed and authorised note, as it is stored: the signature values and the
// protocol come back, and the nfeProc is written again unchanged.
TEST_F(NFeRIdaEVolta, SignedProcessedNoteKeepsSignatureAndProtocol) {
  TNFe nfe;
  VendaSimples(nfe, 2);
  nfe.signature.SetDigestValue("ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=");
  nfe.signature.SetSignatureValue("c2lnbmF0dXJl");
  nfe.signature.SetX509Certificate("Y2VydGlmaWNhZG8=");
  TProcNFe& p = nfe.procNFe;
  p.tpAmb = taHomologacao;
  p.verAplic = "SP_NFE_PL009_V4";
  p.chNFe = "35261211222333000181550010000010011202612124";
  p.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 35, 7, 0);
  p.nProt = "135260000000001";
  p.digVal = "ZGlnZXN0ZGlnZXN0ZGlnZXN0ZGk=";
  p.cStat = 100;
  p.xMotivo = "Autorizado o uso da NF-e";
  const std::string xml = Escrever(nfe);
  ASSERT_EQ(xml.rfind("<nfeProc", 0), 0u);

  TNFe lida;
  TNFeR r(lida);
  r.Leitor().SetArquivo(xml);
  ASSERT_TRUE(r.ReadXml());
  EXPECT_EQ(lida.procNFe.cStat, 100);
  EXPECT_EQ(lida.procNFe.nProt, "135260000000001");
  EXPECT_DOUBLE_EQ(lida.procNFe.dhRecbto, EncodeDateTime(2026, 12, 12, 10, 35, 7, 0));
  EXPECT_EQ(lida.signature.URI(), "#" + lida.infNFe.Id);
  EXPECT_EQ(lida.signature.SignatureValue(), "c2lnbmF0dXJl");
  EXPECT_EQ(Diferenca(Escrever(lida), xml), "");
}

}  // namespace

// A note whose numeric code is all zeros keeps its key when read and written
// again; it used to read as 0 and get a freshly drawn code.
TEST_F(NFeRIdaEVolta, NumericCodeOfZerosKeepsTheKey) {
  TNFe nfe;
  VendaSimples(nfe, 2);
  nfe.Ide.cNF = -2;
  const std::string xml = Escrever(nfe);
  EXPECT_NE(xml.find("<cNF>00000000</cNF>"), std::string::npos);
  EXPECT_EQ(nfe.infNFe.Id.substr(3 + 35, 8), "00000000");
  EXPECT_EQ(Diferenca(Reescrever(xml), xml), "");
}

// Items filling megabytes of the program's own text are read in parts side by
// side: the same note as reading them one by one; and with a broken item in a
// later part, the same failure, the items up to it kept and none after.
TEST_F(NFeRIdaEVolta, BigNoteReadInPartsAsOneByOne) {
  TNFe nfe;
  VendaSimples(nfe, 600);
  Lotes(nfe, 40);
  const std::string xml = Escrever(nfe);
  // Parts of a megabyte or more: several of them.
  ASSERT_GT(xml.size(), 3u << 20);
  EXPECT_EQ(Diferenca(Reescrever(xml, true), xml), "");

  std::string quebrado = xml;
  const std::size_t data = quebrado.find("<dFab>", quebrado.find("<det nItem=\"450\">")) + 6;
  quebrado.replace(data, 10, "2026-13-45");
  std::string erros[2];
  int itens[2] = {};
  for (const bool caixaExata : {false, true}) {
    TNFe lida;
    TNFeR r(lida);
    r.Leitor().SetCaixaExata(caixaExata);
    r.Leitor().SetArquivo(quebrado);
    EXPECT_ANY_THROW({
      try {
        r.ReadXml();
      } catch (const std::exception& e) {
        erros[caixaExata] = e.what();
        throw;
      }
    });
    itens[caixaExata] = lida.Det.Count();
  }
  EXPECT_NE(erros[0], "");
  EXPECT_EQ(erros[1], erros[0]);
  EXPECT_EQ(itens[0], 450);
  EXPECT_EQ(itens[1], 450);
}
