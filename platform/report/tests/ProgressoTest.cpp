#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "ArquivosTeste.h"
#include "PdfTeste.h"
#include "Progresso.h"
#include "Relatorio.h"
#include "Saida.h"

using namespace relatorio;

namespace {

// The progress window on screen now, if any.
QWidget* Janela() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Progresso" && w->isVisible()) return w;
  return nullptr;
}

std::string Etapa() {
  QWidget* janela = Janela();
  if (janela == nullptr) return "(sem janela)";
  return janela->findChild<QLabel*>("lbEtapa")->text().toStdString();
}

bool Alguma() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Progresso") return true;
  return false;
}

}  // namespace

// While the bands are laid out the window names the page being prepared; it is
// gone when the layout ends, and never there when not asked for.
TEST(Progresso, JanelaDuranteAMontagem) {
  for (const bool mostrar : {true, false}) {
    SCOPED_TRACE(mostrar);
    TRelatorio r;
    r.Titulo = "DANFe";
    r.MostrarProgresso = mostrar;
    r.Registros = [](int i) { return i < 3; };
    std::vector<std::string> vistas;
    TBanda& b = r.NovaBanda(TTipoBanda::Detalhe, 600);
    b.AntesImprimir = [&](TBanda&, bool&) {
      vistas.push_back(Etapa());
      if (Janela() != nullptr) vistas.back() += " | " + Janela()->windowTitle().toStdString();
    };
    const TDocumento d = r.Preparar();
    ASSERT_EQ(d.Paginas.size(), 3u);
    if (mostrar)
      EXPECT_EQ(vistas, (std::vector<std::string>{"Preparando página 1 | DANFe", "Preparando página 1 | DANFe",
                                                  "Preparando página 2 | DANFe"}));
    else
      EXPECT_EQ(vistas, std::vector<std::string>(3, "(sem janela)"));
    EXPECT_FALSE(Alguma());
  }
}

TEST(Progresso, EtapasDaImpressaoEDoArquivo) {
  {
    TProgresso p(true, "");
    p.Imprimindo(2, 5);
    ASSERT_NE(Janela(), nullptr);
    EXPECT_EQ(Janela()->windowTitle().toStdString(), "Progresso");
    EXPECT_EQ(Etapa(), "Imprimindo página 2 de 5");
    const auto* barra = Janela()->findChild<QProgressBar*>("pbProgresso");
    EXPECT_EQ(barra->maximum(), 5);
    EXPECT_EQ(barra->value(), 2);
    p.Gravando(1, 2);
    EXPECT_EQ(Etapa(), "Gerando arquivo: página 1 de 2");
    p.Fechar();
    EXPECT_FALSE(Alguma());
    p.Imprimindo(3, 5);  // closed stays closed
    EXPECT_FALSE(Alguma());
  }
  {
    TProgresso p(false, "x");
    p.Preparando(1);
    EXPECT_FALSE(Alguma());
  }
  // Writing a PDF with the window leaves none behind, and the file is whole.
  TRelatorio r;
  r.NovaBanda(TTipoBanda::Detalhe, 100);
  TempDir pasta("progresso");
  ExportarPDF(r.Preparar(), pasta.File("p.pdf"), {}, true);
  EXPECT_FALSE(Alguma());
  EXPECT_EQ(PaginasPdf(pasta.File("p.pdf")), 1);
}
