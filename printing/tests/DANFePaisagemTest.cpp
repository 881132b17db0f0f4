/*
 * Tests the landscape DANFE in two ways. One way prints a real PDF through TZetaNFeDANFeRL and
 * reads back its page count, page size, text and barcodes. The other prepares the
 * TfrlDANFeRLPaisagem template directly through Leiaute and inspects the positioned text
 * operations of each page. Nota builds the shared authorised note for both. Leiaute wires its own
 * note and options into the template just before AoPreparar and RLNFe.Preparar, so each test must
 * finish changing nfe and danfe before it calls Preparar.
 */
#include <gtest/gtest.h>

#include <regex>

#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLPaisagem.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kChave = "35261211222333000181550010000001231000000017";
// Where the first page's content starts, right of the stub and the strip.
constexpr double kEsquerdaConteudo = TfrlDANFeRLPaisagem::kLarguraCanhoto + TfrlDANFeRLPaisagem::kLarguraDivisao;

// The number, Id ("NFe" plus the key), status 100 and protocol set here are what the printed
// checks look for, such as "Nº 000.000.123" and the protocol line.
void Nota(TNFe& nfe, int itens) {
  notas_referencia::VendaSimples(nfe, itens);
  nfe.Ide.nNF = 123;
  nfe.infNFe.Id = std::string("NFe") + kChave;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135260000000777";
  nfe.procNFe.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 31, 2, 0);
}

// An empty trecho always counts as found.
bool Tem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

// The landscape template laid out by itself, to look at where things went.
struct Leiaute {
  // The note is built here, before Preparar, so a test can still edit nfe and the options in
  // between.
  explicit Leiaute(int itens) { Nota(nfe, itens); }
  // The template keeps pointers to this object's own nfe and danfe, so they must be set before
  // AoPreparar reads them.
  void Preparar() {
    modelo.fpNFe = &nfe;
    modelo.fpDANFe = &danfe;
    modelo.AoPreparar();
    documento = modelo.RLNFe.Preparar();
  }
  // The texts of a page (0-based) equal to `texto`.
  std::vector<relatorio::TOpTexto> Textos(std::size_t pagina, const std::string& texto) const {
    // Only texts equal to `texto` match, not ones that merely contain it. at() throws
    // std::out_of_range for a page past the last.
    std::vector<relatorio::TOpTexto> achados;
    for (const relatorio::TOperacao& op : documento.Paginas.at(pagina).Operacoes)
      if (const auto* t = std::get_if<relatorio::TOpTexto>(&op); t != nullptr && t->Texto == texto)
        achados.push_back(*t);
    return achados;
  }
  bool Tem(std::size_t pagina, const std::string& texto) const { return !Textos(pagina, texto).empty(); }
  // Some text of the page holds `trecho`.
  bool Contem(std::size_t pagina, const std::string& trecho) const {
    // ::Tem reaches the free function, which the member Tem hides inside this struct.
    for (const relatorio::TOperacao& op : documento.Paginas.at(pagina).Operacoes)
      if (const auto* t = std::get_if<relatorio::TOpTexto>(&op); t != nullptr && ::Tem(t->Texto, trecho)) return true;
    return false;
  }

  TNFe nfe;
  TZetaNFeDANFeRL danfe;
  TfrlDANFeRLPaisagem modelo;
  relatorio::TDocumento documento;
};

}  // namespace

// Ninety items fill three landscape pages. Only the first page carries the stub and the header
// blocks.
TEST(DANFePaisagem, TresPaginasComOCanhotoSoNaPrimeira) {
  TNFe nfe;
  Nota(nfe, 90);
  PastaDadosTeste dados;
  TZetaNFeDANFeRL danfe;
  danfe.SetTipoDANFE(tiPaisagem);
  danfe.SetPathPDF(dados.Caminho());
  danfe.ImprimirDANFEPDF(&nfe);
  const std::string pdf = danfe.ArquivoPDF();

  ASSERT_EQ(PaginasPdf(pdf), 3);
  double largura = 0, altura = 0;
  // pdfinfo reports the size in points, e.g. 297 mm * 72 / 25.4 ≈ 841.9. If the "W x H" text does
  // not parse, both values stay 0 and the checks below fail.
  std::sscanf(CampoPdfinfo(pdf, "Page size").c_str(), "%lf x %lf", &largura, &altura);
  EXPECT_NEAR(largura, 297 * 72 / 25.4, 1);  // A4 lying down
  EXPECT_NEAR(altura, 210 * 72 / 25.4, 1);

  const std::string primeira = TextoPdf(pdf, 1, 1);
  for (const char* trecho :
       {"RECEBEMOS DE Comércio de Peças & Acessórios Ltda OS PRODUTOS", "DATA DE RECEBIMENTO",
        "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", "VALOR TOTAL: R$ ", "FL. 1/3", "DADOS DO PRODUTO / SERVIÇOS",
        "INFORMAÇÕES COMPLEMENTARES", "NOME / RAZÃO SOCIAL", "Avenida Paulista, 1000 - Bela Vista CEP:01310-100",
        "Nº 000.000.123", "SÉRIE 1", "135260000000777 12/12/2026 10:31:02"})
    EXPECT_TRUE(Tem(primeira, trecho)) << trecho << "\n" << primeira;
  // Later pages repeat only the continuation title, their sheet number and the key in groups of
  // four.
  for (int pagina : {2, 3}) {
    const std::string texto = TextoPdf(pdf, pagina, pagina);
    for (const char* ausente :
         {"RECEBEMOS DE", "DATA DE RECEBIMENTO", "INFORMAÇÕES COMPLEMENTARES", "NOME / RAZÃO SOCIAL"})
      EXPECT_FALSE(Tem(texto, ausente)) << pagina << ": " << ausente;
    EXPECT_TRUE(Tem(texto, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS")) << pagina;
    EXPECT_TRUE(Tem(texto, "FL. " + std::to_string(pagina) + "/3")) << pagina;
    EXPECT_TRUE(Tem(texto, "3526 1211 2223 3300 0181 5500 1000 0001 2310 0000 0017")) << pagina;
  }
  // Every item once, the last on the last page.
  const std::string todas = TextoPdf(pdf);
  int itens = 0;
  // The search restarts one character past each hit, so every item name is counted exactly once. A
  // total of 90 means no item was dropped or repeated across page breaks.
  for (std::size_t p = todas.find("Filtro de óleo "); p != std::string::npos; p = todas.find("Filtro de óleo ", p + 1))
    ++itens;
  EXPECT_EQ(itens, 90);
  EXPECT_TRUE(Tem(TextoPdf(pdf, 3, 3), "Filtro de óleo 90"));
  // The key's barcode on a later page.
  const std::string png = PaginaPng(pdf, 3, 300, (dados.Path() / "paisagem").string());
  EXPECT_EQ(CodigosNaImagem(png), std::string("CODE-128:") + kChave + "\n");
}

TEST(DANFePaisagem, CanhotoAEsquerdaOuADireitaEDepoisTodaALargura) {
  // prCabecalho and prEsquerda both put the stub at the left edge, and prRodape at the right edge.
  for (const TPosRecibo posicao : {prCabecalho, prEsquerda, prRodape}) {
    Leiaute l(90);
    l.danfe.PosCanhoto = posicao;
    l.Preparar();
    ASSERT_EQ(l.documento.Paginas.size(), 3u);
    const auto data = l.Textos(0, "DATA DE RECEBIMENTO");
    ASSERT_EQ(data.size(), 1u);
    const double pagina = l.documento.Paginas[0].Largura;
    const double canhoto = TfrlDANFeRLPaisagem::kLarguraCanhoto;
    if (posicao == prRodape)
      EXPECT_GT(data[0].Area.X, pagina - canhoto - 30);
    else
      EXPECT_LT(data[0].Area.X, canhoto + 30);
    // Page 1 items start beside the stub (or at the margin); later ones at the margin.
    const auto titulo1 = l.Textos(0, "DADOS DO PRODUTO / SERVIÇOS");
    const auto titulo2 = l.Textos(1, "CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    ASSERT_EQ(titulo1.size(), 1u);
    ASSERT_EQ(titulo2.size(), 1u);
    const double margem = relatorio::MmParaUnidades(l.danfe.MargemEsquerda);
    // Continuation pages start their items at the left margin plus 4 units, whatever the stub
    // position.
    EXPECT_NEAR(titulo2[0].Area.X, margem + 4, 1);
    EXPECT_NEAR(titulo1[0].Area.X - titulo2[0].Area.X, posicao == prRodape ? 0 : kEsquerdaConteudo, 1);
    for (std::size_t p : {1u, 2u}) EXPECT_FALSE(l.Tem(p, "DATA DE RECEBIMENTO")) << p;
  }
}

// The boxes hold five entries per row, and the cases pair a one-row box with a short title. For
// example, 3 duplicates make one row (27), 7 make two (39), and 20 are capped at three rows (51).
TEST(DANFePaisagem, DuplicatasEPagamentosCincoPorLinha) {
  struct Caso {
    int duplicatas, pagamentos;
    TpcnInformacoesDePagamento exibe;
    const char *tituloDup, *tituloPag;
    double alturaDup, alturaPag;  // the boxes: 27 for one row, 12 more per further row
  };
  const Caso casos[] = {
      {3, 6, eipQuadro, "DUPL", "PAGAMENTO", 27, 39},
      {7, 2, eipQuadro, "DUPLICATA", "PAGT", 39, 27},
      {20, 6, eipNunca, "DUPLICATA", nullptr, 51, 0},
  };
  for (const Caso& c : casos) {
    Leiaute l(1);
    for (int i = 1; i <= c.duplicatas; ++i) {
      TDupCollectionItem& d = l.nfe.Cobr.dup.NovoItem();
      d.nDup = "D" + std::to_string(100 + i);
      d.dVenc = EncodeDateTime(2027, 1, i, 0, 0, 0, 0);
      d.vDup = notas_referencia::Valor("10.5");
    }
    // The note is cleared here so that it holds exactly c.pagamentos payments.
    l.nfe.pag.Clear();
    for (int i = 0; i < c.pagamentos; ++i) notas_referencia::Pagamento(l.nfe, tpagCartaoCredito);
    l.danfe.ExibeCampoDePagamento = c.exibe;
    l.Preparar();
    EXPECT_TRUE(l.Tem(0, c.tituloDup)) << c.duplicatas;
    // The band is expected to be the box height plus 3, e.g. 2 + 27 + 1 = 30 for three duplicates.
    EXPECT_NEAR(l.modelo.rlbFatura->Altura, 2 + c.alturaDup + 1, 1e-9) << c.duplicatas;
    // At most 15 duplicates fit (three rows of five). D115, the fifteenth, appears only when there
    // are at least 15, and D116 never appears, even with 20.
    EXPECT_EQ(l.Tem(0, "D115"), c.duplicatas >= 15);
    EXPECT_FALSE(l.Tem(0, "D116"));
    EXPECT_TRUE(l.Tem(0, "15/01/2027") == (c.duplicatas >= 15));
    if (c.tituloPag != nullptr) {
      EXPECT_TRUE(l.Tem(0, c.tituloPag)) << c.pagamentos;
      EXPECT_NEAR(l.modelo.rlbPagamentoReal->Altura, 2 + c.alturaPag + 1, 1e-9) << c.pagamentos;
    } else {
      // With eipNunca no payment box is drawn, so its column header must be absent.
      EXPECT_FALSE(l.Tem(0, "DESCRIÇÃO"));
    }
  }
}

TEST(DANFePaisagem, ColunaEANETransportadorSemDocumento) {
  for (const bool ean : {false, true}) {
    Leiaute l(1);
    l.nfe.Det[0].Prod.cEAN = "7891234567895";
    l.nfe.Transp.Transporta.xNome = "Transportes Rápidos";
    // The option toggles the EAN column header and its value, while the product code P1 prints
    // either way.
    l.danfe.SetTipoDANFE(tiPaisagem);
    l.danfe.SetExibeEAN(ean);
    l.Preparar();
    EXPECT_EQ(l.Tem(0, "EAN"), ean);
    EXPECT_EQ(l.Tem(0, "7891234567895"), ean);
    EXPECT_TRUE(l.Tem(0, "P1"));
    EXPECT_TRUE(l.Tem(0, "Transportes Rápidos"));
    // The carrier's CNPJ / CPF box stays empty: no mask filled with zeros.
    for (const char* mascara : {"000.000.000-00", "00.000.000/0000-00"}) EXPECT_FALSE(l.Tem(0, mascara));
  }
}

// The text is 150 numbered words plus "fim", far more than the complementary box holds.
TEST(DANFePaisagem, InformacoesComplementaresContinuamNaPaginaSeguinte) {
  std::string longo;
  for (int i = 1; i <= 150; ++i) longo += "observacao" + std::to_string(i) + " ";
  longo += "fim";
  for (const bool primeira : {false, true}) {
    Leiaute l(1);
    l.nfe.InfAdic.infCpl = longo;
    l.danfe.ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = primeira;
    l.Preparar();
    // With the option off, the rest of the text moves to a second page. With it on, the note stays
    // on one page and the continuation prints there after the items.
    ASSERT_EQ(l.documento.Paginas.size(), primeira ? 1u : 2u);
    const std::size_t ultima = l.documento.Paginas.size() - 1;
    EXPECT_TRUE(l.Tem(ultima, "CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"));
    // The box keeps the start; the last words continue after the items.
    EXPECT_TRUE(l.Contem(0, "observacao1 observacao2 "));
    EXPECT_TRUE(l.Contem(ultima, "observacao150 fim"));
    EXPECT_EQ(l.Contem(0, "observacao150"), primeira);
  }
}
