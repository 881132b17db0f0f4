#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Dialogos.h"
#include "Paginas.h"
#include "QtTestApp.h"
#include "Saida.h"
#include "TraducaoQt.h"

namespace {

// Asked first, it notes every text Qt looks up and answers none, so the
// program's own translators still give the answer.
class TEspiao : public QTranslator {
 public:
  using Pedido = std::tuple<std::string, std::string, std::string>;  // context, text, disambiguation
  mutable std::set<Pedido> Pedidos;

  QString translate(const char* contexto, const char* texto, const char* desambiguacao, int) const override {
    if (contexto != nullptr && texto != nullptr && *texto != '\0')
      Pedidos.emplace(contexto, texto, desambiguacao == nullptr ? "" : desambiguacao);
    return {};
  }
  bool isEmpty() const override { return false; }
};

// What a person reads on the window and its visible widgets: titles, labels,
// buttons and their hints, lists, headers and the rows in view.
QStringList TextosVisiveis(QWidget* janela) {
  QStringList textos{janela->windowTitle()};
  const auto modelo = [&textos](const QAbstractItemView* vista) {
    const QAbstractItemModel* m = vista->model();
    if (m == nullptr) return;
    const QModelIndex raiz = vista->rootIndex();
    for (int c = 0; c < m->columnCount(raiz); ++c) {
      textos << m->headerData(c, Qt::Horizontal).toString();
      for (int l = 0; l < m->rowCount(raiz); ++l) textos << m->index(l, c, raiz).data().toString();
    }
  };
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(janela)) continue;
    textos << w->toolTip();
    if (auto* l = qobject_cast<QLabel*>(w)) textos << l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) textos << b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) textos << g->title();
    if (auto* e = qobject_cast<QLineEdit*>(w)) textos << e->placeholderText();
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) textos << c->itemText(i);
    if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i) textos << t->tabText(i);
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) modelo(v);
    if (auto* barra = qobject_cast<QToolBar*>(w))
      for (const QAction* a : barra->actions()) textos << a->text() << a->toolTip();
  }
  return textos;
}

// The English words Qt's dialogs show when untranslated.
std::vector<std::string> EmIngles(const QStringList& textos) {
  static const QRegularExpression ingles(
      QStringLiteral("\\b(Folder|Cancel|Open|Save|Look in|File name|Files of type|Name|Size|Type|Date Modified|"
                     "Directory|Drive|Yes|Print|Close)\\b"));
  std::vector<std::string> achados;
  for (QString t : textos) {
    t.remove(QLatin1Char('&'));
    if (ingles.match(t).hasMatch()) achados.push_back(t.toStdString());
  }
  return achados;
}

// The program's own translators loaded as at start-up, the spy above them
// and the real Qt boxes; all removed afterwards, so the other tests see Qt as
// it comes.
class TraducaoQt : public ::testing::Test {
 protected:
  TEspiao espiao;

  void SetUp() override {
    ASSERT_TRUE(CarregarTraducoesQt(*QCoreApplication::instance()));
    QCoreApplication::installTranslator(&espiao);
    anteriores_ = InstalarDialogos(nullptr);
    ASSERT_TRUE(pasta_.isValid());
    // A folder, and files of a known and an unknown kind, for the file chooser's type column.
    ASSERT_TRUE(QDir(pasta_.path()).mkdir(QStringLiteral("notas")));
    for (const char* nome : {"nfe.xml", "certificado.pfx", "dados.xyz123"}) {
      QFile arquivo(pasta_.filePath(QString::fromUtf8(nome)));
      ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
      arquivo.write("<a/>");
    }
  }

  void TearDown() override {
    QCoreApplication::removeTranslator(&espiao);
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
    InstalarDialogos(std::move(anteriores_));
  }

  QString Pasta() const { return pasta_.path(); }

  // Checks the box that is up, then closes it as the user would with Escape.
  void Conferir(QWidget* caixa, const char* qual) {
    EXPECT_EQ(EmIngles(TextosVisiveis(caixa)), std::vector<std::string>{}) << qual;
    vistas_.insert(qual);
    QTest::keyClick(caixa->focusWidget() != nullptr ? caixa->focusWidget() : caixa, Qt::Key_Escape);
    if (caixa->isVisible()) qobject_cast<QDialog*>(caixa)->reject();
  }

  // The file chooser in its detailed view, with the folder's rows read.
  void ConferirArquivos(QWidget* caixa, const char* qual) {
    auto* detalhes = caixa->findChild<QToolButton*>(QStringLiteral("detailModeButton"));
    ASSERT_NE(detalhes, nullptr) << qual;
    QTest::mouseClick(detalhes, Qt::LeftButton);
    auto* lista = caixa->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    ASSERT_NE(lista, nullptr) << qual;
    ASSERT_TRUE(Esperar([&] {
      const QAbstractItemModel* m = lista->model();
      return m != nullptr && m->rowCount(lista->rootIndex()) > 0 &&
             !m->index(0, 2, lista->rootIndex()).data().toString().isEmpty();
    })) << qual;
    Conferir(caixa, qual);
  }

  // Every text looked up so far that none of the program's translators answers.
  std::vector<std::string> SemTraducao() const {
    std::vector<std::string> faltam;
    const auto tradutores = QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    for (const auto& [contexto, texto, desambiguacao] : espiao.Pedidos) {
      // The program's own texts (QObject::tr) are written in Portuguese.
      if (contexto == "QObject") continue;
      bool achado = false;
      for (const QTranslator* t : tradutores)
        achado = achado || !t->translate(contexto.c_str(), texto.c_str(),
                                         desambiguacao.empty() ? nullptr : desambiguacao.c_str())
                                .isEmpty();
      if (!achado) faltam.push_back(contexto + " / " + texto + " / " + desambiguacao);
    }
    return faltam;
  }

  std::set<std::string> vistas_;

 private:
  QTemporaryDir pasta_;
  std::unique_ptr<TDialogos> anteriores_;
};

TEST_F(TraducaoQt, EveryQtDialogTheProgramOpensSpeaksPortuguese) {
  AoAbrirCaixa([&](QWidget* c) { ConferirArquivos(c, "abrir"); });
  (void)QFileDialog::getOpenFileName(nullptr, QStringLiteral("Selecione a NFe"), Pasta(),
                                     QStringLiteral("Arquivos XML (*.xml);;Todos (*.*)"));
  AoAbrirCaixa([&](QWidget* c) { ConferirArquivos(c, "pasta"); });
  (void)QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Selecione a pasta"), Pasta());
  AoAbrirCaixa([&](QWidget* c) { ConferirArquivos(c, "salvar"); });
  (void)QFileDialog::getSaveFileName(nullptr, QStringLiteral("Salvar como PDF"), Pasta() + QStringLiteral("/nota.pdf"),
                                     QStringLiteral("Documento PDF (*.pdf)"));

  AoAbrirCaixa([&](QWidget* c) { Conferir(c, "pergunta"); });
  EXPECT_EQ(Dialogos().Atencao("Excluir?", "?"), 7);
  AoAbrirCaixa([&](QWidget* c) { Conferir(c, "aviso"); });
  (void)Dialogos().Atencao("Aviso", "!");
  AoAbrirCaixa([&](QWidget* c) { Conferir(c, "erro"); });
  Dialogos().Excecao("Falha");
  AoAbrirCaixa([&](QWidget* c) { Conferir(c, "consulta"); });
  EXPECT_EQ(Dialogos().ConsultaTexto({"", "Senha do certificado", "", "Fiscora", 0, true}).Resultado, 2);

  const relatorio::TDocumento documento{"Nota", {relatorio::TPaginaPronta{794, 1123, 1, 1, {}, {}}}};
  AoAbrirCaixa([&](QWidget* c) { Conferir(c, "imprimir"); });
  EXPECT_FALSE(relatorio::Imprimir(documento, {"", 1, true, false}));
  AoAbrirCaixa([&](QWidget* c) { Conferir(c, "visualizar"); });
  relatorio::Visualizar(documento, {}, "DANFe", {});

  EXPECT_EQ(vistas_.size(), 9u);
  // Hints and entries not in view count as well: every text the dialogs asked
  // Qt for has its Portuguese.
  EXPECT_EQ(SemTraducao(), std::vector<std::string>{});
  // The buttons of Qt's own boxes.
  QDialogButtonBox botoes(QDialogButtonBox::Cancel | QDialogButtonBox::Open | QDialogButtonBox::Save);
  EXPECT_EQ(botoes.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
  EXPECT_EQ(botoes.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Abrir"));
  EXPECT_EQ(botoes.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));
}

}  // namespace
