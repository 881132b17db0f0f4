#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "BancoTeste.h"
#include "ControleEdicao.h"
#include "DBControles.h"
#include "DBGrade.h"
#include "DbError.h"
#include "DialogosRoteiro.h"

namespace {

// A small table of our own, browsed and edited through the controls.
class ControlesDados : public ::testing::Test {
 protected:
  TBancoTeste banco;
  db::TDatabase base;
  db::TTransaction tr;
  db::TUpdateSQL up;
  db::TQuery q;
  std::unique_ptr<TDataSource> fonte;
  TRoteiroDialogos caixas;

  void SetUp() override {
    banco.Executar(
        "create table TESTE (ID integer not null primary key, NOME varchar(20), CNPJ varchar(14), "
        "VALOR numeric(15,2), ATIVO char(1), TIPO char(1), PRECO numeric(18,3))",
        "insert into TESTE values (1, 'PRIMEIRO', '11222333000181', 13.5, 'S', 'A', 3.457)",
        "insert into TESTE values (2, 'SEGUNDO', null, 1234.5, 'N', 'T', 3.45)",
        "insert into TESTE values (3, 'TERCEIRO', '00000000000191', -2, null, null, null)");
    banco.Conectar(base, tr);
    q.SetDatabase(&base);
    q.SetSQL("select * from TESTE order by ID");
    up.ModifySQL =
        "update TESTE set NOME = :NOME, CNPJ = :CNPJ, VALOR = :VALOR, ATIVO = :ATIVO, TIPO = :TIPO, PRECO = :PRECO "
        "where ID = :OLD_ID";
    q.SetUpdateObject(&up);
    fonte = std::make_unique<TDataSource>(q);
    q.Open();
  }

  void TearDown() override {
    fonte.reset();
    q.Close();
    base.Close();
  }
};

TEST_F(ControlesDados, GridShowsEveryRowSelectsWholeRowsAndFollowsTheDataset) {
  TDBGrid grade;
  grade.SetFonte(fonte.get(), {{"NOME", "Nome", "", 150}, {"VALOR", "Valor", "R$ #,##0.00", 0}});
  grade.show();
  EXPECT_EQ(grade.selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grade.selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_TRUE(grade.alternatingRowColors());
  EXPECT_EQ(grade.columnWidth(0), 150);

  QAbstractItemModel* m = grade.model();
  ASSERT_EQ(m->rowCount(), 3);
  ASSERT_EQ(m->columnCount(), 2);
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Valor");
  const char* valores[] = {"R$ 13,50", "R$ 1.234,50", "-R$ 2,00"};
  for (int r = 0; r < 3; ++r) EXPECT_EQ(m->index(r, 1).data().toString().toStdString(), valores[r]) << r;
  EXPECT_TRUE(m->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);

  // The dataset moves: the grid follows.
  EXPECT_EQ(grade.currentIndex().row(), 0);
  q.Next();
  q.Next();
  EXPECT_EQ(grade.currentIndex().row(), 2);
  EXPECT_EQ(grade.selectionModel()->selectedRows().size(), 1);
  // A row picked in the grid becomes the current row.
  grade.selectRow(1);
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "SEGUNDO");
  // Reopened with fewer rows, the grid shows them.
  q.Close();
  EXPECT_EQ(m->rowCount(), 0);
  q.SetSQL("select * from TESTE where ID > 2");
  q.Open();
  EXPECT_EQ(grade.model()->rowCount(), 1);
}

TEST_F(ControlesDados, GridOverADatasetFetchingOnDemandShowsRowsAsTheyAreRead) {
  q.Close();
  q.SetSQL(
      "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n where i < 500) "
      "select i as ID, 'L' || i as NOME from n order by i");
  q.SetFetchChunk(50);
  q.Open();
  TDBGrid grade;
  grade.SetFonte(fonte.get(), {{"NOME", "Nome", "", 0}});
  grade.resize(300, 200);
  grade.show();
  QApplication::processEvents();
  QAbstractItemModel* m = grade.model();
  EXPECT_EQ(m->rowCount(), 50);
  EXPECT_EQ(q.RecordCount(), 50);
  // Scrolled to the last row read, the view asks for the next chunk.
  grade.scrollToBottom();
  QApplication::processEvents();
  EXPECT_EQ(m->rowCount(), 100);
  EXPECT_EQ(m->index(99, 0).data().toString(), "L100");
  // The dataset moving past what was read: the grid gets the rows and follows.
  q.SetRecNo(420);
  EXPECT_EQ(m->rowCount(), q.RecordCount());
  EXPECT_GE(m->rowCount(), 420);
  EXPECT_EQ(grade.currentIndex().row(), 419);
  EXPECT_EQ(m->index(419, 0).data().toString(), "L420");
  q.Last();
  EXPECT_EQ(m->rowCount(), 500);
  EXPECT_EQ(grade.currentIndex().row(), 499);
  EXPECT_FALSE(m->canFetchMore({}));
}

TEST_F(ControlesDados, GridWithoutColumnsShowsEveryField) {
  TDBGrid grade;
  grade.SetFonte(fonte.get());
  EXPECT_EQ(grade.model()->columnCount(), q.FieldCount());
  EXPECT_EQ(grade.model()->headerData(0, Qt::Horizontal).toString(), "ID");
  EXPECT_EQ(grade.model()->index(2, 1).data().toString(), "TERCEIRO");
}

// Shaped like the program's windows: the source is a member, freed before the
// base class hides and frees the grid.
class TJanelaComGrade : public QDialog {
 public:
  explicit TJanelaComGrade(db::TQuery& q) : fonte(std::make_unique<TDataSource>(q)), grade(new TDBGrid(this)) {
    grade->SetFonte(fonte.get(), {{"NOME", "Nome", "", 0}});
  }
  std::unique_ptr<TDataSource> fonte;
  TDBGrid* grade;
};

TEST_F(ControlesDados, GridWhoseSourceIsFreedShowsNoRowsAndReadsNothingFreed) {
  TDBGrid grade;
  grade.SetFonte(fonte.get(), {{"NOME", "Nome", "", 0}});
  grade.show();
  grade.selectRow(2);
  fonte.reset();
  const QAbstractItemModel* m = grade.model();
  EXPECT_EQ(m->rowCount(), 0);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Nome");
  EXPECT_FALSE(m->index(0, 0).data().isValid());
  grade.hide();
  QApplication::processEvents();

  // A window freed while shown, after its grid was used.
  auto janela = std::make_unique<TJanelaComGrade>(q);
  janela->show();
  janela->grade->selectRow(1);
  EXPECT_EQ(q.RecNo(), 2);
  janela.reset();
  EXPECT_EQ(q.RecNo(), 2);
}

TEST_F(ControlesDados, DisplayFormatIgnoresTheLocaleAndEditingShowsThePlainValue) {
  TDBEdit valor;
  valor.SetFormato("R$ 0.00");
  valor.SetCampo(fonte.get(), "VALOR");
  EXPECT_EQ(valor.text(), "R$ 13,50");
  q.Next();
  EXPECT_EQ(valor.text(), "R$ 1234,50");
  q.Edit();
  EXPECT_EQ(valor.text(), "1234,50");
  valor.selectAll();
  QTest::keyClicks(&valor, "7,25");
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), Currency::FromText("7.25"));
  q.Post();
  EXPECT_EQ(valor.text(), "R$ 7,25");
}

TEST_F(ControlesDados, DigitMasksShowTheMaskAndStoreOnlyTheDigits) {
  TDBEdit cnpj;
  cnpj.SetMascara("99.999.999/9999-99");
  cnpj.SetCampo(fonte.get(), "CNPJ");
  EXPECT_EQ(cnpj.displayText(), "11.222.333/0001-81");
  q.Edit();
  cnpj.setFocus();
  cnpj.selectAll();
  cnpj.del();
  cnpj.setCursorPosition(0);
  QTest::keyClicks(&cnpj, "4a5.6b7");  // letters and punctuation are not taken
  EXPECT_EQ(q.FieldByName("CNPJ").AsString(), "4567");
  QTest::keyClicks(&cnpj, "8901234567");
  EXPECT_EQ(q.FieldByName("CNPJ").AsString(), "45678901234567");
  EXPECT_EQ(cnpj.displayText(), "45.678.901/2345-67");
  q.Post();
  // A row with no value shows the empty mask.
  q.Next();
  EXPECT_EQ(cnpj.text().toStdString().find_first_of("0123456789"), std::string::npos);
}

// One masked edit under its label in a window of its own, active, so that a
// click places the cursor and keys reach the edit as the user's do.
class EditComMascara : public ControlesDados {
 protected:
  QDialog janela;
  QLabel* rotulo = new QLabel(&janela);
  TDBEdit* edit = new TDBEdit(&janela);

  void SetUp() override {
    ControlesDados::SetUp();
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(rotulo);
    layout->addWidget(edit);
    rotulo->setBuddy(edit);
    janela.resize(320, 80);
    janela.show();
    janela.activateWindow();
    for (int i = 0; i < 3000 && QApplication::activeWindow() != &janela; ++i) QTest::qWait(10);
    ASSERT_EQ(QApplication::activeWindow(), &janela);
    q.Edit();
  }
  void Usar(const char* legenda, const char* mascara) {
    rotulo->setText(QString::fromUtf8(legenda));
    edit->SetCampo(nullptr, {});
    edit->SetMascara(mascara);
    edit->SetCampo(fonte.get(), "NOME");
  }
  void Guardar(const char* valor) {
    q.FieldByName("NOME").SetAsString(valor);
    if (*valor == '\0') q.FieldByName("NOME").SetValue(db::TValue());
  }
  std::string Guardado() { return q.FieldByName("NOME").IsNull() ? "" : q.FieldByName("NOME").AsString(); }
  void Clicar(int x) {
    edit->clearFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
  }
};

struct MascaraDeCampo {
  const char* legenda;
  const char* mascara;
  const char* digitos;
  const char* mostrado;
  int primeiraVaga;
};
constexpr MascaraDeCampo kMascaras[] = {
    {"CPF", "999.999.999-99", "52998224725", "529.982.247-25", 0},
    {"CNPJ", "99.999.999/9999-99", "11222333000181", "11.222.333/0001-81", 0},
    {"Telefone Fixo", "(99) 9.9999-9999", "85988776655", "(85) 9.8877-6655", 1},
    {"CEP", "99.999-999", "60125000", "60.125-000", 0},
};

// Wherever the click lands in an empty masked edit, typing starts at its first
// place and every digit typed is kept.
TEST_F(EditComMascara, AClickAnywhereInAnEmptyMaskStartsAtItsFirstPlace) {
  for (const MascaraDeCampo& m : kMascaras) {
    Usar(m.legenda, m.mascara);
    // On the left edge, a little inside the blank mask, past its middle, in the
    // middle of the edit and at its right end.
    Guardar("");
    const QFontMetrics letras(edit->font());
    const QString vazia = edit->displayText();
    const int dentro = 4 + letras.horizontalAdvance(vazia.left(4));
    const int meio = 4 + letras.horizontalAdvance(vazia.left(vazia.size() * 2 / 3));
    for (const int x : {3, dentro, meio, edit->width() / 2, edit->width() - 4}) {
      SCOPED_TRACE(std::string(m.legenda) + " at x " + std::to_string(x));
      Guardar("");
      Clicar(x);
      ASSERT_EQ(QApplication::focusWidget(), edit);
      EXPECT_EQ(edit->cursorPosition(), m.primeiraVaga);
      QTest::keyClicks(edit, m.digitos);
      EXPECT_EQ(Guardado(), m.digitos);
      EXPECT_EQ(edit->displayText().toStdString(), m.mostrado);
    }
  }
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// A click past what was typed goes on after it; one inside the digits stays
// there to correct one of them.
TEST_F(EditComMascara, AClickPastTheDigitsTypedGoesOnAfterThem) {
  Usar("CPF", "999.999.999-99");
  Guardar("");
  Clicar(3);
  QTest::keyClicks(edit, "5299");
  Clicar(edit->width() - 4);
  EXPECT_EQ(edit->cursorPosition(), 5);  // after "529.9"
  QTest::keyClicks(edit, "8224725");
  EXPECT_EQ(Guardado(), "52998224725");

  // Home and two places on, then a digit: the third is replaced, nothing moves.
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Right);
  QTest::keyClick(edit, Qt::Key_Right);
  QTest::keyClicks(edit, "1");
  EXPECT_EQ(Guardado(), "52198224725");
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// A digit erased in the middle is typed again into its blank; a blank left
// there closes when the edit is left, so what is shown is what is stored. A
// digit beyond a full mask is not taken, and the operator is told.
TEST_F(EditComMascara, AnErasedDigitAndADigitTooMany) {
  Usar("CPF", "999.999.999-99");
  Guardar("52998224725");
  Clicar(3);
  QTest::keyClick(edit, Qt::Key_Home);
  for (int i = 0; i < 4; ++i) QTest::keyClick(edit, Qt::Key_Right);  // the mask steps over its dot
  ASSERT_EQ(edit->displayText().left(edit->cursorPosition()).toStdString(), "529.9");
  QTest::keyClick(edit, Qt::Key_Delete);  // the 8 of "529.98"
  EXPECT_EQ(Guardado(), "5299224725");
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(Guardado(), "52997224725");
  QTest::keyClick(edit, Qt::Key_Backspace);
  edit->clearFocus();
  EXPECT_EQ(Guardado(), "5299224725");
  EXPECT_EQ(edit->displayText().toStdString(), "529.922.472-5 ");
  EXPECT_TRUE(caixas->Chamadas.empty());

  Guardar("52998224725");
  Clicar(edit->width() - 4);
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "3");
  EXPECT_EQ(Guardado(), "52998224725");
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "CPF: o campo já está completo");
}

// A paste goes in as its digits typed would: after the digits already there,
// literals of a formatted number skipped, and what the mask cannot take told.
TEST_F(EditComMascara, APasteGoesInAsItsDigitsTyped) {
  Usar("CPF", "999.999.999-99");
  // "Paste" of the edit's context menu, picked as soon as the menu is up.
  std::function<void(int)> escolher = [&escolher](int tentativas) {
    QTimer::singleShot(10, [&escolher, tentativas] {
      QWidget* menu = QApplication::activePopupWidget();
      if (menu == nullptr) {
        if (tentativas > 0) escolher(tentativas - 1);
        return;
      }
      const QString legenda = QCoreApplication::translate("QLineEdit", "&Paste");
      bool achado = false;
      for (QAction* acao : menu->actions()) {
        if (acao->text().startsWith(legenda) && !achado) {
          achado = true;
          acao->trigger();
        }
      }
      EXPECT_TRUE(achado) << "no paste in the menu";
      menu->close();
    });
  };
  const auto colar = [this, &escolher](const char* texto, bool peloMenu) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(texto));
    if (!peloMenu) {
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
      return;
    }
    escolher(300);
    QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &evento);
  };
  for (const bool peloMenu : {false, true}) {
    SCOPED_TRACE(peloMenu ? "menu" : "Ctrl+V");
    caixas->Chamadas.clear();
    Guardar("");
    Clicar(edit->width() - 4);
    QTest::keyClicks(edit, "529");
    colar("982.247-25", peloMenu);
    EXPECT_EQ(Guardado(), "52998224725");
    EXPECT_TRUE(caixas->Chamadas.empty());

    // One that does not fit whole is refused whole.
    for (const char* antes : {"", "5"}) {
      caixas->Chamadas.clear();
      Guardar(antes);
      Clicar(edit->width() - 4);
      colar("529982247251", peloMenu);
      EXPECT_EQ(Guardado(), antes);
      ASSERT_EQ(caixas->Chamadas.size(), 1u);
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "CPF: o campo já está completo");
      EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2, "O texto colado não cabe no campo e nada dele foi colado.");
    }
  }
}

// A stored value with more digits than the mask holds, or with none, is shown
// whole, and an edit of it keeps every digit; a value that fits gets the mask back.
TEST_F(EditComMascara, AStoredValueLongerThanTheMaskIsShownAndKeptWhole) {
  Usar("CPF", "999.999.999-99");
  Guardar("123456789012345");
  EXPECT_EQ(edit->text(), "123456789012345");
  Clicar(edit->width() - 4);
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "6");
  EXPECT_EQ(Guardado(), "1234567890123456");
  Guardar("ISENTO");
  EXPECT_EQ(edit->text(), "ISENTO");
  Guardar("52998224725");
  EXPECT_EQ(edit->displayText(), "529.982.247-25");
}

// A column of three decimals takes no fourth: the key is refused as typed and
// told, and the display never rounds away a decimal the column keeps. The
// numeric keypad's decimal key types the decimal mark, whichever key code the
// keyboard layout gives it.
TEST_F(ControlesDados, AnEditTakesNoMoreDecimalsThanItsColumnKeeps) {
  TDBEdit preco;
  preco.SetFormato("R$ 0.00");
  preco.SetCampo(fonte.get(), "PRECO");
  EXPECT_EQ(preco.text(), "R$ 3,457");
  q.Next();
  EXPECT_EQ(preco.text(), "R$ 3,45");
  q.Edit();
  preco.selectAll();
  QTest::keyClicks(&preco, "3,4567");
  EXPECT_EQ(preco.text(), "3,456");
  EXPECT_EQ(q.FieldByName("PRECO").AsCurrency(), Currency::FromText("3.456"));
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "PRECO: a tecla \"7\" não foi aceita");
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha2,
            "Os decimais vêm depois da vírgula, até 3 casas; o ponto só separa os milhares, em grupos de três "
            "algarismos (1.234,5).");
  caixas->Chamadas.clear();
  for (const Qt::Key tecla : {Qt::Key_Period, Qt::Key_Comma}) {
    preco.selectAll();
    QTest::keyClicks(&preco, "2");
    QTest::keyClick(&preco, tecla, Qt::KeypadModifier);
    QTest::keyClicks(&preco, "1e5");
    EXPECT_EQ(preco.text(), "2,15");
    EXPECT_EQ(q.FieldByName("PRECO").AsCurrency(), Currency::FromText("2.15"));
  }
  EXPECT_TRUE(caixas->Chamadas.empty());
  q.Post();
  EXPECT_EQ(preco.text(), "R$ 2,15");

  TDBGrid grade;
  grade.SetFonte(fonte.get(), {{"PRECO", "Preço", "R$ #,##0.00", 0}});
  EXPECT_EQ(grade.model()->index(0, 0).data().toString(), "R$ 3,457");
}

TEST(TextoComMascara, DigitsAreLaidIntoTheMaskAndOddTextsStandAsTheyAre) {
  struct Caso {
    const char* texto;
    const char* esperado;
  };
  const Caso casos[] = {
      {"11144477735", "111.444.777-35"},
      {"11144477735    ", "111.444.777-35"},  // a fixed-length column's blanks
      {"111.444.777-35", "111.444.777-35"},   // stored with the mask already
      {"1114", "111.4"},                      // literals only before a digit
      {"111", "111"},
      {"", ""},
      {"ISENTO", "ISENTO"},              // no digits
      {"111444777351", "111444777351"},  // more digits than the mask holds
      {"11222333000181", "11222333000181"},
  };
  for (const Caso& c : casos) EXPECT_EQ(TextoComMascara(c.texto, "999.999.999-00"), c.esperado) << c.texto;
}

TEST_F(ControlesDados, AGridColumnWithAMaskShowsItsTextThroughIt) {
  TDBGrid grade;
  grade.SetFonte(fonte.get(), {{"NOME", "Nome", "", 150}, {"CNPJ", "CNPJ", "", 0, false, "99.999.999/9999-99"}});
  const QAbstractItemModel* m = grade.model();
  EXPECT_EQ(m->data(m->index(0, 1)).toString(), "11.222.333/0001-81");
  EXPECT_EQ(m->data(m->index(1, 1)).toString(), "");  // null
  EXPECT_EQ(m->data(m->index(2, 1)).toString(), "00.000.000/0001-91");
  // An editor would start from the stored digits.
  EXPECT_EQ(m->data(m->index(0, 1), Qt::EditRole).toString(), "11222333000181");
}

TEST_F(ControlesDados, ComboAndCheckBoxesStoreTheirValuePairs) {
  TDBComboBox ativo;
  ativo.AdicionarPar("Sim", "S");
  ativo.AdicionarPar("Não", "N");
  ativo.SetCampo(fonte.get(), "ATIVO");
  TDBCheckBox tipo;
  tipo.SetValores("A", "T");
  tipo.SetCampo(fonte.get(), "TIPO");
  EXPECT_EQ(ativo.currentText(), "Sim");
  EXPECT_TRUE(tipo.isChecked());
  q.Next();
  EXPECT_EQ(ativo.currentText(), "Não");
  EXPECT_FALSE(tipo.isChecked());
  q.Next();  // nulls: nothing chosen, unchecked
  EXPECT_EQ(ativo.currentIndex(), -1);
  EXPECT_FALSE(tipo.isChecked());

  q.Edit();
  ativo.activated(0);
  tipo.click();
  EXPECT_EQ(q.FieldByName("ATIVO").AsString(), "S");
  EXPECT_EQ(q.FieldByName("TIPO").AsString(), "A");
  tipo.click();
  EXPECT_EQ(q.FieldByName("TIPO").AsString(), "T");
  q.Post();
  tr.Commit();
  q.Open();
  q.Last();
  EXPECT_EQ(ativo.currentText(), "Sim");
  EXPECT_FALSE(tipo.isChecked());
}

TEST_F(ControlesDados, BrowsingChangesNothingWhatTheUserDoes) {
  TDBEdit nome;
  nome.SetCampo(fonte.get(), "NOME");
  QTest::keyClicks(&nome, "X");
  EXPECT_EQ(q.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "PRIMEIRO");
}

// A window as the registration windows lay theirs out.
struct Janela {
  QWidget janela;
  TDBEdit* nome = new TDBEdit(&janela);
  TDBEdit* valor = new TDBEdit(&janela);
  TDBComboBox* ativo = new TDBComboBox(&janela);
  TDBCheckBox* tipo = new TDBCheckBox(&janela);

  explicit Janela(TDataSource* fonte) {
    auto* l = new QVBoxLayout(&janela);
    for (QWidget* w : std::initializer_list<QWidget*>{nome, valor, ativo, tipo}) l->addWidget(w);
    nome->SetCampo(fonte, "NOME");
    valor->SetCampo(fonte, "VALOR");
    ativo->AdicionarPar("Sim", "S");
    ativo->SetCampo(fonte, "ATIVO");
    tipo->SetCampo(fonte, "TIPO");
    TControleEdicao::Instalar(&janela);
    janela.show();
    QApplication::setActiveWindow(&janela);
  }
};

TEST_F(ControlesDados, TheReadOnlyFlipReachesEveryBoundControl) {
  Janela j(fonte.get());
  DefinirSomenteLeitura(&j.janela, true);
  EXPECT_TRUE(j.nome->isReadOnly());
  EXPECT_TRUE(j.valor->isReadOnly());
  EXPECT_FALSE(j.ativo->isEnabled());
  EXPECT_FALSE(j.tipo->isEnabled());
  DefinirSomenteLeitura(&j.janela, false);
  EXPECT_FALSE(j.nome->isReadOnly());
  EXPECT_TRUE(j.ativo->isEnabled());
  EXPECT_TRUE(j.tipo->isEnabled());
}

TEST_F(ControlesDados, TheFieldBeingEditedIsLightGreenTheOthersLightYellow) {
  Janela j(fonte.get());
  const QColor verde(193, 231, 191);
  const QColor amarelo(255, 255, 225);
  j.nome->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(j.nome->palette().color(QPalette::Base), verde);
  EXPECT_EQ(j.valor->palette().color(QPalette::Base), amarelo);
  EXPECT_EQ(j.ativo->palette().color(QPalette::Base), amarelo);
  j.valor->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(j.nome->palette().color(QPalette::Base), amarelo);
  EXPECT_EQ(j.valor->palette().color(QPalette::Base), verde);
}

TEST_F(ControlesDados, EnterMovesToTheNextField) {
  Janela j(fonte.get());
  j.nome->setFocus();
  QTest::keyClick(j.nome, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), j.valor);
  QTest::keyClick(j.valor, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), j.ativo);
  QTest::keyClick(j.ativo, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), j.tipo);
  // Enter on a check box moves on too, without ticking it.
  const bool marcado = j.tipo->isChecked();
  QTest::keyClick(j.tipo, Qt::Key_Return);
  EXPECT_EQ(j.tipo->isChecked(), marcado);
  EXPECT_EQ(QApplication::focusWidget(), j.nome);
}

// A letter in a number is refused as it is typed: no box, nothing changed.
TEST_F(ControlesDados, ALetterInANumberIsRefusedAsTypedWithoutABox) {
  TDBEdit valor;
  valor.SetCampo(fonte.get(), "VALOR");
  q.Edit();
  valor.selectAll();
  QTest::keyClicks(&valor, "x");
  EXPECT_TRUE(caixas->Chamadas.empty());
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), Currency::FromText("13.5"));
  EXPECT_EQ(valor.text(), "13,50");
  q.Cancel();
}

// A number edit under its label in a window of its own, active, so that
// clicks and keys reach it as the user's do.
class EditDeNumero : public EditComMascara {
 protected:
  void SetUp() override {
    EditComMascara::SetUp();
    rotulo->setText("Valor");
    edit->SetCampo(fonte.get(), "VALOR");
  }
  // The x of the place after the first `n` characters shown.
  int Depois(int n) { return 4 + QFontMetrics(edit->font()).horizontalAdvance(edit->text().left(n)); }
  std::string Guardado() {
    const db::TField& f = q.FieldByName("VALOR");
    return f.IsNull() ? "" : f.AsCurrency().ToString();
  }
  void Sair() {
    edit->clearFocus();
    QApplication::processEvents();
  }
};

// A double-click inside the cents of "3,46" picks the whole number, so what
// is typed replaces it; a letter is refused as typed, a second comma or a
// decimal more are refused and told, and thousands marks are read as such.
// Once left the edit shows what was stored; a thousands group left unfinished
// stores nothing, is told, and keeps the focus to be finished.
TEST_F(EditDeNumero, WhatIsTypedAfterADoubleClickReplacesTheNumber) {
  const struct {
    const char* digitado;
    const char* mostrado;
    const char* guardado;  // empty: no value
    int recusas;
    const char* depois;  // shown once left
  } casos[] = {
      {"3,4567", "3,45", "3.45", 2, "3,45"},
      {"3,3,4", "3,34", "3.34", 1, "3,34"},
      {"1.234,56", "1.234,56", "1234.56", 0, "1234,56"},
      {"1.234", "1.234", "1234", 0, "1234,00"},
      {"12a,5", "12,5", "12.5", 0, "12,50"},
      {"-7,5", "-7,5", "-7.5", 0, "-7,50"},
      {"-1.500", "-1.500", "-1500", 0, "-1500,00"},
      {"2.15", "2.15", "", 0, nullptr},
      {"1.2,5", "1.25", "", 1, nullptr},
      {"1.000.00", "1.000.00", "", 0, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    caixas->Chamadas.clear();
    q.FieldByName("VALOR").SetAsString("3.46");
    ASSERT_EQ(edit->text(), "3,46");
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(Depois(3), edit->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "3,46");
    QTest::keyClicks(edit, c.digitado);
    EXPECT_EQ(edit->text().toStdString(), c.mostrado);
    EXPECT_EQ(Guardado(), c.guardado);
    EXPECT_EQ(caixas->Chamadas.size(), static_cast<std::size_t>(c.recusas));
    caixas->Chamadas.clear();
    Sair();
    if (c.depois != nullptr) {
      EXPECT_EQ(edit->text().toStdString(), c.depois);
      EXPECT_TRUE(caixas->Chamadas.empty());
      continue;
    }
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text().toStdString(), c.mostrado);
    EXPECT_EQ(Guardado(), "");
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1,
              "Valor: \"" + std::string(c.mostrado) + "\" não é um número completo");
    // Finished, it is the thousands it says.
    const std::string mostrado = c.mostrado;
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, std::string(3 - (mostrado.size() - mostrado.rfind('.') - 1), '0').c_str());
    EXPECT_FALSE(Guardado().empty());
    Sair();
  }
}

// Emptied with BackSpace the number holds no value, without a box; typed
// again it takes the new value.
TEST_F(EditDeNumero, BackSpaceToEmptyLeavesNoValue) {
  q.FieldByName("VALOR").SetAsString("1234.5");
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
  ASSERT_EQ(edit->cursorPosition(), edit->text().size());
  for (int i = 0; i < 7; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "");
  EXPECT_TRUE(q.FieldByName("VALOR").IsNull());
  Sair();
  EXPECT_EQ(edit->text(), "");
  EXPECT_TRUE(caixas->Chamadas.empty());
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
  QTest::keyClicks(edit, "8,9");
  EXPECT_EQ(Guardado(), "8.9");
}

// The dataset asks its number edits before any post, whatever asks for it
// (a window's button, a shortcut, a move to another row): a number still
// unfinished, or a sign or mark alone, is told once, naming the label, the
// focus goes back to it, and nothing is written.
TEST_F(EditDeNumero, TheRowIsNotPostedWhileItsNumberHoldsNoValueYet) {
  for (const char* texto : {"1.5", "-", ",", "-,"}) {
    SCOPED_TRACE(texto);
    q.FieldByName("VALOR").SetAsString("7");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, texto);
    ASSERT_EQ(edit->text().toStdString(), texto);
    caixas->Chamadas.clear();
    EXPECT_THROW(q.Post(), db::EPostRefused);
    EXPECT_THROW(q.Next(), db::EPostRefused);
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Valor: \"" + std::string(texto) + "\" não é um número completo");
    EXPECT_EQ(q.State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->text().toStdString(), texto);
    EXPECT_EQ(banco.Ler("select cast(VALOR as varchar(20)) from TESTE where ID = 1"), "13.50");
    QApplication::processEvents();
  }
  // Emptied it holds no value on purpose, and goes so.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  caixas->Chamadas.clear();
  q.Post();
  EXPECT_TRUE(caixas->Chamadas.empty());
  tr.Commit();
  EXPECT_EQ(banco.Ler("select coalesce(cast(VALOR as varchar(20)), 'nada') from TESTE where ID = 1"), "nada");
}

// Another field of the row changing at each key (as an item's total follows
// its price) leaves the text being typed and its cursor alone.
TEST_F(EditDeNumero, AnotherFieldChangingWhileTypingLeavesTheTextAlone) {
  QObject::connect(edit, &QLineEdit::textEdited, edit,
                   [this](const QString& texto) { q.FieldByName("NOME").SetAsString(texto.toStdString()); });
  q.FieldByName("VALOR").SetAsString("3.46");
  QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(Depois(3), edit->height() / 2));
  QTest::keyClicks(edit, "1.234,56");
  EXPECT_EQ(edit->text(), "1.234,56");
  EXPECT_EQ(edit->cursorPosition(), 8);
  EXPECT_EQ(Guardado(), "1234.56");
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "1.234,56");
  EXPECT_TRUE(caixas->Chamadas.empty());
}

}  // namespace

namespace {

// A grid cell being typed in is asked too: a post of its dataset while it
// holds a sign alone is refused, naming the column, and the cell stays open.
TEST_F(ControlesDados, ARowIsNotPostedWhileAGridCellHoldsANumberUnfinished) {
  QDialog janela;
  auto* grade = new TDBGrid(&janela);
  (new QVBoxLayout(&janela))->addWidget(grade);
  grade->SetFonte(fonte.get(), {{"NOME", "Nome", "", 0}, {"VALOR", "Valor", "0.00", 0, true}});
  grade->setEditTriggers(QAbstractItemView::EditKeyPressed);
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  grade->setFocus();
  grade->setCurrentIndex(grade->model()->index(0, 1));
  QTest::keyClick(grade, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "-");
  q.Edit();
  q.FieldByName("NOME").SetAsString("OUTRO");
  EXPECT_THROW(q.Post(), db::EPostRefused);
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Valor: \"-\" não é um número completo");
  EXPECT_EQ(QApplication::focusWidget(), editor);
  EXPECT_EQ(editor->text(), "-");
  // Given up with Escape, the row goes as it stands.
  QTest::keyClick(editor, Qt::Key_Escape);
  q.Post();
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "OUTRO");
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), Currency::FromText("13.5"));
}

TEST_F(ControlesDados, MemoShowsTheFieldAndWritesWhatIsTypedWhileEditing) {
  TDBMemo memo;
  memo.SetMaiusculas(true);
  memo.SetCampo(fonte.get(), "NOME");
  memo.show();
  EXPECT_EQ(memo.toPlainText(), "PRIMEIRO");
  q.Next();
  EXPECT_EQ(memo.toPlainText(), "SEGUNDO");
  // Browsing: read-only, nothing reaches the field.
  memo.SetSomenteLeitura(true);
  QTest::keyClicks(&memo, "x");
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "SEGUNDO");
  memo.SetSomenteLeitura(false);
  q.Edit();
  memo.moveCursor(QTextCursor::End);
  QTest::keyClicks(&memo, " bis");
  EXPECT_EQ(q.FieldByName("NOME").AsString(), "SEGUNDO BIS");
  q.Cancel();
  EXPECT_EQ(memo.toPlainText(), "SEGUNDO");
}

}  // namespace

namespace {

// Money in an edit shows two places, browsing or editing; a third place shows
// only when it is not zero.
TEST_F(ControlesDados, DecimalColumnsShowTwoPlacesAtLeast) {
  banco.Executar("create table PRECOS (ID integer not null primary key, PRECO numeric(18,3), VALOR numeric(15,2))",
                 "insert into PRECOS values (1, 25.9, 13.5)", "insert into PRECOS values (2, 1.125, -2)",
                 "insert into PRECOS values (3, 0, 1234.5)");
  // A connection of its own sees the table made after the fixture's opened.
  db::TDatabase outra;
  db::TTransaction tr2;
  banco.Conectar(outra, tr2);
  db::TQuery precos;
  precos.SetDatabase(&outra);
  precos.SetSQL("select * from PRECOS order by ID");
  db::TUpdateSQL atualizar;
  atualizar.ModifySQL = "update PRECOS set PRECO = :PRECO, VALOR = :VALOR where ID = :OLD_ID";
  precos.SetUpdateObject(&atualizar);
  TDataSource origem(precos);
  precos.Open();
  TDBEdit preco, valor;
  preco.SetCampo(&origem, "PRECO");
  valor.SetCampo(&origem, "VALOR");
  const char* esperados[][2] = {{"25,90", "13,50"}, {"1,125", "-2,00"}, {"0,00", "1234,50"}};
  for (const auto& [textoPreco, textoValor] : esperados) {
    SCOPED_TRACE(textoPreco);
    EXPECT_EQ(preco.text(), textoPreco);
    EXPECT_EQ(valor.text(), textoValor);
    precos.Edit();
    EXPECT_EQ(preco.text(), textoPreco);
    EXPECT_EQ(valor.text(), textoValor);
    precos.Cancel();
    precos.Next();
  }
  precos.Close();
  outra.Close();
}

}  // namespace

namespace {

// A text column of 20 characters keeps every character typed or pasted, or
// refuses the key or the paste whole, and says so: nothing is cut.
TEST_F(EditComMascara, ATextLongerThanItsColumnIsRefusedWholeNeverCut) {
  rotulo->setText("Nome");
  edit->SetCampo(fonte.get(), "NOME");
  const std::string vinte = "ABCDEFGHIJKLMNOPQRST";
  const struct {
    const char* como;
    std::function<void(const QString&)> por;
  } caminhos[] = {{"typed", [this](const QString& t) { QTest::keyClicks(edit, t); }},
                  {"Ctrl+V", [this](const QString& t) {
                     QGuiApplication::clipboard()->setText(t);
                     QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                   }}};
  for (const auto& c : caminhos) {
    SCOPED_TRACE(c.como);
    const struct {
      std::string antes;
      std::string entra;
      std::string fica;
      bool recusado;
    } casos[] = {
        {"", vinte, vinte, false},
        {"", vinte + "U", c.como == std::string("typed") ? vinte : "", true},
        {"AB", "CDEFGHIJKLMNOPQRST", "AB" + vinte.substr(2), false},
        {"AB", "CDEFGHIJKLMNOPQRSTU", c.como == std::string("typed") ? "AB" + vinte.substr(2) : "AB", true},
        {"ÁÉÍÓÚÇÃÕÂÊÔÀÜ", "ABCDEFG", "ÁÉÍÓÚÇÃÕÂÊÔÀÜABCDEFG", false},  // characters, not bytes
        {"ÁÉÍÓÚÇÃÕÂÊÔÀÜ", "ABCDEFGH", c.como == std::string("typed") ? "ÁÉÍÓÚÇÃÕÂÊÔÀÜABCDEFG" : "ÁÉÍÓÚÇÃÕÂÊÔÀÜ", true},
    };
    for (const auto& k : casos) {
      SCOPED_TRACE(k.antes + "+" + k.entra);
      caixas->Chamadas.clear();
      q.FieldByName("NOME").SetAsString(k.antes);
      QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
      QTest::keyClick(edit, Qt::Key_End);
      c.por(QString::fromStdString(k.entra));
      EXPECT_EQ(edit->text().toStdString(), k.fica);
      EXPECT_EQ(q.FieldByName("NOME").AsString(), k.fica);
      ASSERT_EQ(caixas->Chamadas.size(), k.recusado ? 1u : 0u);
      if (k.recusado) {
        EXPECT_EQ(caixas->Chamadas[0].Mensagem.Linha1, "Nome: o campo já está completo");
      }
    }
  }
}

}  // namespace

namespace {

// A number field's boxes name it as the user sees it: by the label that is
// its buddy, else by the label before it in its layout (left of it in a grid,
// before it in a row nested in a grid, its label in a form), without the '&'
// and the ':' that close a caption; a field with no label goes by its column.
TEST(NomeDoCampo, ORotuloQueOUsuarioVe) {
  QWidget janela;
  auto* grade = new QGridLayout(&janela);
  const auto edit = [&janela](const char* coluna) {
    auto* e = new TDBEdit(&janela);
    e->SetCampo(nullptr, coluna);
    return e;
  };
  TDBEdit* preco = edit("PRECO");
  grade->addWidget(new QLabel("Preço de venda"), 0, 0);
  grade->addWidget(preco, 0, 1);
  auto* linha = new QHBoxLayout;
  TDBEdit* unidade = edit("UNDC");
  TDBEdit* relacao = edit("RELACAO");
  linha->addWidget(unidade);
  linha->addWidget(new QLabel("X"));
  linha->addWidget(relacao);
  grade->addWidget(new QLabel("Unid. de Compra"), 1, 0);
  grade->addLayout(linha, 1, 1);
  auto* form = new QFormLayout;
  TDBEdit* frete = edit("VL_FRETE");
  form->addRow("Valor:", frete);
  grade->addLayout(form, 2, 0, 1, 2);
  TDBEdit* renda = edit("RENDA");
  auto* rotulo = new QLabel("&Renda mensal :");
  rotulo->setBuddy(renda);
  grade->addWidget(renda, 3, 0);
  grade->addWidget(rotulo, 3, 1);
  TDBEdit* solto = edit("SOLTO");
  grade->addWidget(solto, 4, 0);
  const std::pair<TDBEdit*, const char*> casos[] = {{preco, "Preço de venda"}, {unidade, "Unid. de Compra"},
                                                    {relacao, "X"},           {frete, "Valor"},
                                                    {renda, "Renda mensal"},  {solto, "SOLTO"}};
  for (const auto& [e, nome] : casos) EXPECT_EQ(e->Nome(), nome);
}

}  // namespace
