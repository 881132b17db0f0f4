#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "ArquivosTeste.h"
#include "ComandoTeste.h"
#include "Exception.h"
#include "Protecao.h"
#include "Relatorio.h"
#include "Saida.h"

using namespace relatorio;

namespace {

// Two pages: texts of every alignment, a frame, lines, turned text and a barcode.
TDocumento Paginas() {
  static TRelatorio r;
  static bool feito = false;
  if (!feito) {
    feito = true;
    r.Titulo = "Ficha <Amostra> & Cia";
    r.Registros = [](int i) { return i < 2; };
    TBanda& b = r.NovaBanda(TTipoBanda::Detalhe, 1000);
    b.NovaPaginaAntes = true;
    auto& q = b.Adicionar<TQuadro>(0, 0, 700, 120);
    q.Preenchimento = 0xE5E5E5;
    auto& titulo = b.Adicionar<TRotulo>(10, 10, 300, 20);
    titulo.Texto = "NOTA FISCAL ELETRÔNICA";
    titulo.Fonte.Negrito = true;
    auto& perigo = b.Adicionar<TRotulo>(10, 40, 600, 20);
    perigo.Texto = "<script>alert('x')</script> & \"aspas\"";
    perigo.Alinhamento = TAlinhamento::Direita;
    auto& girado = b.Adicionar<TRotuloGirado>(650, 0, 20, 120);
    girado.Texto = "CANHOTO";
    b.Adicionar<TLinha>(0, 130, 700, 2).Pontilhada = true;
    auto& codigo = b.Adicionar<TCodigoBarras>(10, 150, 400, 50);
    codigo.Texto = "35261211222333000181550010000000011000000017";
    auto& folha = b.Adicionar<TCampoSistema>(400, 220, 290, 20);
    folha.Info = TInfoSistema::PaginaDeTotal;
    folha.Texto = "FOLHA ";
  }
  return r.Preparar();
}

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> linhas;
  std::istringstream in(texto);
  for (std::string l; std::getline(in, l);) linhas.push_back(l);
  return linhas;
}

std::size_t Contar(const std::vector<std::string>& linhas, const std::string& inicio) {
  std::size_t n = 0;
  for (const std::string& l : linhas) n += l.rfind(inicio, 0) == 0 ? 1U : 0U;
  return n;
}

bool Tem(const std::vector<std::string>& linhas, const std::string& linha) {
  return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
}

// What Python's HTML parser reads back (conferir_html.py); pictures land in `pasta`.
std::vector<std::string> Lido(const std::string& html, const TempDir& pasta) {
  const ResultadoComando r = Executar(kPython3 + " '" + std::string(FISCORA_TEST_DATA) + "/conferir_html.py' '" + html +
                                      "' '" + pasta.Path().string() + "' 2>&1");
  EXPECT_EQ(r.status, 0) << r.saida;
  return Linhas(r.saida);
}

}  // namespace

TEST(Html, PaginaDaWebLidaPorOutrasFerramentas) {
  TempDir pasta("html");
  const std::string html = pasta.File("ficha.html");
  ExportarHTML(Paginas(), html, "Ficha <Amostra> & Cia");

  // libxml2's HTML parser finds nothing out of place.
  const ResultadoComando lint = Executar("xmllint --html --noout '" + html + "' 2>&1");
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.saida, "");

  const std::vector<std::string> lido = Lido(html, pasta);
  EXPECT_TRUE(Tem(lido, "title Ficha <Amostra> & Cia"));
  EXPECT_EQ(Contar(lido, "pagina pagina"), 2u);
  EXPECT_TRUE(Tem(lido, "pagina pagina1 width:794.00px;height:1123.00px"));
  EXPECT_EQ(Contar(lido, "div NOTA FISCAL ELETRÔNICA"), 2u);
  // The hostile text is text, never markup.
  EXPECT_EQ(Contar(lido, "div <script>alert('x')</script> & \"aspas\""), 2u);
  EXPECT_TRUE(Tem(lido, "div FOLHA 1/2"));
  EXPECT_TRUE(Tem(lido, "div FOLHA 2/2"));
  // Turned text and barcode are pictures, two a page.
  EXPECT_EQ(Contar(lido, "imagem "), 4u);
  EXPECT_EQ(Contar(lido, "imagem-invalida"), 0u);

  // The barcode's picture still reads as the key.
  std::size_t lidos = 0;
  for (const std::string& l : lido) {
    if (l.rfind("imagem ", 0) != 0) continue;
    const std::string saida = Executar("zbarimg --quiet --raw '" + l.substr(7) + "' 2>/dev/null").saida;
    if (saida.empty()) continue;
    EXPECT_EQ(saida, "35261211222333000181550010000000011000000017\n");
    ++lidos;
  }
  EXPECT_EQ(lidos, 2u);
}

TEST(Html, DocumentoVazioEArquivoQueNaoSeGrava) {
  TempDir pasta("html-vazio");
  const std::string html = pasta.File("vazio.html");
  ExportarHTML(TDocumento{}, html, "");
  EXPECT_EQ(Executar("xmllint --html --noout '" + html + "' 2>&1").saida, "");
  EXPECT_EQ(Contar(Lido(html, pasta), "pagina"), 0u);
  EXPECT_THROW(ExportarHTML(Paginas(), pasta.File("nada/ficha.html"), "x"), Exception);
}

// The preview saves the document as a web page beside PDF.
TEST(Html, VisualizacaoSalvaComoPaginaDaWeb) {
  TempDir pasta("html-previa");
  const std::string html = pasta.File("previa.html");
  bool salvou = false;
  // Any box other than the one expected is closed, so the test never waits on it.
  const auto fechar = [](QWidget* caixa) {
    ADD_FAILURE() << "unexpected box";
    if (auto* d = qobject_cast<QDialog*>(caixa)) d->reject();
  };
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialogo == nullptr) return fechar(QApplication::activeModalWidget());
    auto* salvar = dialogo->findChild<QAction*>("SalvarHTML");
    if (salvar != nullptr) {
      EXPECT_EQ(salvar->text().toStdString(), "Salvar como Página da Web");
      QTimer::singleShot(0, [&] {
        auto* arquivo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (arquivo == nullptr) return fechar(QApplication::activeModalWidget());
        EXPECT_NE(arquivo->nameFilters().join(";").toStdString().find("Página da Web"), std::string::npos);
        arquivo->selectFile(QString::fromStdString(html));
        static_cast<QDialog*>(arquivo)->accept();
      });
      salvar->trigger();
      salvou = true;
    }
    dialogo->reject();
  });
  Visualizar(Paginas(), {}, "Ficha", {"Título da ficha", "", "", "", ""});
  ASSERT_TRUE(salvou);
  EXPECT_TRUE(Tem(Lido(html, pasta), "title Título da ficha"));
}

// A save to a place that cannot be written is told through the program's
// error display, and the preview stays open and usable for another try.
TEST(Html, VisualizacaoQueNaoGravaDizPorQueESegueAberta) {
  // A folder that is a plain file: no one can create a file in it, not even
  // the superuser, and the file dialog has no folder of slow files to list.
  TempDir pasta("html-sem-gravar");
  const std::string arquivoComum = pasta.File("comum");
  { std::ofstream(arquivoComum) << "x"; }
  const std::string destino = arquivoComum + "/previa";
  std::vector<std::string> erros;
  const TExibicaoErro anterior = DefinirExibicaoErro([&erros](const std::string& texto) { erros.push_back(texto); });
  std::vector<std::string> acoes;
  QTimer::singleShot(0, [&] {
    auto* dialogo = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    if (dialogo == nullptr) return;
    for (const char* nome : {"SalvarPDF", "SalvarHTML"}) {
      auto* salvar = dialogo->findChild<QAction*>(nome);
      if (salvar == nullptr) continue;
      QTimer::singleShot(0, [&destino] {
        auto* arquivo = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (arquivo == nullptr) return;
        arquivo->selectFile(QString::fromStdString(destino));
        static_cast<QDialog*>(arquivo)->accept();
      });
      salvar->trigger();
      if (dialogo->isVisible()) acoes.emplace_back(nome);
    }
    dialogo->reject();
  });
  Visualizar(Paginas(), {}, "Ficha", {"Ficha", "", "", "", ""});
  DefinirExibicaoErro(anterior);
  EXPECT_EQ(acoes, (std::vector<std::string>{"SalvarPDF", "SalvarHTML"}));
  ASSERT_EQ(erros.size(), 2u);
  for (const std::string& e : erros) EXPECT_NE(e.find(destino), std::string::npos) << e;
}
