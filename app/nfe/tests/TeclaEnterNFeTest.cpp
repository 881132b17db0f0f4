// Enter, from the main keyboard or the keypad, in the management window and
// the NF-e settings: it moves on or shows the list, and never presses a
// button nobody aimed at; above all it never generates a note.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CadeiaTabTeste.h"
#include "CertificadosTeste.h"
#include "EnvioTeste.h"

namespace {

namespace fs = std::filesystem;
using namespace envio_teste;

void Mostrar(QWidget& janela) {
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == &janela; }));
}

void Tecla(const TTeclaCadeia& tecla) {
  QTest::keyClick(JanelaDoTeclado(), tecla.Tecla, tecla.Modificadores);
  QApplication::processEvents();
}

// The XML files anywhere below the folders given.
std::vector<std::string> ArquivosXml(const std::vector<fs::path>& pastas) {
  std::vector<std::string> nomes;
  for (const fs::path& pasta : pastas)
    for (const auto& e : fs::recursive_directory_iterator(pasta)) {
      std::string extensao = e.path().extension().string();
      for (char& c : extensao) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (e.is_regular_file() && extensao == ".xml") nomes.push_back(e.path().filename().string());
    }
  return nomes;
}

// The certificate store named by FISCORA_NSSDB while it lives; the value it
// had comes back at the end.
class TRepositorioNaConta {
 public:
  explicit TRepositorioNaConta(const std::string& pasta) {
    if (const char* antes = std::getenv("FISCORA_NSSDB")) antes_ = antes;
    ::setenv("FISCORA_NSSDB", pasta.c_str(), 1);
  }
  ~TRepositorioNaConta() {
    if (antes_)
      ::setenv("FISCORA_NSSDB", antes_->c_str(), 1);
    else
      ::unsetenv("FISCORA_NSSDB");
  }
  TRepositorioNaConta(const TRepositorioNaConta&) = delete;
  TRepositorioNaConta& operator=(const TRepositorioNaConta&) = delete;

 private:
  std::optional<std::string> antes_;
};

class TeclaEnterGerenciar : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  TempDir pasta{"enter"};
  SefazFalsa sefaz;
  DanfePdf danfe;
  std::unique_ptr<TfrmGerenciarNFE> j;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    PrepararEmpresa(banco);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    j.reset();
    dmDados.reset();
    Clock::ResetNow();
  }
  void Abrir(TModoGerenciarNFE modo) {
    j = std::make_unique<TfrmGerenciarNFE>(modo, nullptr, TContaEmailNFe{});
    ApontarParaSefazFalsa(*j, sefaz, pasta, danfe, taHomologacao);
    ASSERT_NO_FATAL_FAILURE(Mostrar(*j));
  }
  // Where a generated note may be written: the component's folders and the program's.
  std::vector<std::string> Xmls() const { return ArquivosXml({pasta.Path(), banco.dir.Path()}); }
  std::string Gerada(int id) const {
    return banco.Ler(
        "select coalesce(trim(GEROU_NFE), 'nulo') || '|' || coalesce(XMLPATH, 'nulo') from TBNFE where ID = " +
        std::to_string(id));
  }
  std::vector<std::string> Numeros() const {
    std::vector<std::string> n;
    const TDBGridModel* m = j->RxDBGrid1->Modelo();
    for (int r = 0; r < m->rowCount(); ++r) n.push_back(m->data(m->index(r, 0)).toString().toStdString());
    return n;
  }
};

// A note selected: Enter in the date shows the list from the date typed, as
// "Mostrar" does, and stays there; Enter in the list and in every other field
// presses nothing. The note is neither generated nor written, though "Gerar
// NFe" clicked afterwards generates it.
TEST_F(TeclaEnterGerenciar, EnterInTheDateOrTheListNeverGeneratesTheSelectedNote) {
  InserirNota(banco, 1);
  InserirNota(banco, 2);
  banco.Executar("update TBNFE set DATAEMISSAO = '2026-10-01' where ID = 2");
  ASSERT_NO_FATAL_FAILURE(Abrir(TModoGerenciarNFE::Gerenciar));
  EXPECT_EQ(BotoesPadrao(*j), QStringList{});
  for (const TTeclaCadeia& tecla : kTeclasEnter) {
    SCOPED_TRACE(tecla.Nome);
    j->di->setDate(QDate(2026, 11, 12));
    j->SpeedButton1->click();
    ASSERT_EQ(Numeros(), std::vector<std::string>{"000.000.101"});
    ASSERT_TRUE(j->qrNFe.Locate("ID", "1"));

    TBotoesPressionados botoes(*j);
    j->di->setFocus(Qt::TabFocusReason);
    j->di->selectAll();
    QTest::keyClicks(j->di, "01102026");
    Tecla(tecla);
    EXPECT_EQ(j->di->date(), QDate(2026, 10, 1));
    EXPECT_EQ(Numeros(), (std::vector<std::string>{"000.000.101", "000.000.102"}));
    EXPECT_EQ(QApplication::focusWidget(), j->di);

    ASSERT_TRUE(j->qrNFe.Locate("ID", "1"));
    const QModelIndex linha = j->RxDBGrid1->Modelo()->index(0, 0);
    QTest::mouseClick(j->RxDBGrid1->viewport(), Qt::LeftButton, {}, j->RxDBGrid1->visualRect(linha).center());
    ASSERT_EQ(QApplication::focusWidget(), j->RxDBGrid1);
    Tecla(tecla);
    EXPECT_EQ(botoes.Nomes, QStringList{});
  }
  EXPECT_EQ(EnterEmCadaCampo(*j), QStringList{});
  EXPECT_EQ(Gerada(1), "nulo|nulo");
  EXPECT_EQ(Gerada(2), "nulo|nulo");
  EXPECT_EQ(Xmls(), std::vector<std::string>{});
  EXPECT_EQ(caixas->Chamadas.size(), 0U);

  ASSERT_TRUE(j->qrNFe.Locate("ID", "1"));
  j->Button1->click();
  EXPECT_EQ(Gerada(1).substr(0, 4), "SIM|");
  EXPECT_EQ(Xmls().size(), 1U);
}

// The settings: Enter in any field presses no button, and no button there is
// a default the dialog would press.
TEST_F(TeclaEnterGerenciar, EnterInTheSettingsPressesNoButton) {
  ASSERT_NO_FATAL_FAILURE(Abrir(TModoGerenciarNFE::Configurar));
  EXPECT_EQ(BotoesPadrao(*j), QStringList{});
  EXPECT_EQ(EnterEmCadaCampo(*j), QStringList{});
  EXPECT_FALSE(fs::exists(banco.dir.File("nfecfg.ini")));
}

// Enter, main or keypad, pressed on and on from the first field of each
// settings page, a certificate and its password typed: it goes field to field
// and page tab to page tab, round to the first field again, and never stops
// on a button: nothing is imported, saved or chosen. On "Email" it ends in the
// message, which takes it as a new line.
TEST_F(TeclaEnterGerenciar, EnterOnAndOnInTheSettingsPressesNoButton) {
  TempDir conta{"conta-enter"};
  const std::string repositorio = conta.File(".pki/nssdb");
  const TRepositorioNaConta naConta(repositorio);
  ASSERT_NO_FATAL_FAILURE(Abrir(TModoGerenciarNFE::Configurar));
  const QString arquivo = QString::fromStdString(CertificadoTeste("empresa.pfx"));
  const struct {
    const char* pagina;
    QWidget* primeiro;
    bool voltaAoPrimeiro;
  } paginas[] = {
      {"Certificado", j->edtCaminho, true}, {"Geral", j->rgTipoDanfe->checkedButton(), true},
      {"WebService", j->cbUF, true},        {"Emitente", j->edtEmitCNPJ, true},
      {"Email", j->edtSmtpHost, false},
  };
  for (const auto& p : paginas) {
    for (const TTeclaCadeia& tecla : kTeclasEnter) {
      SCOPED_TRACE(std::string(p.pagina) + " by " + tecla.Nome);
      ASSERT_NE(p.primeiro, nullptr);
      j->edtCaminho->setText(arquivo);
      j->edtSenha->setText(kSenhaCertificadosTeste);
      j->edtNumSerie->setText("ANTERIOR");
      MostrarPagina(p.primeiro);
      p.primeiro->setFocus(Qt::MouseFocusReason);
      QApplication::processEvents();
      const QString primeiro = NomeDoFoco();
      TBotoesPressionados botoes(*j);
      TOutrasJanelas janelas(*j);
      QStringList focos;
      for (int i = 0; i < 30; ++i) {
        Tecla(tecla);
        focos << NomeDoFoco();
        const auto* botao = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
        EXPECT_TRUE(botao == nullptr || qobject_cast<const QRadioButton*>(botao) != nullptr ||
                    qobject_cast<const QCheckBox*>(botao) != nullptr)
            << "stopped on " << NomeDoFoco().toStdString();
      }
      EXPECT_EQ(Nomes(botoes.Nomes), "");
      EXPECT_EQ(Nomes(janelas.Nomes), "");
      EXPECT_EQ(focos.contains(primeiro), p.voltaAoPrimeiro) << Nomes(focos);
      EXPECT_EQ(j->edtCaminho->text(), arquivo);
      EXPECT_EQ(j->edtSenha->text(), QString::fromLatin1(kSenhaCertificadosTeste));
      EXPECT_EQ(j->edtNumSerie->text(), "ANTERIOR");
    }
  }
  EXPECT_FALSE(fs::exists(banco.dir.File("nfecfg.ini")));
  EXPECT_FALSE(fs::exists(repositorio));
  EXPECT_EQ(caixas->Chamadas.size(), 0U);
}

}  // namespace
