// Every date field of the registration windows typed key by key, as a user
// types it, then saved by each road a save takes: what the database holds,
// and the boxes shown on the way.

#include <QTabWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CadastroTeste.h"
#include "DBControles.h"
#include "QtTestApp.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"

namespace {

constexpr const char* kAntes = "2001-01-01";

// One date field: the window it is on, opened with its record in edit mode.
struct TCampoData {
  const char* rotulo;  // the caption the user sees, as the boxes name it
  const char* tabela;
  const char* coluna;
  bool fornecedor;
  int aba;  // the customer window's tab that holds it
};

const TCampoData kCampos[] = {
    {"Data cadastro", "TBCLIENTES", "DATA_CAD", false, 0},
    {"Data Emissão", "TBCLIENTES", "DATA_RG", false, 0},
    {"Nascimento", "TBCLIENTES", "NASCIMENTO", false, 0},
    {"Dada Admissão", "TBCLIENTES", "TEMPOSERV", false, 1},
    {"Data Cadastro", "TBFORN", "CADASTRO", true, 0},
};

// What is typed over the field's date, and what the database holds after
// the save (null: the date typed is refused and the stored one kept).
struct TEntrada {
  const char* digitado;
  const char* gravado;
  const char* mostrado;  // the field once left
};

const TEntrada kEntradas[] = {
    {"10/03/2005", "2005-03-10", "10/03/2005"},
    {"10032005", "2005-03-10", "10/03/2005"},
    {"1/3/2005", "2005-03-01", "01/03/2005"},
    {"", "nulo", ""},
    {"31/02/2026", nullptr, nullptr},
    {"1/1", nullptr, nullptr},
};

class DatasDigitadas : public Cadastro {
 protected:
  std::unique_ptr<TfrmCadastro> janela;

  void SetUp() override {
    Cadastro::SetUp();
    banco.Executar(
        "insert into TBCLIENTES (COD, NOME, ENDERECO, CPF, PESSOA, RENDA, DATA_CAD, DATA_RG, NASCIMENTO, TEMPOSERV) "
        "values ('00000007', 'JOAO PEREIRA', 'RUA DAS PALMEIRAS, 12', '11144477735', 'FISICA', 1000, '2001-01-01', "
        "'2001-01-01', '2001-01-01', '2001-01-01')",
        "insert into TBFORN (COD, NOME, ENDERECO, CIDADE, UF, CNPJ, PESSOA, CADASTRO) values ('00000001', "
        "'ALFA', 'AV BRASIL, 100', 'SAO PAULO', 'SP', '11222333000181', 'JURIDICA', '2001-01-01')");
  }
  void TearDown() override {
    janela.reset();
    Cadastro::TearDown();
  }

  // The field's window, its record in edit mode with every date as before,
  // the cursor in the field with its text selected by the keyboard.
  TDBEdit* Editar(const TCampoData& campo) {
    banco.Executar(std::string("update ") + campo.tabela + " set " + campo.coluna + " = '" + kAntes + "'");
    if (janela == nullptr) {
      if (campo.fornecedor)
        janela = std::make_unique<TfrmCadFornecedores>(nullptr, TPadraoFornecedor{"SANTOS", "SP", "11010000"});
      else
        janela = std::make_unique<TfrmCadClientes>();
      janela->show();
      janela->activateWindow();
      EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == janela.get(); }));
      if (auto* clientes = dynamic_cast<TfrmCadClientes*>(janela.get())) clientes->AbrirCliente("00000007");
    }
    janela->btAlterar->click();
    EXPECT_TRUE(janela->Editando());
    if (auto* clientes = dynamic_cast<TfrmCadClientes*>(janela.get())) clientes->PageControl1->setCurrentIndex(campo.aba);
    auto* edit = janela->findChild<TDBEdit*>(QString("ed") + campo.coluna);
    EXPECT_NE(edit, nullptr);
    if (edit == nullptr) return nullptr;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    return edit;
  }

  std::string Gravado(const TCampoData& campo) {
    return Linha(std::string("select coalesce(cast(") + campo.coluna + " as varchar(10)), 'nulo') from " +
                 campo.tabela);
  }
};

// The roads a save takes once the date is typed, the cursor still in it.
struct TCaminho {
  const char* nome;
  std::function<void(TfrmCadastro&, QWidget* campo)> gravar;
  std::size_t recusas = 1;  // the boxes a date that is none gets on the way
};

const TCaminho kCaminhos[] = {
    {"clique em Gravar", [](TfrmCadastro& j, QWidget*) { QTest::mouseClick(j.btGravar, Qt::LeftButton); }},
    {"F10", [](TfrmCadastro&, QWidget* campo) { QTest::keyClick(campo, Qt::Key_F10); }},
    // The button's shortcut presses it and clicks it a moment later.
    {"Alt+G",
     [](TfrmCadastro& j, QWidget* campo) {
       QTest::keyClick(campo, Qt::Key_G, Qt::AltModifier);
       ASSERT_TRUE(Esperar([&j] { return !j.btGravar->isDown(); }));
     }},
    // Tab leaves the field first; F10 saves from the next one, or from the
    // field itself when leaving it was refused: each is told.
    {"Tab e F10",
     [](TfrmCadastro&, QWidget* campo) {
       QTest::keyClick(campo, Qt::Key_Tab);
       QApplication::processEvents();
       QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
     },
     2},
};

TEST_F(DatasDigitadas, EveryDateFieldTakesTheDateTypedKeyByKeyWhateverRoadTheSaveTakes) {
  for (const TCampoData& campo : kCampos) {
    for (const TEntrada& entrada : kEntradas) {
      for (const TCaminho& caminho : kCaminhos) {
        SCOPED_TRACE(std::string(campo.coluna) + " \"" + entrada.digitado + "\" " + caminho.nome);
        TDBEdit* edit = Editar(campo);
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), edit);
        caixas->Chamadas.clear();
        if (*entrada.digitado == '\0')
          QTest::keyClick(edit, Qt::Key_Backspace);
        else
          QTest::keyClicks(edit, entrada.digitado);
        // Nothing is told, nor stored, while the date is being typed.
        EXPECT_TRUE(caixas->Chamadas.empty());
        EXPECT_EQ(edit->text().toStdString(), entrada.digitado);

        caixas->Responder(6);  // "Sim" to "Confirma as informações?", when it comes
        caminho.gravar(*janela, edit);
        QApplication::processEvents();
        if (entrada.gravado != nullptr) {
          EXPECT_EQ(Caixas(TTipoDialogo::Informacao), std::vector<std::string>{});
          EXPECT_EQ(Caixas(TTipoDialogo::Pergunta), std::vector<std::string>{"Confirma as informações?"});
          EXPECT_FALSE(janela->Editando());
          EXPECT_EQ(Gravado(campo), entrada.gravado);
          EXPECT_EQ(edit->text().toStdString(), entrada.mostrado);
        } else {
          EXPECT_EQ(Caixas(TTipoDialogo::Informacao),
                    std::vector<std::string>(caminho.recusas, std::string(campo.rotulo) + ": \"" +
                                                                  entrada.digitado + "\" não é uma data válida"));
          EXPECT_EQ(Caixas(TTipoDialogo::Pergunta), std::vector<std::string>{});
          EXPECT_TRUE(janela->Editando());
          EXPECT_EQ(QApplication::focusWidget(), edit);
          EXPECT_EQ(edit->text().toStdString(), entrada.digitado);
          EXPECT_EQ(Gravado(campo), kAntes);
          caixas->Respostas.clear();
          caixas->Responder(6);
          janela->btCancelar->click();
          EXPECT_FALSE(janela->Editando());
          EXPECT_EQ(edit->text().toStdString(), "01/01/2001");
        }
        // English never reaches a box.
        for (const TChamadaDialogo& c : caixas->Chamadas)
          EXPECT_EQ(c.Mensagem.Linha1.find("is not a valid"), std::string::npos) << c.Mensagem.Linha1;
        caixas->Respostas.clear();
      }
    }
    janela.reset();
  }
}

TEST_F(DatasDigitadas, AfterTheRefusalTheDateTypedReplacesTheOneRefusedAndAFullDateSaysSo) {
  for (const TCampoData& campo : kCampos) {
    SCOPED_TRACE(campo.coluna);
    TDBEdit* edit = Editar(campo);
    ASSERT_NE(edit, nullptr);
    caixas->Chamadas.clear();
    QTest::keyClicks(edit, "31/02/2026");
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(Caixas(TTipoDialogo::Informacao),
              std::vector<std::string>{std::string(campo.rotulo) + ": \"31/02/2026\" não é uma data válida"});

    // Back in the field, the date is typed again at once, over the one refused.
    caixas->Chamadas.clear();
    QTest::keyClicks(edit, "10032005");
    EXPECT_EQ(edit->text().toStdString(), "10032005");
    EXPECT_TRUE(caixas->Chamadas.empty());
    // A key past a whole date is refused, and told.
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(edit->text().toStdString(), "10032005");
    EXPECT_EQ(Caixas(TTipoDialogo::Informacao),
              std::vector<std::string>{std::string(campo.rotulo) + ": o campo já está completo"});

    caixas->Responder(6);
    QTest::keyClick(edit, Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_FALSE(janela->Editando());
    EXPECT_EQ(Gravado(campo), "2005-03-10");
    caixas->Respostas.clear();
    janela.reset();
  }
}

}  // namespace
