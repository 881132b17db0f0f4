/*
 * Checks the simplified DANFE. Nota builds a reference sale with a fixed number and key.
 * Simplificado renders that sale to PDF through TZetaNFeDANFeRL set to tiSimplificado, and keeps
 * the file path and the extracted text. Each test then looks for fragments in that text, reads the
 * page size or title from pdfinfo, or decodes the barcode from a rendered page.
 * MensagemDoDestinatario does not render: a subclass overrides ImprimirDANFE so it only asks the
 * simplified template for its recipient message, once per table row.
 */
#include <gtest/gtest.h>

#include <regex>

#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLSimplificado.h"
#include "pcnNFe.h"

namespace {

// Every note in this file carries this key, so the header and barcode checks expect it back
// verbatim or in groups of four digits.
constexpr const char* kChave = "35261211222333000181550010000001231000000017";

void Nota(TNFe& nfe, int itens) {
  notas_referencia::VendaSimples(nfe, itens);
  nfe.Ide.nNF = 123;
  nfe.infNFe.Id = std::string("NFe") + kChave;
}

// The note's simplified DANFE written through the component.
struct Simplificado {
  // ArquivoPDF is read only after ImprimirDANFEPDF, so pdf names the file this run wrote.
  explicit Simplificado(const TNFe& nfe) {
    danfe.SetTipoDANFE(tiSimplificado);
    danfe.SetPathPDF(dados.Caminho());
    danfe.ImprimirDANFEPDF(&nfe);
    pdf = danfe.ArquivoPDF();
    texto = TextoPdf(pdf);
  }
  // This is a plain substring search, so the spacing between columns must match exactly;
  // multi-column checks use regex with \s+ instead.
  bool Tem(const std::string& trecho) const { return texto.find(trecho) != std::string::npos; }
  // Width and height in millimetres, from pdfinfo's "w x h pts".
  std::pair<double, double> Pagina() const {
    double w = 0, h = 0;
    // If the field does not parse, w and h stay 0 and the size reads 0 x 0 mm, which fails the
    // width checks. For example, 255.12 pt × 25.4 / 72 ≈ 90.0 mm.
    std::sscanf(CampoPdfinfo(pdf, "Page size").c_str(), "%lf x %lf", &w, &h);
    return {w * 25.4 / 72, h * 25.4 / 72};
  }

  PastaDadosTeste dados;
  TZetaNFeDANFeRL danfe;
  std::string pdf, texto;
};

}  // namespace

TEST(DANFeSimplificado, RoloDe90mmCresceComOsItens) {
  TNFe uma, quarenta;
  Nota(uma, 1);
  Nota(quarenta, 40);
  const Simplificado a(uma), b(quarenta);
  EXPECT_EQ(PaginasPdf(a.pdf), 1);
  EXPECT_EQ(PaginasPdf(b.pdf), 1);
  // Both rolls must be 90 mm wide within 0.5 mm. The 39 extra items must add more than 39 × 2 ×
  // 6.5 = 507 pt of length, about 178.9 mm.
  EXPECT_NEAR(a.Pagina().first, 90, 0.5);
  EXPECT_NEAR(b.Pagina().first, 90, 0.5);
  // Each item takes at least two lines of 6.5-point type.
  EXPECT_GT(b.Pagina().second - a.Pagina().second, 39 * 2 * 6.5 * 25.4 / 72);
  EXPECT_TRUE(b.Tem("Filtro de óleo 40"));
  EXPECT_TRUE(std::regex_search(b.texto, std::regex("Qtde Total de Itens\\s+40")));
  EXPECT_EQ(CampoPdfinfo(a.pdf, "Title"), "DANFE - Nota fiscal nº 000.000.123");
}

TEST(DANFeSimplificado, CabecalhoItensETotais) {
  TNFe nfe;
  Nota(nfe, 2);
  nfe.Det[1].infAdProd = "Garantia de 90 dias";
  nfe.Total.ICMSTot.vTotTrib = notas_referencia::Valor("9.5");  // of 26 + 69: 10%
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000000777";
  nfe.procNFe.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 31, 2, 0);
  auto& dup = nfe.Cobr.dup;
  // Twenty installments, D101 to D120, fall due on 1 to 20 January 2027. The printout must show
  // D115 with 15/01/2027 and must not show D116.
  for (int i = 1; i <= 20; ++i) {
    TDupCollectionItem& d = dup.NovoItem();
    d.nDup = "D" + std::to_string(100 + i);
    d.dVenc = EncodeDateTime(2027, 1, i, 0, 0, 0, 0);
    d.vDup = notas_referencia::Valor("3.62");
  }
  const Simplificado s(nfe);
  for (const char* trecho :
       {"DANFE Simplificado da NF-e", "3526 1211 2223 3300 0181 5500 1000 0001 2310 0000 0017",
        "Protocolo de Autorização", "135260000000777 12/12/2026 10:31:02", "Comércio de Peças & Acessórios Ltda",
        "Avenida Paulista, 1000, Bela Vista, São Paulo/ SP", "CNPJ: 11.222.333/0001-81 IE: 110042490114",
        "Número: 000.000.123 - Série: 001", "Emissão: 12/12/2026 10:30:00", "EMISSÃO NORMAL",
        "HOMOLOGAÇÃO - SEM VALOR FISCAL", "CPF/CNPJ: 11.444.777/0001-61", "InfAd: Garantia de 90 dias", "002",
        "DUPLICATAS", "D115", "15/01/2027", "Valor aprox. dos tributos: 9,50(10,00%)(Fonte: IBPT)"})
    EXPECT_TRUE(s.Tem(trecho)) << trecho << "\n" << s.texto;
  EXPECT_FALSE(s.Tem("D116"));
  // The authorization label appears, but never directly followed by a colon.
  EXPECT_FALSE(s.Tem("Protocolo de Autorização:"));
  EXPECT_TRUE(std::regex_search(s.texto, std::regex("P1\\s+Filtro de óleo 1"))) << s.texto;
  // Item 1 row: CFOP 5102, CST 000, and 2,00 UN at 13,00 gives 26,00.
  EXPECT_TRUE(std::regex_search(s.texto, std::regex("5102\\s+000\\s+2,00\\s+UN\\s+13,00\\s+26,00"))) << s.texto;
  // 26,00 plus 69,00 from the other item gives 95,00, the base of the 10,00% tax line.
  EXPECT_TRUE(std::regex_search(s.texto, std::regex("Valor Total\\s+95,00"))) << s.texto;
  const std::string png = PaginaPng(s.pdf, 1, 300, (s.dados.Path() / "simplificado").string());
  // Exactly one code must be read from the 300-dpi page, and it must be the key as Code 128.
  EXPECT_EQ(CodigosNaImagem(png), std::string("CODE-128:") + kChave + "\n");
}

TEST(DANFeSimplificado, MensagemDoDestinatario) {
  struct Caso {
    TpcnTipoAmbiente ambiente;
    int cStat;
    bool cancelada;
    TpcnTipoEmissao emissao;
    const char* mensagem;
  };
  // Authorized production prints nothing and homologation prints its warning. Status 101 or 155,
  // or the cancel mark with status 100, gives the cancelled message even in homologation, but the
  // mark with status 0 gives nothing. Status 110 gives the denied message and 135 prints xMotivo.
  // FSDA or contingency emission wins, even over status 101.
  const Caso casos[] = {
      {taProducao, 100, false, teNormal, ""},
      {taHomologacao, 100, false, teNormal, "HOMOLOGAÇÃO - SEM VALOR FISCAL"},
      {taHomologacao, 101, false, teNormal, "NF-e CANCELADA"},
      {taProducao, 155, false, teNormal, "NF-e CANCELADA"},
      {taProducao, 100, true, teNormal, "NF-e CANCELADA"},
      {taProducao, 0, true, teNormal, ""},
      {taProducao, 110, false, teNormal, "NF-e DENEGADA"},
      {taProducao, 135, false, teNormal, "Rejeição de teste"},
      {taProducao, 100, false, teFSDA, "DANFE em Contingência - impresso em decorrência de problemas técnicos"},
      {taProducao, 101, false, teContingencia, "DANFE em Contingência - impresso em decorrência de problemas técnicos"},
  };
  for (const Caso& c : casos) {
    TNFe nfe;
    Nota(nfe, 1);
    nfe.Ide.tpAmb = c.ambiente;
    nfe.Ide.tpEmis = c.emissao;
    nfe.procNFe.cStat = c.cStat;
    nfe.procNFe.xMotivo = "Rejeição de teste";
    // Nothing is drawn: the override only records the template's message. The cancel-mark path
    // must also reach this override, since mensagem is set only here.
    class TMarcada : public TZetaNFeDANFeRL {
     public:
      void ImprimirDANFE(const TNFe*) override { mensagem = modelo.MensagemDestinatario(); }
      TfrlDANFeRLSimplificado modelo;
      std::string mensagem;
    } danfe;
    // MensagemDestinatario works through these two pointers. Pointing fpDANFe at this component
    // lets the template see the mark set by ImprimirDANFEMarcaCancelada.
    danfe.modelo.fpNFe = &nfe;
    danfe.modelo.fpDANFe = &danfe;
    if (c.cancelada)
      danfe.ImprimirDANFEMarcaCancelada(&nfe);
    else
      danfe.ImprimirDANFE(&nfe);
    EXPECT_EQ(danfe.mensagem, c.mensagem) << c.cStat << " " << c.cancelada;
  }
}

TEST(DANFeSimplificado, DescricaoComInformacaoAdicional) {
  // An empty infAd returns the description as is; otherwise a blank line (two CRLF) and "InfAd: "
  // come before the text.
  EXPECT_EQ(TfrlDANFeRLSimplificado::DescricaoComInfAd("Filtro", ""), "Filtro");
  EXPECT_EQ(TfrlDANFeRLSimplificado::DescricaoComInfAd("Filtro", "Lote 3"), "Filtro\r\n\r\nInfAd: Lote 3");
}

TEST(DANFeSimplificado, ColunaCSTPeloRegimeDoEmitente) {
  struct Caso {
    TCodigoCRT crt;
    const char *titulo, *valor;
  };
  for (const Caso c : {Caso{crtRegimeNormal, "Cst", "000"}, Caso{crtSimplesNacional, "Csosn", "0102"}}) {
    TNFe nfe;
    Nota(nfe, 1);
    nfe.Emit.CRT = c.crt;
    // CSOSN is filled in both cases, so the column follows CRT: "Cst"/"000" for the normal regime
    // and "Csosn"/"0102" for Simples Nacional.
    nfe.Det[0].Imposto.ICMS.CSOSN = icmssn102;
    const Simplificado s(nfe);
    EXPECT_TRUE(std::regex_search(s.texto, std::regex(std::string("Cfop\\s+") + c.titulo + "\\s+Qtd"))) << s.texto;
    EXPECT_TRUE(std::regex_search(s.texto, std::regex(std::string("5102\\s+") + c.valor + "\\s+2,00"))) << s.texto;
  }
}
