// The town of a customer or a supplier, chosen by keys alone: F11 opens the
// municipality search and the cursor goes on to "CEP" once a town is chosen.
// "Cidade" and "UF", which only the search fills, are no stop of Tab or
// Enter, and a key typed into one of them is told, never dropped unseen.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CadastroTeste.h"
#include "CadeiaTabTeste.h"
#include "untCadClientes.h"
#include "untCadFornecedores.h"
#include "untPesCidades.h"

namespace {

// What differs between the two windows.
struct TJanelaCidade {
  const char* nome;
  std::function<std::unique_ptr<TfrmCadastro>()> criar;
  const char* tabela;
  // Typed from the name on, each but the last followed by the key of the
  // chain: the district is the last.
  std::vector<const char*> ateBairro;
  // Typed from "CEP" on, likewise; then the row is saved.
  std::vector<const char*> doCep;
  const char* campos;  // read back from the table
  const char* esperado;
};

const TJanelaCidade kJanelas[] = {
    {"customers",
     [] { return std::make_unique<TfrmCadClientes>(); },
     "TBCLIENTES",
     {"MARIA DA SILVA", "", "RUA A, 10", "", "CENTRO"},
     {"01310100", "123456"},
     "NOME, ENDERECO, BAIRRO, CIDADE, UF, CEP, IBGECIDADE, IBGEUF, RG",
     "MARIA DA SILVA|RUA A, 10|CENTRO|SAO PAULO|SP|01310100|3550308|35|123456"},
    {"suppliers",
     [] {
       return std::make_unique<TfrmCadFornecedores>(nullptr, TPadraoFornecedor{"CAMPINAS", "SP", "13010000"});
     },
     "TBFORN",
     {"DISTRIBUIDORA BETA", "", "RUA B, 5", "", "CENTRO"},
     {"01310100", "1133334444", "11222333000181", "ISENTO"},
     "NOME, ENDERECO, BAIRRO, CIDADE, UF, CEP, IBGECIDADE, IBGEUF, trim(FONE), trim(CNPJ), IE",
     "DISTRIBUIDORA BETA|RUA B, 5|CENTRO|SAO PAULO|SP|01310100|3550308|35|1133334444|11222333000181|ISENTO"},
};

// Characters typed as the system delivers them: to the window that holds the keyboard.
void Teclar(const char* texto) {
  for (const char* c = texto; *c != '\0'; ++c) QTest::keyClick(JanelaDoTeclado(), *c);
}

void Tecla(Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QTest::keyClick(JanelaDoTeclado(), tecla, mod);
}

class MunicipioCadastros : public Cadastro {
 protected:
  void SetUp() override {
    Cadastro::SetUp();
    CidadePadraoCampinas();
    banco.Executar("insert into IBGE_UF_ESTADO (CODIGO_UF_IBGE, UF) values (35, 'SP')",
                   "insert into IBGE_MUNICIPIOS (COD_MUN_IBGE, COD_UF_IBGE, MUNICIPIO) values (3550308, 35, 'São "
                   "Paulo')");
  }

  static void Mostrar(QWidget& janela) {
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &janela; }));
  }

  // The municipality search, as it shows, answered from the keyboard: a key
  // on its list, the part of the name in its box, Enter on the town found.
  void EscolherNaPesquisa(const char* parte, bool& escolhida) {
    escolhida = false;
    AoAbrirCaixa([this, parte, &escolhida](QWidget* caixa) {
      ASSERT_NE(qobject_cast<TfrmPesCidades*>(caixa), nullptr);
      caixas->Responder(1, parte);
      Tecla(Qt::Key_S);
      Tecla(Qt::Key_Return);
      escolhida = true;
    });
  }
};

// F11 in the district opens the search; the town chosen, the cursor is on
// "CEP" with its default selected, and the postal code typed next, then the
// fields after it, are saved where they were typed.
TEST_F(MunicipioCadastros, AfterTheTownIsChosenByF11TypingGoesOnFromTheCep) {
  for (const TJanelaCidade& caso : kJanelas) {
    for (const TTeclaCadeia& tecla : kTeclasCadeia) {
      SCOPED_TRACE(std::string(caso.nome) + " by " + tecla.Nome);
      std::unique_ptr<TfrmCadastro> janela = caso.criar();
      ASSERT_NO_FATAL_FAILURE(Mostrar(*janela));
      Tecla(Qt::Key_F2);
      ASSERT_TRUE(janela->Editando());
      QWidget* nome = janela->findChild<QWidget*>(caso.nome == std::string("customers") ? "DBEdit2" : "edNOME");
      QTest::mouseClick(nome, Qt::LeftButton);
      for (std::size_t i = 0; i < caso.ateBairro.size(); ++i) {
        if (i > 0) Tecla(tecla.Tecla, tecla.Modificadores);
        Teclar(caso.ateBairro[i]);
      }
      ASSERT_EQ(NomeDoFoco(), "edBAIRRO");
      bool escolhida = false;
      // The keyboard found before the search is awaited: the wait turns the event loop.
      QWindow* teclado = JanelaDoTeclado();
      EscolherNaPesquisa("SAO PAULO", escolhida);
      QTest::keyClick(teclado, Qt::Key_F11);
      ASSERT_TRUE(escolhida);
      DevolverFoco(*janela);
      EXPECT_EQ(NomeDoFoco(), "edCEP");
      for (std::size_t i = 0; i < caso.doCep.size(); ++i) {
        if (i > 0) Tecla(tecla.Tecla, tecla.Modificadores);
        Teclar(caso.doCep[i]);
      }
      caixas->Responder(6);
      Tecla(Qt::Key_F10);
      EXPECT_FALSE(janela->Editando());
      EXPECT_EQ(Linha(std::string("select ") + caso.campos + " from " + caso.tabela), caso.esperado);
      janela.reset();
      banco.Executar(std::string("delete from ") + caso.tabela);
    }
  }
}

// Clicked into, "Cidade" and "UF" take no key while the row is written: the
// box names the field and says how it is filled, and what it shows stays;
// Tab and Enter from there go on to "CEP". Browsing, no box (every field is
// read-only then) and F11 opens nothing.
TEST_F(MunicipioCadastros, AKeyTypedIntoTheTownOrStateIsToldAndTheChainGoesOnToTheCep) {
  const struct {
    const char* campo;
    const char* mensagem;
  } campos[] = {{"edCIDADE", "Cidade: o campo é preenchido pela pesquisa de municípios"},
                {"edUF", "UF: o campo é preenchido pela pesquisa de municípios"}};
  for (const TJanelaCidade& caso : kJanelas) {
    SCOPED_TRACE(caso.nome);
    caixas->Chamadas.clear();
    std::unique_ptr<TfrmCadastro> janela = caso.criar();
    ASSERT_NO_FATAL_FAILURE(Mostrar(*janela));
    {
      TOutrasJanelas abertas(*janela);
      Tecla(Qt::Key_F11);
      EXPECT_EQ(abertas.Nomes, QStringList{});
    }
    auto* cidade = janela->findChild<QLineEdit*>("edCIDADE");
    QTest::mouseClick(cidade, Qt::LeftButton);
    Tecla(Qt::Key_X);
    EXPECT_TRUE(caixas->Chamadas.empty());
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(janela->Editando());
    for (const auto& c : campos) {
      for (const Qt::Key digitada : {Qt::Key_X, Qt::Key_Backspace, Qt::Key_Space}) {
        SCOPED_TRACE(std::string(c.campo) + " / " + QKeySequence(digitada).toString().toStdString());
        auto* campo = janela->findChild<QLineEdit*>(c.campo);
        QTest::mouseClick(campo, Qt::LeftButton);
        const QString antes = campo->text();
        caixas->Chamadas.clear();
        Tecla(digitada);
        EXPECT_EQ(Caixas(TTipoDialogo::Informacao), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(campo->text(), antes);
      }
    }
    for (const TTeclaCadeia& tecla : kTeclasCadeia) {
      SCOPED_TRACE(std::string("by ") + tecla.Nome);
      EXPECT_EQ(Nomes(PercorrerCadeia(cidade, 1, tecla)), Nomes({"edCIDADE", "edCEP"}));
    }
    caixas->Responder(6);
    Tecla(Qt::Key_F7);
    EXPECT_FALSE(janela->Editando());
  }
}

}  // namespace
