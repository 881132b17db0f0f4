/*
 * Tests the shared report base: decimal-place limits, number formatting by fixed places or masks,
 * PDF folder and file-name handling, copy counts, the not-implemented errors and the
 * cancelled-print flag. It also covers the small text helpers that templates call for product
 * codes, names, units, values, item information, observations and processes. Each test builds its
 * own report object and checks the returned strings or values directly, without laying out a page.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "ArquivosTeste.h"
#include "ExcecaoTeste.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeException.h"

// qCom is clamped to 0..4 and vUnCom to 0..10: writing 7 gives 4 and 7, writing 12 gives 4 and 10,
// and writing -1 gives 0 for both.
TEST(CasasDecimais, ValoresGravadosFicamNosLimites) {
  struct Caso {
    int escrito, qCom, vUnCom;
  };
  for (const Caso c : {Caso{7, 4, 7}, Caso{-1, 0, 0}, Caso{12, 4, 10}, Caso{3, 3, 3}, Caso{0, 0, 0}, Caso{10, 4, 10}}) {
    TCasasDecimais casas;
    casas.SetqCom(c.escrito);
    casas.SetvUnCom(c.escrito);
    EXPECT_EQ(casas.qCom(), c.qCom) << c.escrito;
    EXPECT_EQ(casas.vUnCom(), c.vUnCom) << c.escrito;
  }
}

TEST(RelatorioDANFe, QuantidadesEValoresUnitariosPelasMascaras) {
  struct Caso {
    TDetFormato formato;
    int casas;
    const char* mascara;
    double valor;
    bool forcar;
    const char* quantidade;
    const char* unitario;
  };
  // Under tdetInteger, a quantity shows decimals only when forced or when the value has a
  // fraction, while a unit value always shows them: 5 with 2 places gives "5" unforced, "5,00"
  // forced, and "5,00" as a unit value. In these cases, outputs without decimals carry no
  // thousands separator, and 0.005 rounds up to "0,01". A mask sets the places itself, so ",0.000"
  // gives three places although 2 were set.
  const Caso casos[] = {
      {tdetInteger, 3, "", 1234.5, true, "1.234,500", "1.234,500"},
      {tdetInteger, 0, "", 1234, true, "1234", "1234"},
      {tdetInteger, 2, "", 5, false, "5", "5,00"},
      {tdetInteger, 2, "", 5, true, "5,00", "5,00"},
      {tdetInteger, 2, "", 2.5, false, "2,50", "2,50"},
      {tdetInteger, 4, "", 1000000, false, "1000000", "1.000.000,0000"},
      {tdetInteger, 2, "", 0.005, true, "0,01", "0,01"},
      {tdetMascara, 2, ",0.000", 1234.5, true, "1.234,500", "1.234,500"},
      {tdetMascara, 2, "0.0", 7, false, "7", "7,0"},
  };
  for (const Caso& c : casos) {
    TZetaDFeReport r;
    r.CasasDecimais().Formato = c.formato;
    r.CasasDecimais().SetqCom(c.casas);
    r.CasasDecimais().SetvUnCom(c.casas);
    r.CasasDecimais().MaskqCom = c.mascara;
    r.CasasDecimais().MaskvUnCom = c.mascara;
    EXPECT_EQ(r.QuantidadeFormatada(c.valor, c.forcar), c.quantidade) << c.valor << " " << c.mascara;
    EXPECT_EQ(r.ValorUnitarioFormatado(c.valor), c.unitario) << c.valor << " " << c.mascara;
  }
}

// Spaces around the value are trimmed. A path with a file name is split into folder and document
// name, a folder alone keeps the current name and gains a trailing slash, and an empty value
// changes nothing.
TEST(RelatorioDANFe, PastaENomeDoPdf) {
  PastaDadosTeste dados;
  TZetaDFeReport r;
  EXPECT_EQ(r.PathPDF(), dados.Caminho() + "pdf/");

  r.SetPathPDF("  /tmp/notas/danfe.pdf ");
  EXPECT_EQ(r.PathPDF(), "/tmp/notas/");
  EXPECT_EQ(r.NomeDocumento(), "danfe.pdf");

  r.SetPathPDF(" /tmp/outra ");
  EXPECT_EQ(r.PathPDF(), "/tmp/outra/");
  EXPECT_EQ(r.NomeDocumento(), "danfe.pdf");
  r.SetPathPDF("");  // an empty folder leaves the stored one
  EXPECT_EQ(r.PathPDF(), "/tmp/outra/");

  // SetNomeDocumento adds ".pdf" to a bare name and keeps an existing extension as written. It
  // moves any folder part into PathPDF and ignores a blank name.
  r.SetNomeDocumento("nota123");
  EXPECT_EQ(r.NomeDocumento(), "nota123.pdf");
  r.SetNomeDocumento("/tmp/terceira/nota.PDF");
  EXPECT_EQ(r.NomeDocumento(), "nota.PDF");
  EXPECT_EQ(r.PathPDF(), "/tmp/terceira/");
  r.SetNomeDocumento("   ");
  EXPECT_EQ(r.NomeDocumento(), "nota.PDF");
}

// A negative count is dropped and the previous value stays; zero is accepted.
TEST(RelatorioDANFe, CopiasNegativasSaoIgnoradas) {
  TZetaDFeReport r;
  r.SetNumCopias(3);
  r.SetNumCopias(-1);
  EXPECT_EQ(r.NumCopias(), 3);
  r.SetNumCopias(0);
  EXPECT_EQ(r.NumCopias(), 0);
}

// Each of the eight operations on the base class throws with its own name and the class name.
// TZetaNFeDANFeRL still throws for the two summary operations, naming itself.
TEST(RelatorioDANFe, OperacoesNaoImplementadasDizemOndeEQual) {
  TZetaDFeDANFeReport base;
  TZetaNFeDANFeRL impressora;
  TNFe nfe;
  const std::pair<const char*, void (IZetaNFeDANFe::*)(const TNFe*)> operacoes[] = {
      {"ImprimirDANFE", &IZetaNFeDANFe::ImprimirDANFE},
      {"ImprimirDANFEResumido", &IZetaNFeDANFe::ImprimirDANFEResumido},
      {"ImprimirDANFEPDF", &IZetaNFeDANFe::ImprimirDANFEPDF},
      {"ImprimirDANFEResumidoPDF", &IZetaNFeDANFe::ImprimirDANFEResumidoPDF},
      {"ImprimirEVENTO", &IZetaNFeDANFe::ImprimirEVENTO},
      {"ImprimirEVENTOPDF", &IZetaNFeDANFe::ImprimirEVENTOPDF},
      {"ImprimirINUTILIZACAO", &IZetaNFeDANFe::ImprimirINUTILIZACAO},
      {"ImprimirINUTILIZACAOPDF", &IZetaNFeDANFe::ImprimirINUTILIZACAOPDF},
  };
  for (const auto& [nome, operacao] : operacoes)
    EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { (base.*operacao)(&nfe); }),
              std::string(nome) + " não implementado em: TZetaDFeDANFeReport");
  for (const auto& operacao : {&IZetaNFeDANFe::ImprimirDANFEResumido, &IZetaNFeDANFe::ImprimirDANFEResumidoPDF})
    EXPECT_NE(MensagemDe<EZetaNFeException>([&] { (impressora.*operacao)(&nfe); })
                  .find(" não implementado em: "
                        "TZetaNFeDANFeRL"),
              std::string::npos);
}

// ImprimirDANFEMarcaCancelada turns the cancelled flag on for the call to ImprimirDANFE and off
// again even when that call throws; the exception still reaches the caller.
TEST(RelatorioDANFe, MarcaCanceladaSoDuranteAImpressaoMesmoQuandoElaFalha) {
  class TFalha : public TZetaDFeDANFeReport {
   public:
    void ImprimirDANFE(const TNFe*) override {
      durante = ImprimindoCancelada();
      throw EZetaNFeException("falhou");
    }
    bool durante = false;
  } r;
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { r.ImprimirDANFEMarcaCancelada(nullptr); }), "falhou");
  EXPECT_TRUE(r.durante);
  EXPECT_FALSE(r.ImprimindoCancelada());
}

TEST(RelatorioDANFe, TextosDoProduto) {
  TZetaDFeDANFeReport r;
  // An EAN replaces the product code only when ImprimeCodigoEan is set and the EAN is neither
  // blank nor "SEM GTIN"; both codes come back trimmed.
  EXPECT_EQ(r.TextoCodigoProduto("7891234567895", " P1 "), "P1");
  r.ImprimeCodigoEan = true;
  EXPECT_EQ(r.TextoCodigoProduto(" 7891234567895 ", "P1"), "7891234567895");
  EXPECT_EQ(r.TextoCodigoProduto("SEM GTIN", "P1"), "P1");
  EXPECT_EQ(r.TextoCodigoProduto("  ", "P1"), "P1");

  // The trade name is used only when enabled and not empty.
  EXPECT_EQ(r.TextoNomeEmitente("Razão", "Fantasia"), "Razão");
  r.ImprimeNomeFantasia = true;
  EXPECT_EQ(r.TextoNomeEmitente("Razão", "Fantasia"), "Fantasia");
  EXPECT_EQ(r.TextoNomeEmitente("Razão", ""), "Razão");

  // A second unit, quantity or unit value is appended on its own line only when it is not blank or
  // not zero.
  EXPECT_EQ(r.TextoUnidades(" UN ", "  "), "UN");
  EXPECT_EQ(r.TextoUnidades("CX", " UN "), "CX\r\nUN");
  EXPECT_EQ(r.TextoQuantidades(2, 0), "2,00");
  EXPECT_EQ(r.TextoQuantidades(2, 24), "2,00\r\n24,00");
  EXPECT_EQ(r.TextoValoresUnitarios(12, 0), "12,00");
  EXPECT_EQ(r.TextoValoresUnitarios(12, 1), "12,00\r\n1,00");

  // The item total is net of discount by default: 100 minus 15.5 gives 84,50. With
  // ImprimeTotalLiquido off, the gross 1000 is shown.
  EXPECT_EQ(r.ValorTotalItem(100, 15.5), "84,50");
  r.ImprimeTotalLiquido = false;
  EXPECT_EQ(r.ValorTotalItem(1000, 15.5), "1.000,00");
  // The item's tax reads 0,00 until ExibeTotalTributosItem is set.
  EXPECT_EQ(r.ValorTributosItem(12.34), "0,00");
  r.ExibeTotalTributosItem = true;
  EXPECT_EQ(r.ValorTributosItem(12.34), "12,34");
  // A true first argument picks the CST over the CSOSN.
  EXPECT_EQ(r.TextoCSTCSOSN(true, icmssn102, csticms60), "60");
  EXPECT_EQ(r.TextoCSTCSOSN(false, icmssn102, csticms60), "102");

  // The document is masked as a CNPJ for 14 digits and as a CPF for 11, each with a leading space;
  // an empty value stays empty.
  EXPECT_EQ(r.TextoCNPJCPF(""), "");
  EXPECT_EQ(r.TextoCNPJCPF("11222333000181"), " CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(r.TextoCNPJCPF("12345678909"), " CPF: 123.456.789-09");
}

// infAdProd is split at each semicolon, and each part is trimmed and put on its own line, or after
// " - " when QuebraLinhaEmDetalhamentos is off. DescricaoItem appends this text to xProd. Showing
// the information separately empties it, and an index outside the items gives empty for both.
TEST(RelatorioDANFe, InformacaoAdicionalDoItemComPontoEVirgula) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 2);
  nfe.Det[0].infAdProd = " Lote 12;Validade 2027 ";
  TZetaDFeDANFeReport r;
  const std::string produto = nfe.Det[0].Prod.xProd;
  EXPECT_EQ(r.TextoInfAdProduto(nfe, 0), "\r\nLote 12\r\nValidade 2027");
  EXPECT_EQ(r.DescricaoItem(nfe, 0), produto + "\r\nLote 12\r\nValidade 2027");
  EXPECT_EQ(r.DescricaoItem(nfe, 1), nfe.Det[1].Prod.xProd);
  r.QuebraLinhaEmDetalhamentos = false;
  EXPECT_EQ(r.TextoInfAdProduto(nfe, 0), " - Lote 12 - Validade 2027");
  r.ExibeInforAdicProduto = infSeparadamente;
  EXPECT_EQ(r.TextoInfAdProduto(nfe, 0), "");
  for (const int fora : {-1, 2, 1000}) {
    EXPECT_EQ(r.TextoInfAdProduto(nfe, fora), "");
    EXPECT_EQ(r.DescricaoItem(nfe, fora), "");
  }
}

TEST(RelatorioDANFe, ObservacoesProcessosEFisco) {
  TNFe nfe;
  TZetaDFeDANFeReport r;
  EXPECT_EQ(r.TextoObsCont(nfe), "");
  EXPECT_EQ(r.TextoProcRef(nfe), "");
  EXPECT_EQ(r.TextoInfAdFisco(nfe), "");

  auto& a = nfe.InfAdic.obsCont.NovoItem();
  a.xCampo = "A";
  a.xTexto = "x";
  auto& b = nfe.InfAdic.obsCont.NovoItem();
  b.xCampo = "B";
  b.xTexto = "y";
  // Each entry becomes "campo: texto;" and the joined list ends with a space; turning
  // ImprimeInfContr off hides the contributor observations.
  EXPECT_EQ(r.TextoObsCont(nfe), "A: x;B: y; ");
  r.ImprimeInfContr = false;
  EXPECT_EQ(r.TextoObsCont(nfe), "");
  auto& f = nfe.InfAdic.obsFisco.NovoItem();
  f.xCampo = "F";
  f.xTexto = "z";
  EXPECT_EQ(r.TextoObsFisco(nfe), "F: z; ");

  const std::pair<const char*, TCodigoIndProc> processos[] = {
      {"1", indprocSefaz}, {"22", indprocJusticaFederal}, {"333", indprocJusticaEstadual}};
  for (const auto& [numero, origem] : processos) {
    auto& p = nfe.InfAdic.procRef.NovoItem();
    p.nProc = numero;
    p.indProc = origem;
  }
  // Each process line names its origin according to indProc.
  EXPECT_EQ(r.TextoProcRef(nfe),
            "PROCESSO OU ATO CONCESSÓRIO Nº: 1 - ORIGEM: SEFAZ;"
            "PROCESSO OU ATO CONCESSÓRIO Nº: 22 - ORIGEM: JUSTIÇA FEDERAL;"
            "PROCESSO OU ATO CONCESSÓRIO Nº: 333 - ORIGEM: JUSTIÇA ESTADUAL; ");

  struct Caso {
    const char* fisco;
    const char* cpl;
    const char* esperado;
  };
  // "; " is added to the fiscal text only when a complement exists and the text does not already
  // end with a semicolon; an empty fiscal text stays empty.
  for (const Caso c : {Caso{"Fisco;", "compl", "Fisco;"}, Caso{"Fisco", "compl", "Fisco; "}, Caso{"Fisco", "", "Fisco"},
                       Caso{"", "compl", ""}}) {
    nfe.InfAdic.infAdFisco = c.fisco;
    nfe.InfAdic.infCpl = c.cpl;
    EXPECT_EQ(r.TextoInfAdFisco(nfe), c.esperado) << c.fisco << "|" << c.cpl;
  }
  EXPECT_EQ(r.TextoInfCpl(nfe), "compl");
}
