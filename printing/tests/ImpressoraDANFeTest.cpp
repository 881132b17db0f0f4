/*
 * Checks the printing component against test templates. ImpressoraTeste swaps the portrait, event
 * and voiding factories, and the portrait one records what it saw into a shared TRegistroModelo.
 * The tests cover the layout chosen per print type, the EAN option, PDF naming and metadata,
 * scaling, and a missing template. They also cover a two-note job and the cancel mark in a preview
 * that FecharVisualizacao closes, PDF path handling, printer options and margins, logos,
 * event-to-note pairing, and event and voiding PDFs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ArquivosTeste.h"
#include "DFeReportFortes.h"
#include "ExcecaoTeste.h"
#include "Exception.h"
#include "ModeloTeste.h"
#include "NotasReferenciaTeste.h"
#include "PastaDadosTeste.h"
#include "PdfTeste.h"
#include "ZetaNFeException.h"

namespace {

constexpr const char* kChave = "35261211222333000181550010000001231000000017";

// The key is a parameter so one job can hold notes with distinct keys.
void Nota(TNFe& nfe, int numero, int itens, const std::string& chave) {
  notas_referencia::VendaSimples(nfe, itens);
  nfe.Ide.nNF = numero;
  nfe.infNFe.Id = "NFe" + chave;
}

// A printer with the test templates.
struct ImpressoraTeste {
  ImpressoraTeste() {
    // The portrait factory captures this to reach registro. An ImpressoraTeste must therefore stay
    // where it was built: a copy or move would leave the factory writing to the old object.
    danfe.FabricaRetrato = [this] { return std::make_unique<TModeloTeste>(registro); };
    danfe.FabricaEvento = [] { return std::make_unique<TEventoTeste>(); };
    danfe.FabricaInutilizacao = [] { return std::make_unique<TInutilizacaoTeste>(); };
  }
  // TModeloTeste fills this on each run with title sizes, page headers and the cancel flag it saw.
  TRegistroModelo registro;
  TZetaNFeDANFeRL danfe;
};

// Closes the preview once it is up, after noting its page count.
void FecharVisualizacao(int& paginas, std::string& legenda) {
  // A zero-delay timer fires only once the event loop runs, which here is inside the modal
  // preview. This function must therefore be called before the print call that opens the preview.
  // paginas and legenda are captured by reference and must outlive that call.
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialogo == nullptr) {
      ADD_FAILURE() << "no preview";
      return;
    }
    legenda = dialogo->windowTitle().toStdString();
    if (auto* widget = dialogo->findChild<QPrintPreviewWidget*>()) paginas = widget->pageCount();
    // Rejecting closes the preview, so the blocking print call returns.
    dialogo->reject();
  });
}

}  // namespace

TEST(ImpressoraDANFe, LeiautePorTipoEEANSoForaDoRetrato) {
  const std::pair<TpcnTipoImpressao, TModeloDANFe> casos[] = {
      {tiRetrato, TModeloDANFe::Retrato},           {tiPaisagem, TModeloDANFe::Paisagem},
      {tiSimplificado, TModeloDANFe::Simplificado}, {tiNFCe, TModeloDANFe::Retrato},
      {tiMsgEletronica, TModeloDANFe::Retrato},     {tiSemGeracao, TModeloDANFe::Retrato}};
  // Only landscape and simplified have layouts of their own; NF-e for consumers, electronic
  // message and no-generation fall back to portrait.
  for (const auto& [tipo, modelo] : casos) EXPECT_EQ(TZetaNFeDANFeRL::ModeloPorTipo(tipo), modelo) << tipo;

  TZetaNFeDANFeRL d;
  // The EAN option follows the current type. Asked for in portrait it reads false. It holds once
  // set again in landscape, and it reads false when portrait is back.
  d.SetExibeEAN(true);
  EXPECT_FALSE(d.ExibeEAN());  // portrait by default
  d.SetTipoDANFE(tiPaisagem);
  d.SetExibeEAN(true);
  EXPECT_TRUE(d.ExibeEAN());
  d.SetTipoDANFE(tiRetrato);
  EXPECT_FALSE(d.ExibeEAN());
}

// A recipient with a CPF is named so in the document's keywords.
TEST(ImpressoraDANFe, PalavrasChaveDizemCPFParaUmaPessoaFisica) {
  PastaDadosTeste dados;
  ImpressoraTeste t;
  TNFe nfe;
  Nota(nfe, 124, 1, kChave);
  // Eleven digits mark a natural person, so the keywords label the document CPF and "CNPJ" appears
  // nowhere.
  nfe.Dest.CNPJCPF = "12345678909";
  t.danfe.SetPathPDF((dados.Path() / "saida").string());
  t.danfe.ImprimirDANFEPDF(&nfe);
  const std::string keywords = CampoPdfinfo(t.danfe.ArquivoPDF(), "Keywords");
  EXPECT_NE(keywords.find("; CPF: 12345678909;"), std::string::npos) << keywords;
  EXPECT_EQ(keywords.find("CNPJ"), std::string::npos) << keywords;
}

TEST(ImpressoraDANFe, PdfDeUmaNotaComNomeTituloEPalavrasChave) {
  PastaDadosTeste dados;
  ImpressoraTeste t;
  TNFe nfe;
  Nota(nfe, 123, 3, kChave);
  nfe.Det[0].infAdProd = "Lote 7;Validade 12/2027";
  nfe.Total.ICMSTot.vNF = notas_referencia::Valor("1234.5");
  t.danfe.SetPathPDF((dados.Path() / "saida").string());
  t.danfe.ImprimirDANFEPDF(&nfe);

  // The file is named key + "-nfe.pdf" inside the folder given to SetPathPDF, and ArquivoPDF must
  // report that exact path.
  const std::string pdf = (dados.Path() / "saida" / (std::string(kChave) + "-nfe.pdf")).string();
  EXPECT_EQ(t.danfe.ArquivoPDF(), pdf);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(CampoPdfinfo(pdf, "Title"), "DANFE - Nota fiscal nº 000.000.123");
  // "Número:" has no space after the colon, and vNF 1234.5 prints as 1.234,50.
  EXPECT_EQ(CampoPdfinfo(pdf, "Keywords"), "Número:000.000.123; Data de emissão: 12/12/2026; Destinatário: " +
                                               nfe.Dest.xNome + "; CNPJ: 11444777000161; Valor total: 1.234,50");
  EXPECT_EQ(CampoPdfinfo(pdf, "Creator"), "Fiscora");
  EXPECT_EQ(CampoPdfinfo(pdf, "Author"), "Fiscora");
  const std::string texto = TextoPdf(pdf);
  EXPECT_NE(texto.find("FL. 1/1"), std::string::npos);
  EXPECT_NE(texto.find("Validade 12/2027"), std::string::npos) << texto;
  // The key drawn as Code 128C reads back from a 300-dpi picture of the page.
  const std::string png = PaginaPng(pdf, 1, 300, (dados.Path() / "danfe").string());
  EXPECT_EQ(CodigosNaImagem(png), std::string("CODE-128:") + kChave + "\n");
}

TEST(ImpressoraDANFe, EscalaDoModeloPelaResolucaoPedida) {
  PastaDadosTeste dados;
  ImpressoraTeste t;
  TNFe nfe;
  Nota(nfe, 1, 1, kChave);
  t.danfe.SetPathPDF(dados.Path().string());
  t.danfe.ImprimirDANFEPDF(&nfe);
  t.danfe.AlterarEscalaPadrao = true;
  // The second run asks for 1.5 times the screen DPI, e.g. 144 on a 96-dpi screen. The title size
  // recorded for it must be 1.5 times the first run's.
  t.danfe.NovaEscala = static_cast<int>(relatorio::DpiDaTela() * 1.5);
  t.danfe.ImprimirDANFEPDF(&nfe);
  ASSERT_EQ(t.registro.TamanhoTitulo.size(), 2u);
  EXPECT_NEAR(t.registro.TamanhoTitulo[1], t.registro.TamanhoTitulo[0] * 1.5, 1e-9);
}

TEST(ImpressoraDANFe, LeiauteSemModeloNaoImprime) {
  ImpressoraTeste t;
  TNFe nfe;
  Nota(nfe, 1, 1, kChave);
  t.danfe.SetTipoDANFE(tiPaisagem);
  // With the landscape factory cleared, printing throws an EZetaNFeException that names the
  // template class.
  t.danfe.FabricaPaisagem = nullptr;
  EXPECT_EQ(MensagemDe<EZetaNFeException>([&] { t.danfe.ImprimirDANFEPDF(&nfe); }),
            "Modelo de impressão não disponível: TfrlDANFeRLPaisagem");
}

TEST(ImpressoraDANFe, DuasNotasNumTrabalhoComPaginasRecomecando) {
  ImpressoraTeste t;
  TNFe a, b;
  Nota(a, 1, 70, kChave);  // 70 lines of 16 units do not fit one A4 page
  Nota(b, 2, 3, "35261211222333000181550010000000021000000017");
  int paginas = 0;
  std::string legenda;
  // The timer is armed before the job, so the preview opened by ImprimirRelatorios is closed after
  // its caption and page count are noted.
  FecharVisualizacao(paginas, legenda);
  ImprimirRelatorios(t.danfe.FabricaRetrato, t.danfe, {&a, &b});
  EXPECT_EQ(legenda, "DANFe");
  EXPECT_EQ(paginas, 3);
  // Note a takes two pages and b one, three in all. The second value of the header pairs starts
  // again at 1 for b.
  EXPECT_EQ(t.registro.Cabecalhos, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}}));
}

TEST(ImpressoraDANFe, CanceladaSoDuranteAImpressao) {
  ImpressoraTeste t;
  TNFe nfe;
  Nota(nfe, 5, 1, kChave);
  int paginas = 0;
  std::string legenda;
  FecharVisualizacao(paginas, legenda);
  // The template must see the cancel mark on its one run, and the component must drop the mark
  // once printing ends.
  t.danfe.ImprimirDANFEMarcaCancelada(&nfe);
  EXPECT_EQ(t.registro.Cancelada, std::vector<bool>{true});
  EXPECT_FALSE(t.danfe.ImprimindoCancelada());
}

TEST(ImpressoraDANFe, ArquivoDoPdf) {
  PastaDadosTeste dados;
  TZetaNFeDANFeRL d;
  // Empty or blank names throw. A bare name is trimmed and placed in the test data folder. Missing
  // folders of a full path are created.
  for (const char* vazio : {"", "   "})
    EXPECT_EQ(MensagemDe<Exception>([&] { TDFeReportFortes::AjustarFiltroPDF(d, vazio); }),
              "Erro ao gerar PDF. Arquivo não informado");
  EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(d, " nota.pdf "), (dados.Path() / "nota.pdf").string());
  const std::string novo = (dados.Path() / "a" / "b" / "n.pdf").string();
  EXPECT_EQ(TDFeReportFortes::AjustarFiltroPDF(d, novo), novo);
  EXPECT_TRUE(std::filesystem::is_directory(dados.Path() / "a" / "b"));
  // A folder below a plain file cannot be made.
  std::ofstream(dados.Path() / "arquivo") << "x";
  const std::filesystem::path impossivel = dados.Path() / "arquivo" / "sub";
  EXPECT_EQ(MensagemDe<Exception>([&] { TDFeReportFortes::AjustarFiltroPDF(d, (impossivel / "n.pdf").string()); }),
            "Erro ao gerar PDF. Diretório: " + impossivel.string() + " não pode ser criado");
}

TEST(ImpressoraDANFe, OpcoesDaImpressoraEMargens) {
  TZetaNFeDANFeRL d;
  d.Impressora = "Laser";
  d.SetNumCopias(2);
  const std::tuple<bool, bool, bool> casos[] = {
      {false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
  // Each tuple holds setup, preview and the expected dialog: the dialog shows only with setup on
  // and preview off. Printer and copies pass through.
  for (const auto& [setup, preview, dialogo] : casos) {
    d.MostraSetup = setup;
    d.MostraPreview = preview;
    const relatorio::TOpcoesImpressao o = TDFeReportFortes::AjustarImpressora(d);
    EXPECT_EQ(o.MostrarDialogo, dialogo) << setup << preview;
    EXPECT_EQ(o.Impressora, "Laser");
    EXPECT_EQ(o.Copias, 2);
  }
  relatorio::TPagina p;
  d.MargemSuperior = 0.7;
  // The top margin set on the component is copied into the page.
  TDFeReportFortes::AjustarMargens(p, d);
  EXPECT_EQ(p.MargemSuperior, 0.7);
  EXPECT_EQ(p.MargemInferior, 8.0);
  EXPECT_EQ(p.MargemEsquerda, 6.0);
  EXPECT_EQ(p.MargemDireita, 5.1);
}

TEST(ImpressoraDANFe, LogoDeArquivoOuDeDados) {
  TempDir pasta("logo");
  QImage pequena(4, 3, QImage::Format_RGB32);
  pequena.fill(Qt::red);
  const std::string arquivo = pasta.File("logo.png");
  ASSERT_TRUE(pequena.save(QString::fromStdString(arquivo)));
  relatorio::TImagem imagem;
  // A logo can be given as a file path or as the file's bytes. A blank or unreadable value returns
  // false and leaves the image empty, clearing what an earlier call loaded.
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(imagem, arquivo));
  EXPECT_FALSE(imagem.Vazia());
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(imagem, "  "));
  EXPECT_TRUE(imagem.Vazia());
  EXPECT_TRUE(TDFeReportFortes::CarregarLogo(imagem, ReadFile(arquivo)));
  EXPECT_FALSE(TDFeReportFortes::CarregarLogo(imagem, "não é imagem nem arquivo"));
  EXPECT_TRUE(imagem.Vazia());

  TExpandeLogoMarcaConfig config;
  imagem.Esquerda = 1;
  // The default config stretches and keeps the position. With stretching off and sizing on, the
  // aspect is kept, the top comes from the config, and left and width reset to 0.
  TDFeReportFortes::AjustarLogoExpandida(imagem, config);
  EXPECT_EQ(imagem.Modo, relatorio::TModoImagem::Esticar);
  EXPECT_EQ(imagem.Esquerda, 1);
  config.Esticar = false;
  config.Dimensionar = true;
  config.Topo = 5;
  TDFeReportFortes::AjustarLogoExpandida(imagem, config);
  EXPECT_EQ(imagem.Modo, relatorio::TModoImagem::ManterAspecto);
  EXPECT_EQ(imagem.Topo, 5);
  EXPECT_EQ(imagem.Esquerda, 0);
  EXPECT_EQ(imagem.Largura, 0);
}

TEST(ImpressoraDANFe, EventoPareadoPelaChave) {
  TNFe primeira, segunda;
  Nota(primeira, 1, 1, "35261211222333000181550010000000011000000017");
  Nota(segunda, 2, 1, kChave);
  const std::vector<const TNFe*> notas{&primeira, &segunda};
  TInfEventoCollectionItem daSegunda, semNota;
  daSegunda.InfEvento.chNFe = kChave;
  semNota.InfEvento.chNFe = "35261211222333000181550010000009991000000017";
  // The note whose key matches chNFe comes back. With no match the fallback is returned even
  // though its key differs, and with no notes and no fallback nullptr comes back.
  EXPECT_EQ(TZetaNFeDANFeRL::NotaDoEvento(daSegunda, nullptr, notas), &segunda);
  EXPECT_EQ(TZetaNFeDANFeRL::NotaDoEvento(semNota, nullptr, notas), nullptr);
  EXPECT_EQ(TZetaNFeDANFeRL::NotaDoEvento(semNota, &primeira, notas), &primeira);
  EXPECT_EQ(TZetaNFeDANFeRL::NotaDoEvento(daSegunda, nullptr, {}), nullptr);
}

TEST(ImpressoraDANFe, PdfsDeEventoEInutilizacao) {
  ImpressoraTeste t;
  TempDir pasta("eventos");
  TNFe nfe;
  Nota(nfe, 42, 1, kChave);
  TInfEventoCollectionItem evento;
  evento.InfEvento.chNFe = kChave;
  // With a note, the title carries its number and the test template prints "NOTA 42"; without one,
  // title and keywords are empty.
  ExportarPDF(t.danfe.FabricaEvento, t.danfe, evento, &nfe, pasta.File("e1.pdf"));
  EXPECT_EQ(CampoPdfinfo(pasta.File("e1.pdf"), "Title"), "Evento - Nota fiscal nº 000.000.042");
  EXPECT_NE(TextoPdf(pasta.File("e1.pdf")).find("NOTA 42"), std::string::npos);
  ExportarPDF(t.danfe.FabricaEvento, t.danfe, evento, nullptr, pasta.File("e2.pdf"));
  EXPECT_EQ(CampoPdfinfo(pasta.File("e2.pdf"), "Title"), "");
  EXPECT_EQ(CampoPdfinfo(pasta.File("e2.pdf"), "Keywords"), "");

  TinutNFe inutilizacao;
  inutilizacao.Id = "ID35261122233300018155001000000010000000020";
  // The voiding PDF gets the note's title and keywords without the total value, and its text
  // carries the voiding Id.
  ExportarPDF(t.danfe.FabricaInutilizacao, t.danfe, inutilizacao, &nfe, pasta.File("i.pdf"));
  EXPECT_EQ(CampoPdfinfo(pasta.File("i.pdf"), "Title"), "Inutilização - Nota fiscal nº 000.000.042");
  EXPECT_EQ(
      CampoPdfinfo(pasta.File("i.pdf"), "Keywords"),
      "Número:000.000.042; Data de emissão: 12/12/2026; Destinatário: " + nfe.Dest.xNome + "; CNPJ: 11444777000161");
  EXPECT_NE(TextoPdf(pasta.File("i.pdf")).find("INUTILIZAÇÃO " + inutilizacao.Id), std::string::npos);
}
