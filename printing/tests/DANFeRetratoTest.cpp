/*
 * Tests the portrait DANFE at two levels. The pure content functions in danfe (Situacao,
 * LinhaItem, TitulosItens, DividirDadosAdicionais) are called directly on a note and their strings
 * compared. Whole documents are exported through ExportarPDF with FabricaRetrato and read back as
 * page counts, text and decoded barcodes. The DANFeRetrato fixture owns a temporary folder, the
 * printer options and a note, which each test edits before calling Pdf. ImpressoraParaPdf sends
 * the print operation itself to a PDF, so the mark-as-cancelled path can be checked the same way
 * as a normal print.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Clock.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFe.h"
#include "ZetaNFeDANFeRL.h"
#include "ZetaNFeDANFeRLConteudo.h"
#include "ZetaUtilTexto.h"
#include "pcnNFe.h"

namespace {

constexpr const char* kChave = "35261211222333000181550010000001231000000017";
// The 44-digit key split into eleven groups of four, as EmQuatro(kChave) yields and the key box
// prints it.
constexpr const char* kChaveAgrupada = "3526 1211 2223 3300 0181 5500 1000 0001 2310 0000 0017";

// An authorised sale of `itens` items in production.
void NotaAutorizada(TNFe& nfe, int itens = 2) {
  // Production environment keeps the homologation banner off. The protocol number and time feed
  // the expected "135260000012345 12/12/2026 10:31:05" line.
  notas_referencia::VendaSimples(nfe, itens);
  nfe.Ide.nNF = 123;
  nfe.Ide.tpAmb = taProducao;
  nfe.infNFe.Id = std::string("NFe") + kChave;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.procNFe.nProt = "135260000012345";
  nfe.procNFe.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 31, 5, 0);
}

// Numbers run D-001, D-002 and so on. Due dates fall one day apart, and each value equals its
// index. For example, the ninth is "D-009" with value 9.
void Duplicatas(TNFe& nfe, int quantas) {
  for (int i = 1; i <= quantas; ++i) {
    TDupCollectionItem& d = nfe.Cobr.dup.NovoItem();
    d.nDup = "D-" + NumeroComZeros(i, 3);
    d.dVenc = EncodeDate(2027, 1, 1) + i;
    d.vDup = Currency(i);
  }
}

// The digits in groups of four joined by one blank, as the key box shows them.
std::string EmQuatro(const std::string& digitos) {
  std::string r;
  for (std::size_t i = 0; i < digitos.size(); i += 4) r += (r.empty() ? "" : " ") + digitos.substr(i, 4);
  return r;
}

// Restarting one past each hit counts overlapping matches: "aa" occurs 3 times in "aaaa".
int Ocorrencias(const std::string& texto, const std::string& trecho) {
  int n = 0;
  for (std::size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

// Lines of the page's text that hold a due date of the test duplicates.
int LinhasComVencimento(const std::string& texto) {
  int n = 0;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    if (texto.substr(inicio, fim - inicio).find("/2027") != std::string::npos) ++n;
    inicio = fim + 1;
  }
  return n;
}

class DANFeRetrato : public ::testing::Test {
 protected:
  PastaDadosTeste dados;
  TZetaNFeDANFeRL danfe;
  TNFe nfe;

  // The file is written with whatever note and options the test has set at that moment, and its
  // path is returned.
  std::string Pdf(const std::string& nome) {
    const std::string arquivo = (dados.Path() / (nome + ".pdf")).string();
    ExportarPDF(danfe.FabricaRetrato, danfe, nfe, arquivo);
    return arquivo;
  }
};

// Marking as cancelled runs through the print operation, as the application calls it.
class ImpressoraParaPdf : public TZetaNFeDANFeRL {
 public:
  std::string Arquivo;
  // Arquivo must be set before printing, since the override writes there with the portrait
  // factory.
  void ImprimirDANFE(const TNFe* nfe) override { ExportarPDF(FabricaRetrato, *this, *nfe, Arquivo); }
};

}  // namespace

TEST(ConteudoDANFe, SituacaoPorProtocoloEEmissao) {
  struct Caso {
    const char* nome;
    bool marcaCancelada;
    int cStat;
    TpcnTipoEmissao tpEmis;
    const char* texto;
    const char* faixa;
    bool protocolo;
    int portal;
  };
  // The faixa (banner) appears only for a note marked cancelled and for denials. Statuses 101 and
  // 135 show the text without a banner. Rejected and unsent notes hide the protocol. LinhasPortal
  // drops to 0 for unsent and off-line notes.
  const Caso casos[] = {
      {"autorizada", false, 100, teNormal, "", "", true, 3},
      {"marcada cancelada", true, 100, teNormal, "NF-e CANCELADA", "NF-e CANCELADA", true, 3},
      {"cancelada 101", false, 101, teNormal, "NF-e CANCELADA", "", true, 3},
      {"cancelada 135", false, 135, teNormal, "NF-e CANCELADA", "", true, 3},
      {"denegada 110", false, 110, teNormal, "NF-e DENEGADA", "NF-e DENEGADA", true, 3},
      {"denegada 302", false, 302, teNormal, "NF-e DENEGADA", "NF-e DENEGADA", true, 3},
      {"rejeitada 539", false, 539, teNormal, "Rejeição: Duplicidade", "", false, 3},
      {"não enviada", false, 0, teNormal, "NF-E NÃO ENVIADA PARA SEFAZ", "", false, 0},
      {"não enviada SCAN", false, 0, teSCAN, "NF-E NÃO ENVIADA PARA SEFAZ", "", false, 0},
      {"FS-DA sem protocolo", false, 0, teFSDA, "", "", true, 3},
      {"off-line", false, 0, teOffLine, "", "", true, 0},
  };
  for (const Caso& c : casos) {
    TNFe nota;
    NotaAutorizada(nota);
    nota.procNFe.cStat = c.cStat;
    // Every case gets the same reason. Only the rejection case must show it, which proves the
    // other statuses ignore it.
    nota.procNFe.xMotivo = "Rejeição: Duplicidade";
    nota.Ide.tpEmis = c.tpEmis;
    const danfe::TSituacao s = danfe::Situacao(nota, c.marcaCancelada);
    EXPECT_EQ(s.Texto, c.texto) << c.nome;
    EXPECT_EQ(s.Faixa, c.faixa) << c.nome;
    EXPECT_EQ(s.ProtocoloVisivel, c.protocolo) << c.nome;
    EXPECT_EQ(s.LinhasPortal, c.portal) << c.nome;
  }
}

TEST(ConteudoDANFe, ProtocoloEAvisoPorModoDeEmissao) {
  TNFe nota;
  NotaAutorizada(nota);
  // Each call reads the note afresh, so the test switches tpEmis and recomputes the situation.
  danfe::TSituacao s = danfe::Situacao(nota, false);
  EXPECT_EQ(s.TituloProtocolo, "PROTOCOLO DE AUTORIZAÇÃO DE USO");
  EXPECT_EQ(s.ValorProtocolo, "135260000012345 12/12/2026 10:31:05");
  EXPECT_TRUE(s.AvisoContingencia.empty());
  EXPECT_TRUE(s.CodigoContingencia.empty());

  nota.Ide.tpEmis = teFSDA;
  nota.Ide.dhCont = EncodeDateTime(2026, 12, 12, 9, 0, 0, 0);
  nota.Ide.xJust = "Falha de comunicação com a SEFAZ";
  s = danfe::Situacao(nota, false);
  EXPECT_EQ(s.TituloProtocolo, "DADOS DA NF-E");
  // In FS-DA the protocol box shows the 36-character contingency code in groups of four (nine
  // groups) instead of a protocol.
  EXPECT_EQ(s.CodigoContingencia.size(), 36u);
  EXPECT_EQ(s.ValorProtocolo, EmQuatro(s.CodigoContingencia));
  EXPECT_EQ(s.AvisoContingencia, "DANFE em Contingência - Impresso em decorrência de problemas técnicos");
  EXPECT_EQ(s.AvisoContingenciaDetalhe,
            "Data / Hora da entrada em contingência: 12/12/2026 09:00:00 Motivo contingência: Falha de comunicação "
            "com a SEFAZ");

  nota.Ide.tpEmis = teDPEC;
  // With no protocol number the EPEC value is empty, and the portal text shrinks to 2 lines.
  nota.procNFe.nProt.clear();
  s = danfe::Situacao(nota, false);
  EXPECT_EQ(s.TituloProtocolo, "NÚMERO DE REGISTRO DO EPEC");
  EXPECT_EQ(s.ValorProtocolo, "");
  EXPECT_EQ(s.LinhasPortal, 2);
  EXPECT_EQ(s.AvisoContingencia,
            "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
}

// Commercial and taxable data differ here: 2 CX at 12 against 24 UN at 1, with a gross value of 24
// and a discount of 4.
TEST(ConteudoDANFe, LinhaDoItemPorUnidadesETotalLiquido) {
  TZetaNFeDANFeRL c;
  TNFe nota;
  NotaAutorizada(nota, 1);
  TProd& p = nota.Det[0].Prod;
  p.uCom = "CX";
  p.qCom = Currency(2);
  p.vUnCom = 12;
  p.uTrib = "UN";
  p.qTrib = Currency(24);
  p.vUnTrib = 1;
  p.vProd = Currency(24);
  p.vDesc = Currency(4);
  c.ImprimeValor = iuComercialETributavel;
  c.ImprimeTotalLiquido = false;
  danfe::TLinhaItem item = danfe::LinhaItem(nota, 0, c);
  // Different units print both values in one cell, joined by "\r\n", with a decimal comma and two
  // places.
  EXPECT_EQ(item.Unidade, "CX\r\nUN");
  EXPECT_EQ(item.Quantidade, "2,00\r\n24,00");
  EXPECT_EQ(item.ValorUnitario, "12,00\r\n1,00");
  EXPECT_EQ(item.Total, "24,00");
  EXPECT_EQ(item.Desconto, "4,00");
  EXPECT_EQ(item.CST, "000");

  p.uTrib = "CX";  // equal units print one line
  c.ImprimeTotalLiquido = true;
  // With net total on and one unit, the Total cell shows the discount 4,00 and the Desconto cell
  // the net value 24 - 4 = 20,00. The column titles swap to match.
  item = danfe::LinhaItem(nota, 0, c);
  EXPECT_EQ(item.Unidade, "CX");
  EXPECT_EQ(item.Total, "4,00");
  EXPECT_EQ(item.Desconto, "20,00");
  const danfe::TTitulosItens t = danfe::TitulosItens(nota, c);
  EXPECT_EQ(t.TituloTotalFinal, "DESCONTO");
  EXPECT_EQ(t.TituloDescontoFinal, "LÍQUIDO");

  c.ImprimeDescPorPercentual = true;  // a percentage is never a net total
  // As a percentage the discount is 4 / 24 = 16,666…, shown as "16,67", and Total goes back to the
  // gross value.
  item = danfe::LinhaItem(nota, 0, c);
  EXPECT_EQ(item.Total, "24,00");
  EXPECT_EQ(item.Desconto, "16,67");
  EXPECT_EQ(danfe::TitulosItens(nota, c).TituloDesconto, "PERC.(%)");
}

TEST(ConteudoDANFe, CorteDasInformacoesComplementares) {
  relatorio::TFonte fonte;
  fonte.Nome = "Times New Roman";
  fonte.Tamanho = 7;
  // Box heights below are whole or half multiples of this line height, measured for the font used
  // in the box.
  const double linha = relatorio::AlturaLinha(fonte);
  struct Caso {
    const char* texto;
    double linhas;
    const char* caixa;
    const char* continuacao;
  };
  // The cases show that a cut after any number of lines moves the rest to the continuation. With
  // half a line, even a single unbroken word does not fit, so the whole text moves on.
  const Caso casos[] = {
      {"curto", 1, "curto", ""},
      {"um\r\ndois\r\ntres", 2, "um\r\ndois", "tres"},
      {"um dois\r\ntres", 1, "um dois", "tres"},
      {"semquebranenhumaaquidentro", 0.5, "", "semquebranenhumaaquidentro"},
  };
  for (const Caso& c : casos) {
    // The width is 300 and the height is c.linhas lines. The first result is what the box prints
    // and the second what continues elsewhere.
    const auto [caixa, resto] = danfe::DividirDadosAdicionais(c.texto, fonte, 300, linha * c.linhas);
    EXPECT_EQ(caixa, c.caixa) << c.texto;
    EXPECT_EQ(resto, c.continuacao) << c.texto;
  }
}

TEST_F(DANFeRetrato, NotaAutorizada) {
  NotaAutorizada(nfe);
  // The semicolon is expected to print as a line break, since the two parts are checked
  // separately.
  nfe.InfAdic.infCpl = "Pedido 4512;Entrega em horário comercial";
  const std::string pdf = Pdf("autorizada");
  ASSERT_EQ(PaginasPdf(pdf), 1);
  const std::string texto = TextoPdf(pdf);
  for (const char* trecho : {"RECEBEMOS DE Comércio de Peças & Acessórios Ltda OS PRODUTOS / SERVIÇOS",
                             "DATA DE RECEBIMENTO",
                             "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR",
                             "DANFE",
                             "NOTA FISCAL ELETRÔNICA",
                             "0 - ENTRADA",
                             "1 - SAÍDA",
                             "Nº 000000123",
                             "SÉRIE 001",
                             "FL. 1/1",
                             "CHAVE DE ACESSO",
                             kChaveAgrupada,
                             "Consulta de autenticidade no portal nacional da NF-e",
                             "PROTOCOLO DE AUTORIZAÇÃO DE USO",
                             "135260000012345 12/12/2026 10:31:05",
                             "NATUREZA DA OPERAÇÃO",
                             "Venda de mercadoria",
                             "11.222.333/0001-81",
                             "DESTINATÁRIO / REMETENTE",
                             "11.444.777/0001-61",
                             "01001-000",
                             "CÁLCULO DO IMPOSTO",
                             "VALOR TOTAL DA NOTA",
                             "TRANSPORTADOR / VOLUMES TRANSPORTADOS",
                             "DADOS DO PRODUTO / SERVIÇOS",
                             "Filtro de óleo 1",
                             "84212300",
                             "DADOS ADICIONAIS",
                             "INFORMAÇÕES COMPLEMENTARES",
                             "Pedido 4512",
                             "Entrega em horário comercial",
                             "RESERVADO AO FISCO"})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho;
  // "CONTINUAÇÃO" must be absent, since a one-page note with short complementary text has nothing
  // to continue.
  for (const char* ausente : {"CANCELADA", "DENEGADA", "NÃO ENVIADA", "HOMOLOGAÇÃO", "DUPLICATAS", "CONTINUAÇÃO"})
    EXPECT_EQ(texto.find(ausente), std::string::npos) << ausente;

  const std::string codigos = CodigosNaImagem(PaginaPng(pdf, 1, 150, (dados.Path() / "autorizada").string()));
  EXPECT_NE(codigos.find(std::string("CODE-128:") + kChave), std::string::npos) << codigos;
}

TEST_F(DANFeRetrato, SituacoesNoQuadroDaChaveENaFaixa) {
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> preparar;
    bool marcaCancelada;
    const char* texto;
    // The counts show that "marcada" and "denegada" print the status in the key box and in the
    // banner, while the others print it once.
    int vezes;  // status text and banner: 2; status only: 1
    const char* ausente;
  };
  const Caso casos[] = {
      {"marcada", [](TNFe&) {}, true, "NF-e CANCELADA", 2, "DENEGADA"},
      {"cancelada", [](TNFe& n) { n.procNFe.cStat = 135; }, false, "NF-e CANCELADA", 1, "DENEGADA"},
      {"denegada", [](TNFe& n) { n.procNFe.cStat = 302; }, false, "NF-e DENEGADA", 2, "CANCELADA"},
      {"nao-enviada", [](TNFe& n) { n.procNFe = TProcNFe{}; }, false, "NF-E NÃO ENVIADA PARA SEFAZ", 1,
       "PROTOCOLO DE AUTORIZAÇÃO DE USO"},
      {"homologacao", [](TNFe& n) { n.Ide.tpAmb = taHomologacao; }, false,
       "AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL", 1, "CANCELADA"},
  };
  for (const Caso& c : casos) {
    TNFe nota;
    NotaAutorizada(nota);
    c.preparar(nota);
    ImpressoraParaPdf impressora;
    impressora.Arquivo = (dados.Path() / (std::string(c.nome) + ".pdf")).string();
    if (c.marcaCancelada)
      impressora.ImprimirDANFEMarcaCancelada(&nota);
    else
      impressora.ImprimirDANFE(&nota);
    const std::string texto = TextoPdf(impressora.Arquivo);
    EXPECT_EQ(Ocorrencias(texto, c.texto), c.vezes) << c.nome << "\n" << texto;
    EXPECT_EQ(texto.find(c.ausente), std::string::npos) << c.nome;
    // The key must print in every situation, including unsent and homologation notes.
    EXPECT_NE(texto.find(kChaveAgrupada), std::string::npos) << c.nome;
  }
}

TEST_F(DANFeRetrato, ContingenciaFSDAComSegundoCodigo) {
  NotaAutorizada(nfe);
  nfe.Ide.tpEmis = teFSDA;
  nfe.Ide.dhCont = EncodeDateTime(2026, 12, 12, 9, 0, 0, 0);
  nfe.Ide.xJust = "Falha de comunicação com a SEFAZ";
  const std::string pdf = Pdf("fsda");
  const std::string texto = TextoPdf(pdf);
  // MontarCodigoContingencia must agree with the code the page prints, both grouped as text and as
  // a second barcode.
  const std::string dadosNFe = MontarCodigoContingencia(nfe);
  ASSERT_EQ(dadosNFe.size(), 36u);
  for (const std::string& trecho :
       {std::string("DADOS DA NF-E"), EmQuatro(dadosNFe), std::string(kChaveAgrupada),
        std::string("DANFE em Contingência - Impresso em decorrência de problemas técnicos"),
        std::string("Data / Hora da entrada em contingência: 12/12/2026 09:00:00"),
        std::string("DANFE EM CONTINGÊNCIA, IMPRESSO EM")})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho;
  const std::string codigos = CodigosNaImagem(PaginaPng(pdf, 1, 150, (dados.Path() / "fsda").string()));
  EXPECT_NE(codigos.find(std::string("CODE-128:") + kChave), std::string::npos) << codigos;
  // Both Code 128 barcodes must decode from the same page: the key and the 36-character
  // contingency code.
  EXPECT_NE(codigos.find("CODE-128:" + dadosNFe), std::string::npos) << codigos;
}

TEST_F(DANFeRetrato, DuplicatasEmLinhasDeQuatroAteSessenta) {
  struct Caso {
    int duplicatas, linhas;
    const char* ultima;
    const char* alemDaUltima;
  };
  // Rows hold four duplicates. Nine make three rows (4 + 4 + 1), while 61 are cut at 60, which is
  // 15 rows, so D-061 never prints.
  for (const Caso c : {Caso{9, 3, "D-009", "D-010"}, Caso{61, 15, "D-060", "D-061"}}) {
    TNFe nota;
    NotaAutorizada(nota);
    Duplicatas(nota, c.duplicatas);
    const std::string arquivo = (dados.Path() / ("dup" + std::to_string(c.duplicatas) + ".pdf")).string();
    ExportarPDF(danfe.FabricaRetrato, danfe, nota, arquivo);
    const std::string texto = TextoPdf(arquivo, 1, 1);
    EXPECT_NE(texto.find("DUPLICATAS"), std::string::npos);
    EXPECT_EQ(LinhasComVencimento(texto), c.linhas) << c.duplicatas;
    EXPECT_NE(texto.find(c.ultima), std::string::npos) << c.duplicatas;
    EXPECT_EQ(texto.find(c.alemDaUltima), std::string::npos) << c.duplicatas;
  }
}

TEST_F(DANFeRetrato, ItensEmTresFolhas) {
  // One hundred ten items fill three portrait pages. Only the first page keeps the stub, the
  // recipient block and the additional data.
  NotaAutorizada(nfe, 110);
  const std::string pdf = Pdf("itens");
  ASSERT_EQ(PaginasPdf(pdf), 3);
  const std::string p1 = TextoPdf(pdf, 1, 1), p2 = TextoPdf(pdf, 2, 2), p3 = TextoPdf(pdf, 3, 3);
  EXPECT_NE(p1.find("FL. 1/3"), std::string::npos);
  EXPECT_NE(p1.find("DADOS DO PRODUTO / SERVIÇOS"), std::string::npos);
  EXPECT_NE(p1.find("DADOS ADICIONAIS"), std::string::npos);
  EXPECT_NE(p1.find("RECEBEMOS DE"), std::string::npos);
  for (const std::string* p : {&p2, &p3}) {
    EXPECT_NE(p->find("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS"), std::string::npos);
    EXPECT_NE(p->find(kChaveAgrupada), std::string::npos);
    EXPECT_EQ(p->find("DADOS ADICIONAIS"), std::string::npos);
    EXPECT_EQ(p->find("RECEBEMOS DE"), std::string::npos);
    EXPECT_EQ(p->find("DESTINATÁRIO / REMETENTE"), std::string::npos);
  }
  EXPECT_NE(p2.find("FL. 2/3"), std::string::npos);
  EXPECT_NE(p3.find("FL. 3/3"), std::string::npos);
  const std::string todas = p1 + p2 + p3;
  // The trailing blank stops "Filtro de óleo 1 " from matching items 10 to 19 and 100 to 110. Each
  // checked item must appear once across the three pages.
  for (int i : {1, 55, 110}) EXPECT_EQ(Ocorrencias(todas, "Filtro de óleo " + std::to_string(i) + " "), 1) << i;
}

TEST_F(DANFeRetrato, InformacoesComplementaresQueTransbordam) {
  NotaAutorizada(nfe);
  std::string longo;
  // Four hundred words overflow the box, and the text is expected to go to exactly one extra page.
  for (int i = 1; i <= 400; ++i) longo += "observação" + std::to_string(i) + " ";
  nfe.InfAdic.infCpl = longo + "FIM";
  const std::string pdf = Pdf("transborda");
  ASSERT_EQ(PaginasPdf(pdf), 2);
  const std::string p1 = TextoPdf(pdf, 1, 1), p2 = TextoPdf(pdf, 2, 2);
  EXPECT_EQ(p1.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  EXPECT_NE(p2.find("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), std::string::npos);
  EXPECT_NE(p1.find("observação1 "), std::string::npos);
  EXPECT_NE(p2.find("FIM"), std::string::npos);
  // The cut falls between words: every word is printed whole, once.
  const std::string todas = p1 + p2;
  // Every seventh word is checked, counting it both before a blank and before a line break.
  // Extracted text may end a line in either way, and a sum of 1 shows the word printed whole and
  // once.
  for (int i = 1; i <= 400; i += 7)
    EXPECT_EQ(Ocorrencias(todas, "observação" + std::to_string(i) + " ") +
                  Ocorrencias(todas, "observação" + std::to_string(i) + "\n"),
              1)
        << i;
}

TEST_F(DANFeRetrato, BlocosOpcionaisECanhotoNoRodape) {
  NotaAutorizada(nfe);
  nfe.Retirada.xLgr = "Rua do Depósito";
  nfe.Retirada.nro = "10";
  nfe.Retirada.xNome = "Depósito Norte";
  nfe.Retirada.CNPJCPF = "11444777000161";
  nfe.Entrega.xLgr = "Rua da Loja";
  nfe.Entrega.nro = "0";
  nfe.Entrega.xNome = "Loja Sul";
  nfe.Cobr.Fat.nFat = "F-77";
  nfe.Cobr.Fat.vOrig = Currency(95);
  nfe.Cobr.Fat.vLiq = Currency(95);
  notas_referencia::Pagamento(nfe, tpagCartaoCredito);
  nfe.Emit.IM = "4455667";
  nfe.Total.ISSQNtot.vServ = Currency(10);
  TVolCollectionItem& caixas = nfe.Transp.vol.NovoItem();
  caixas.qVol = 3;
  caixas.esp = "CAIXA";
  caixas.pesoB = notas_referencia::Valor("12.5");
  // A second volume with only a species must still be listed.
  nfe.Transp.vol.NovoItem().esp = "PALETE";
  danfe.ExibeCampoDePagamento = eipQuadro;
  danfe.PosCanhoto = prRodape;
  const std::string texto = TextoPdf(Pdf("blocos"));
  for (const std::string& trecho :
       {std::string("INFORMAÇÕES DO LOCAL DE RETIRADA"), std::string("Depósito Norte"),
        std::string("Rua do Depósito, 10"), std::string("INFORMAÇÕES DO LOCAL DE ENTREGA"), std::string("Loja Sul"),
        std::string("DADOS DA FATURA"), std::string("F-77"), std::string("VALOR ORIGINAL"), std::string("PAGAMENTO"),
        DescricaoTPag(tpagCartaoCredito), std::string("CÁLCULO DO ISSQN"), std::string("4455667"), std::string("CAIXA"),
        std::string("12,500"), std::string("PALETE")})
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho;
  // The entry address has number "0", and the expectation is that no ", 0" is printed after its
  // street.
  EXPECT_EQ(texto.find("Rua da Loja, 0"), std::string::npos);
  // The stub at the foot of the page, under the additional information.
  EXPECT_GT(texto.find("RECEBEMOS DE"), texto.find("DADOS ADICIONAIS"));
}
