/*
 * Tests the photo window's capture tab and its source list against scripted dialogs and a
 * replaceable capture, and also against SANE's test backend. The fixture opens a window for the
 * stem F00000007 in a temporary folder and resets the global FotoSelecionada to "semfoto" around
 * each test. Each test installs a capture, enters it through the tab or through a click on the
 * picture, and then checks the dialog texts by kind, the recorded acquisitions, the chosen file,
 * the preview and whether the file exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "CapturaRoteiro.h"
#include "DialogosRoteiro.h"
#include "QtTestApp.h"
#include "SaneTeste.h"
#include "untAbrirFoto.h"

namespace {

class AbrirFoto : public ::testing::Test {
 protected:
  TRoteiroDialogos caixas;
  TempDir pasta{"fotos"};
  // The stem carries no extension; the capture is expected to write stem + ".bmp".
  const std::string stem = pasta.File("F00000007");
  const std::string arquivo = stem + ".bmp";
  std::unique_ptr<TfrmAbrirFoto> janela;

  void SetUp() override {
    // FotoSelecionada is global state shared by all windows; resetting it keeps a choice made in
    // one test from showing up in the next.
    FotoSelecionada = "semfoto";
    janela = std::make_unique<TfrmAbrirFoto>(stem, pasta.Path().string());
    janela->show();
  }
  void TearDown() override { FotoSelecionada = "semfoto"; }

  // The window opens on the capture tab; going back to it starts a capture.
  void IrParaCaptura() {
    // QTabWidget emits no change when the index is set to the one it already shows, so the capture
    // tab is left first and then entered again to start a capture.
    janela->PageControl1->setCurrentIndex(0);
    janela->PageControl1->setCurrentIndex(1);
  }

  // Gathers the first line of every recorded dialog of the given kind, in the order the dialogs
  // were called.
  std::vector<std::string> Textos(TTipoDialogo tipo) {
    std::vector<std::string> textos;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == tipo) textos.push_back(c.Mensagem.Linha1);
    return textos;
  }
};

TEST_F(AbrirFoto, ACaptureThatDoesNotHappenSaysWhyAndChoosesNothing) {
  struct Caso {
    const char* nome;
    bool biblioteca;
    const char* origem;
    const char* mensagem;
  };
  // The first case has no imaging library at all; the second has a library but an empty source,
  // which counts as no source chosen. The messages must match exactly, spaces included.
  const Caso casos[] = {{"no imaging library", false, "test:0", "Twain not installed"},
                        {"no source chosen", true, "", "Foto  não capturada"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // caixas lives for the whole test, so its calls are cleared for each case.
    caixas->Chamadas.clear();
    // The capture is scoped to one iteration, so each case starts from a freshly installed one.
    TInstalarCaptura<> captura;
    captura->Biblioteca = c.biblioteca;
    captura->Origem = c.origem;
    IrParaCaptura();
    EXPECT_EQ(Textos(TTipoDialogo::Atencao), std::vector<std::string>{c.mensagem});
    EXPECT_TRUE(captura->Aquisicoes.empty());
    EXPECT_EQ(FotoSelecionada, "semfoto");
    EXPECT_TRUE(janela->Image2->pixmap().isNull());
    EXPECT_FALSE(std::filesystem::exists(arquivo));
  }
}

TEST_F(AbrirFoto, TheCapturedPictureIsWrittenAsTheCustomersFileAndSaved) {
  TInstalarCaptura<> captura;
  captura->Origem = "test:0";
  IrParaCaptura();
  EXPECT_TRUE(caixas->Chamadas.empty());
  ASSERT_EQ(captura->Aquisicoes.size(), 1u);
  // Each acquisition is recorded as the pair of source and target file, and the target must be the
  // customer's .bmp.
  EXPECT_EQ(captura->Aquisicoes[0], std::make_pair(std::string("test:0"), arquivo));
  EXPECT_EQ(FotoSelecionada, arquivo);
  EXPECT_FALSE(janela->Image2->pixmap().isNull());
  // The file lists stay off on the capture tab.
  EXPECT_FALSE(janela->FileListBox1->isEnabled());
  // The spy has to exist before the click, or the signal would go uncounted.
  QSignalSpy escolhida(janela.get(), &TfrmAbrirFoto::FotoEscolhida);
  janela->btSalvar->click();
  ASSERT_EQ(escolhida.count(), 1);
  EXPECT_EQ(escolhida[0][0].toString().toStdString(), arquivo);
  EXPECT_EQ(janela->result(), QDialog::Accepted);
}

TEST_F(AbrirFoto, AFailingSourceIsReportedAndLeavesThePreviousChoice) {
  TInstalarCaptura<> captura;
  captura->Origem = "test:0";
  // The failure is thrown while acquiring, and its text must reach an exception box unchanged.
  captura->AoAdquirir = [](const std::string&) {
    throw Exception("Falha na captura de test:0: Document feeder jammed");
  };
  IrParaCaptura();
  EXPECT_EQ(Textos(TTipoDialogo::Excecao),
            std::vector<std::string>{"Falha na captura de test:0: Document feeder jammed"});
  EXPECT_EQ(FotoSelecionada, "semfoto");
  EXPECT_TRUE(janela->Image2->pixmap().isNull());
  // Nothing to save yet.
  janela->btSalvar->click();
  // Saving without a picture asks for one and keeps the window open.
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Selecione uma foto");
  EXPECT_TRUE(janela->isVisible());
}

// A capture whose device listing fails, as SANE's does when a backend breaks.
class TCapturaSemLista : public TCapturaImagem {
 public:
  // Every load hands out a session whose source listing throws, so neither way into a capture can
  // get any further.
  std::unique_ptr<TSessaoCaptura> Carregar() override { return std::make_unique<Sessao>(); }

 private:
  class Sessao : public TSessaoCaptura {
   public:
    std::string SelecionarOrigem(QWidget*) override {
      throw scanner::EScannerError("Falha ao listar os dispositivos: Error during device I/O");
    }
    void Adquirir(const std::string&, const std::string&) override {}
  };
};

// Both ways into a capture (the tab, a click on the picture) tell the
// listing's error and leave the window usable.
TEST_F(AbrirFoto, AListingErrorIsToldAndTheWindowStaysUsable) {
  TInstalarCaptura<TCapturaSemLista> captura;
  IrParaCaptura();
  // The click is the second way in; each way must produce its own error box, hence two equal
  // texts.
  QTest::mouseClick(janela->Image2, Qt::LeftButton);
  EXPECT_EQ(Textos(TTipoDialogo::Excecao),
            std::vector<std::string>(2, "Falha ao listar os dispositivos: Error during device I/O"));
  EXPECT_EQ(FotoSelecionada, "semfoto");
  EXPECT_TRUE(janela->isVisible());
  // Going back to the file tab turns the file list on again after the failure.
  janela->PageControl1->setCurrentIndex(0);
  EXPECT_TRUE(janela->FileListBox1->isEnabled());
  janela->btSalvar->click();
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha1, "Selecione uma foto");
}

TEST_F(AbrirFoto, AClickOnTheCapturedPictureCapturesAgainTheFileTabDoesNot) {
  TInstalarCaptura<> captura;
  captura->Origem = "test:1";
  // The click captures on its own, without any tab change. Switching to the file tab and back then
  // captures a second time while the library stays loaded once.
  QTest::mouseClick(janela->Image2, Qt::LeftButton);
  EXPECT_EQ(captura->Aquisicoes.size(), 1u);
  janela->PageControl1->setCurrentIndex(0);
  EXPECT_EQ(captura->Carregamentos, 1);
  EXPECT_TRUE(janela->FileListBox1->isEnabled());
  janela->PageControl1->setCurrentIndex(1);
  EXPECT_EQ(captura->Aquisicoes.size(), 2u);
}

// The whole road through SANE's own test backend.
TEST_F(AbrirFoto, ThroughSaneThePictureOfTheChosenSourceArrives) {
  PULAR_AQUISICAO_SANE();
  // Configures SANE's test backend to give a solid white colour picture.
  const SaneTeste sane({"mode Color", "test-picture \"Solid white\""});
  std::vector<std::string> listadas;
  // The chooser records every listed name and picks the last one, "test:1".
  TInstalarCaptura<TCapturaSane> captura([&](const std::vector<scanner::TOrigem>& origens, QWidget*) {
    for (const scanner::TOrigem& o : origens) listadas.push_back(o.Nome);
    return origens.back().Nome;
  });
  IrParaCaptura();
  EXPECT_TRUE(caixas->Chamadas.empty());
  EXPECT_EQ(listadas, (std::vector<std::string>{"test:0", "test:1"}));
  ASSERT_EQ(FotoSelecionada, arquivo);
  QImage lida;
  ASSERT_TRUE(lida.load(QString::fromStdString(arquivo), "BMP"));
  // The written BMP must have the backend's size, with white at two opposite corners.
  EXPECT_EQ(lida.size(), QSize(SaneTeste::kLargura, SaneTeste::kAltura));
  EXPECT_EQ(lida.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(lida.pixel(SaneTeste::kLargura - 1, SaneTeste::kAltura - 1), qRgb(255, 255, 255));
  EXPECT_FALSE(janela->Image2->pixmap().isNull());
}

TEST_F(AbrirFoto, ThroughSaneAJammedSourceWritesNothing) {
  PULAR_AQUISICAO_SANE();
  // Makes the backend's read report a jammed feeder, so the acquisition fails partway.
  const SaneTeste sane({"read-status-code SANE_STATUS_JAMMED"});
  TInstalarCaptura<TCapturaSane> captura(
      [](const std::vector<scanner::TOrigem>& origens, QWidget*) { return origens.front().Nome; });
  IrParaCaptura();
  const std::vector<std::string> erros = Textos(TTipoDialogo::Excecao);
  ASSERT_EQ(erros.size(), 1u);
  // Only the substring is checked, because the rest of the message is composed by the capture
  // code.
  EXPECT_NE(erros[0].find("Document feeder jammed"), std::string::npos) << erros[0];
  EXPECT_FALSE(std::filesystem::exists(arquivo));
  EXPECT_EQ(FotoSelecionada, "semfoto");
}

TEST(EscolherOrigem, TheListDialogGivesTheChosenSourceOrNone) {
  const std::vector<scanner::TOrigem> origens = {{"test:0", "Noname", "frontend-tester", "virtual device"},
                                                 {"test:1", "Noname", "frontend-tester", "virtual device"}};
  // The handler runs when the list dialog opens; it picks the second row and confirms.
  AoAbrirCaixa([](QWidget* caixa) {
    auto* lista = caixa->findChild<QListWidget*>("lbOrigens");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->count(), 2);
    lista->setCurrentRow(1);
    caixa->findChild<QPushButton*>("btOK")->click();
  });
  EXPECT_EQ(EscolherOrigemNaLista(origens, nullptr), "test:1");
  AoAbrirCaixa([](QWidget* caixa) { caixa->findChild<QPushButton*>("btCancelar")->click(); });
  // Cancelling the dialog gives an empty name.
  EXPECT_EQ(EscolherOrigemNaLista(origens, nullptr), "");
  // With no source there is nothing to choose from: no dialog.
  EXPECT_EQ(EscolherOrigemNaLista({}, nullptr), "");
}

}  // namespace
