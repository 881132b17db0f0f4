// Tab and Enter (main or keypad) in the entry window and in the NF-e
// settings, as a typist uses them: each page goes field to field in the order
// its controls are listed, the flat buttons beside the fields ("?", "...",
// "Produtos") are never a stop, what is typed after each Tab lands in its own
// column, and Enter in a field presses no button.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "BancoTeste.h"
#include "CadeiaTabTeste.h"
#include "DocumentosCadastro.h"
#include "InscricoesTeste.h"
#include "NotaEletronicaItens.h"
#include "NotaEletronicaTeste.h"
#include "PerguntasConfiguracao.h"
#include "untGerenciarNFE.h"

namespace {

void Teclar(const QString& texto) {
  for (const QChar c : texto) QTest::keyClick(JanelaDoTeclado(), c.toLatin1());
}
void Tecla(Qt::Key tecla) { QTest::keyClick(JanelaDoTeclado(), tecla); }
void Tecla(const TTeclaCadeia& tecla) {
  QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
  QApplication::processEvents();
}

class OrdemTabNota : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;

  void SetUp() override {
    notateste::EsvaziarEventos();
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    banco.Executar(
        notateste::kPadaria, notateste::kFortaleza,
        "insert into TBPRODUTOS (COD, DESCRICAO, UND, SIT_TRIBUTARIA, CSON, CFOP, PRECO, ICMS_RED, ICMS, IPI, "
        "ISSQN, NCM, CSTPIS, CSTCOFINS) values ('00000001', 'AGUA MINERAL 20L', 'UN', '000', '0102', '5102', 10, "
        "100, 18, 0, 0, '22011000', '49', '49')");
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    ConferirInscricao = nullptr;
    dmDados.reset();
    Clock::ResetNow();
  }

  // A new note, the window holding the keyboard.
  std::unique_ptr<TfrmNotaEletronica> Nova() {
    auto j = std::make_unique<TfrmNotaEletronica>();
    j->show();
    j->activateWindow();
    EXPECT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
    j->btNovo->click();
    caixas->Chamadas.clear();
    return j;
  }
};

// Every page of the note, walked by Tab and by Enter from its first control:
// its controls in the order they are listed (Enter passes "Pesquisar" and
// "Incluir" by), then the product edit of the item row, which follows the
// pages. No "?" of "Frete" is a stop.
TEST_F(OrdemTabNota, EveryPageGoesFieldToFieldThenToTheItemRow) {
  auto j = Nova();
  const struct {
    const char* aba;
    QStringList cadeia;
  } paginas[] = {
      {"NF-e", {"rgTipo", "edNota", "edSerie", "edEmissao", "edNatureza", "rgOperacao", "cbDataSaida", "edProduto"}},
      {"Destinatário", {"btPesquisar", "edCliente", "edNomeCliente", "edCPFCNPJ", "edEmailCliente", "edProduto"}},
      {"Endereço", {"edEndereco", "edNomeCidade", "edUFSigla", "edCEP", "edEmail2", "edProduto"}},
      {"Endereço de entrega",
       {"edCidadeEntrega", "edUFEntrega", "edComplemento", "edCEPEntrega", "edEnderecoEntrega", "edProduto"}},
      {"Volumes",
       {"edVolQnt", "edVolEspecie", "edVolMarca", "edVolNumeracao", "edVolPesoBruto", "edVolPesoLiq", "edProduto"}},
      {"Frete",
       {"edNomeTransp", "edCNPJTransp", "edTraIE", "edTraEndereco", "edTraUF", "edTraMunicipio", "edVlFrete", "edFrete",
        "edProduto"}},
      {"Referenciar", {"edNFeRef", "rgTipoRef", "edNECF", "edNCOO", "btIncluirRef", "edProduto"}},
      {"Pagamento", {"rgPagamento", "edProduto"}},
  };
  for (const auto& p : paginas) {
    for (const TTeclaCadeia& tecla : kTeclasCadeia) {
      SCOPED_TRACE(std::string(p.aba) + " by " + tecla.Nome);
      QStringList cadeia = p.cadeia;
      // Enter passes the buttons by, as it goes from field to field.
      if (tecla.Enter()) cadeia.removeIf([](const QString& nome) { return nome.startsWith("bt"); });
      int indice = 0;
      while (j->PageControl1->tabText(indice) != QString::fromUtf8(p.aba)) ++indice;
      j->PageControl1->setCurrentIndex(indice);
      QWidget* primeiro = j->findChild<QWidget*>(cadeia.front());
      ASSERT_NE(primeiro, nullptr);
      // A radio group takes the focus in its checked button.
      if (auto* grupo = qobject_cast<TDBRadioGroup*>(primeiro))
        for (QRadioButton* b : grupo->findChildren<QRadioButton*>())
          if (b->isChecked()) primeiro = b;
      EXPECT_EQ(Nomes(PercorrerCadeia(primeiro, static_cast<int>(cadeia.size()) - 1, tecla)), Nomes(cadeia));
    }
  }
  // "Outras inf": the memo takes Enter as a new line and Tab as the next control.
  j->PageControl1->setCurrentWidget(j->mmInformacoes->parentWidget());
  EXPECT_EQ(Nomes(PercorrerCadeia(j->mmInformacoes, 1)), Nomes((QStringList{"mmInformacoes", "edProduto"})));
  ConferirBotoesRapidos(*j);
  EXPECT_NE(qobject_cast<TBotaoRapido*>(j->Itens->btCadProdutos), nullptr);
}

// A click on the tab "Frete", the cursor in the item row or in the list of
// items, then Tab: the cursor goes into the page's first field, not on to "Gravar [F10]".
TEST_F(OrdemTabNota, TabAfterAClickOnAPageTabGoesIntoThePage) {
  auto j = Nova();
  QTabBar* barra = j->PageControl1->tabBar();
  int frete = 0;
  while (j->PageControl1->tabText(frete) != "Frete") ++frete;
  const struct {
    const char* nome;
    QWidget* clicado;
  } casos[] = {
      {"from the product edit", j->Itens->edProduto},
      {"from the list of items", j->Itens->DBGrid1->viewport()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    j->PageControl1->setCurrentIndex(0);
    QTest::mouseClick(c.clicado, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_FALSE(j->PageControl1->isAncestorOf(QApplication::focusWidget()));
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(frete).center());
    QApplication::processEvents();
    ASSERT_EQ(j->PageControl1->currentIndex(), frete);
    EXPECT_EQ(QApplication::focusWidget(), barra) << NomeDoFoco().toStdString();
    Tecla(kTab);
    EXPECT_EQ(NomeDoFoco(), "edNomeTransp");
  }
}

// The item row of a sale and of a return: from the product edit to "Destacar
// ST" by Tab, to the item total by Enter, "Produtos" never a stop; a sale's
// ICMS fields, description and note code are typed over only on a return.
TEST_F(OrdemTabNota, TheItemRowGoesFieldToFieldAndNeverStopsOnProdutos) {
  const struct {
    const char* natureza;
    QStringList cadeia;
  } casos[] = {
      {"VENDA",
       {"edProduto", "edQuantidade", "edUnidade", "edValorUnitario", "DBEdit48", "edCFOP", "edOutros", "edISSQN",
        "edIPI", "DBEdit10", "cbST"}},
      {"DEVOLUCAO",
       {"edProduto", "DBEdit81Descricao", "edCodProdNFe", "edQuantidade", "edUnidade", "edValorUnitario", "DBEdit48",
        "edCFOP", "DBEdit15", "DBEdit6", "DBEdit12", "edValorICMS", "edOutros", "edISSQN", "edIPI", "DBEdit10",
        "cbST"}},
  };
  for (const auto& c : casos)
    for (const TTeclaCadeia& tecla : kTeclasCadeia) {
      SCOPED_TRACE(std::string(c.natureza) + " by " + tecla.Nome);
      auto j = Nova();
      // The nature chosen by its first letter, and left.
      j->edNatureza->setFocus(Qt::MouseFocusReason);
      Teclar(QString(QLatin1Char(c.natureza[0])));
      Tecla(Qt::Key_Tab);
      ASSERT_EQ(j->edNatureza->currentText(), c.natureza);
      TNotaEletronicaItens& itens = *j->Itens;
      // The product's code and, once in it, the quantity, as a typist gives them.
      QTest::mouseClick(itens.edProduto, Qt::LeftButton);
      Teclar("1");
      Tecla(Qt::Key_Tab);
      ASSERT_TRUE(itens.ItemEditando());
      EXPECT_EQ(NomeDoFoco(), c.cadeia[1]);
      itens.edQuantidade->setFocus(Qt::MouseFocusReason);
      Teclar("3");
      // Enter on the item total confirms the item: the walk by Enter ends there.
      const QStringList cadeia = tecla.Enter() ? c.cadeia.mid(0, c.cadeia.size() - 1) : c.cadeia;
      EXPECT_EQ(Nomes(PercorrerCadeia(itens.edProduto, static_cast<int>(cadeia.size()) - 1, tecla)), Nomes(cadeia));
      EXPECT_EQ(j->qrDetalhes.FieldByName("PRODUTO").AsString(), "00000001");
      EXPECT_FALSE(itens.btCadProdutos->focusPolicy() & Qt::TabFocus);
    }
}

// The typist on "Frete": the carrier's name, Tab, its CNPJ or CPF as printed,
// Tab, the IE, Tab, the address, Tab, the state, Tab, the city; the note
// saved with F10 holds each value in its own column.
TEST_F(OrdemTabNota, FreteTypedWithTabStoresEachValueInItsColumn) {
  RegistrarConferenciaInscricao();
  const std::string ieMG = inscricoes_teste::MG("06230790400").numero;
  const struct {
    const char* documento;
    std::string ie;
    const char* guardado;
    std::string ieGuardada;
  } casos[] = {
      {"32.716.485/0001-00",
       ieMG.substr(0, 3) + "." + ieMG.substr(3, 3) + "." + ieMG.substr(6, 3) + "/" + ieMG.substr(9), "32716485000100",
       ieMG},
      {"123.456.789-09", "ISENTO", "12345678909", "ISENTO"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.documento);
    banco.Executar("delete from TBNFEDETS", "delete from TBNFE");
    auto j = Nova();
    notateste::Destinatario(*j, "00000001");
    notateste::Item(*j, "00000001", 3, 10);
    notateste::Frete(*j, 1);
    DevolverFoco(*j);
    j->PageControl1->setCurrentWidget(j->edNomeTransp->parentWidget());
    QTest::mouseClick(j->edNomeTransp, Qt::LeftButton);
    Teclar("TRANSPORTES SERRA LTDA");
    for (const QString& texto :
         {QString::fromLatin1(c.documento), QString::fromStdString(c.ie), QStringLiteral("RUA DOS INCONFIDENTES 500"),
          QStringLiteral("MG"), QStringLiteral("BELO HORIZONTE")}) {
      Tecla(Qt::Key_Tab);
      Teclar(texto);
    }
    EXPECT_EQ(QApplication::focusWidget(), j->edTraMunicipio);
    caixas->Chamadas.clear();
    Tecla(Qt::Key_F10);
    EXPECT_EQ(notateste::Mensagens(*caixas), std::vector<std::string>{"Gravar esta NF-e?"});
    EXPECT_FALSE(j->Compondo());
    EXPECT_EQ(banco.Ler("select NOME_TRANSP || '|' || CNPJ_TRANSP || '|' || TRA_IE || '|' || TRA_ENDERECO || '|' || "
                        "TRA_UF || '|' || TRA_MUNICIPIO || '|' || FRETE from TBNFE"),
              std::string("TRANSPORTES SERRA LTDA|") + c.guardado + "|" + c.ieGuardada +
                  "|RUA DOS INCONFIDENTES 500|MG|BELO HORIZONTE|1");
  }
}

// A new note with an item being typed: Enter in every field of every page and
// of the item row presses no button (a search, "Gravar", "Cancelar" never
// answer it); the one thing it does beyond moving on is confirm the item
// from the item total.
TEST_F(OrdemTabNota, EnterInEveryFieldOfTheNotePressesNoButton) {
  auto j = Nova();
  EXPECT_EQ(BotoesPadrao(*j), QStringList{});
  TNotaEletronicaItens& itens = *j->Itens;
  QTest::mouseClick(itens.edProduto, Qt::LeftButton);
  QTest::keyClick(JanelaDoTeclado(), Qt::Key_1);
  QTest::keyClick(JanelaDoTeclado(), Qt::Key_Tab);
  ASSERT_TRUE(itens.ItemEditando());
  EXPECT_EQ(EnterEmCadaCampo(*j), QStringList{});
  EXPECT_TRUE(j->Compondo());
}

// The memo of "Outras inf" takes either Enter as a new line and keeps the focus.
TEST_F(OrdemTabNota, EitherEnterStartsANewLineInTheMemo) {
  auto j = Nova();
  for (const TTeclaCadeia& tecla : kTeclasEnter) {
    SCOPED_TRACE(tecla.Nome);
    MostrarPagina(j->mmInformacoes);
    QTest::mouseClick(j->mmInformacoes->viewport(), Qt::LeftButton);
    j->mmInformacoes->clear();
    QTest::keyClicks(j->mmInformacoes, "A");
    Tecla(tecla);
    QTest::keyClicks(j->mmInformacoes, "B");
    EXPECT_EQ(j->mmInformacoes->toPlainText(), "A\nB");
    EXPECT_EQ(QApplication::focusWidget(), j->mmInformacoes);
  }
}

// The settings window, page by page: its fields in the order they are listed,
// the "..." buttons never a stop, then "Salvar Configurações"; Enter goes the
// same way as Tab but passes every button by.
TEST(OrdemTabConfiguracao, EveryPageGoesFieldToFieldThenToSave) {
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  {
    TfrmGerenciarNFE j(TModoGerenciarNFE::Configurar, nullptr, TContaEmailNFe{});
    j.show();
    j.activateWindow();
    ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &j; }));
    const struct {
      const char* aba;
      QStringList cadeia;
    } paginas[] = {
        {"Certificado", {"edtCaminho", "edtSenha", "edtNumSerie", "btnImportarCert", "btnSalvarConfig"}},
        {"Geral", {"rgTipoDanfe", "rgFormaEmissao", "edtLogoMarca", "ckSalvar", "edtPathLogs", "btnSalvarConfig"}},
        {"WebService",
         {"cbUF", "rgTipoAmb", "ckVisualizar", "edtProxyHost", "edtProxyPorta", "edtProxyUser", "edtProxySenha",
          "edtArquivoCA", "edtTabelaServicos", "btnSalvarConfig"}},
        {"Emitente",
         {"edtEmitCNPJ", "edtEmitIE", "edtEmitRazao", "edtEmitFantasia", "edtEmitFone", "edtEmitCEP",
          "edtEmitLogradouro", "edtEmitNumero", "edtEmitComp", "edtEmitBairro", "edtEmitCodCidade", "edtEmitCidade",
          "edtEmitUF", "btnSalvarConfig"}},
        {"Email",
         {"edtSmtpHost", "edtSmtpPort", "edtSmtpUser", "edtSmtpPass", "edtEmailAssunto", "cbEmailSSL", "mmEmailMsg",
          "btnSalvarConfig"}},
    };
    for (const auto& p : paginas) {
      SCOPED_TRACE(p.aba);
      int indice = 0;
      while (j.pgConfiguracoes->tabText(indice) != QString::fromUtf8(p.aba)) ++indice;
      j.pgConfiguracoes->setCurrentIndex(indice);
      for (const TTeclaCadeia& tecla : kTeclasCadeia) {
        SCOPED_TRACE(std::string("by ") + tecla.Nome);
        QStringList cadeia = p.cadeia;
        // Enter passes the buttons by and starts a new line in the message:
        // the walk ends there.
        if (tecla.Enter()) {
          cadeia.removeIf([](const QString& nome) { return nome.startsWith("btn"); });
          for (qsizetype i = 0; i < cadeia.size(); ++i)
            if (cadeia[i].startsWith("mm")) cadeia = cadeia.mid(0, i + 1);
        }
        QWidget* primeiro = j.findChild<QWidget*>(cadeia.front());
        if (primeiro == nullptr)  // a radio group: its checked button
          if (auto* grupo = j.findChild<QButtonGroup*>(cadeia.front())) primeiro = grupo->checkedButton();
        ASSERT_NE(primeiro, nullptr);
        EXPECT_EQ(Nomes(PercorrerCadeia(primeiro, static_cast<int>(cadeia.size()) - 1, tecla)), Nomes(cadeia));
      }
    }
    ConferirBotoesRapidos(j);
  }
  dmDados.reset();
}

}  // namespace
