// The README's "Your first note", followed offscreen on a fresh data folder:
// the first run's questions answered, a customer with a municipality chosen
// from the shipped list, a product, a note composed, generated, sent to the
// fake tax authority and authorised, and its DANFE written as a PDF. The
// settings go in through the windows only.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ComandoConfigurar.h"
#include "DialogosRoteiro.h"
#include "EnvioTeste.h"
#include "NotaEletronicaTeste.h"
#include "PerguntasTerminal.h"
#include "QtTestApp.h"
#include "SefazFalsa.h"
#include "untCadClientes.h"
#include "untCadProdutos.h"
#include "untDados.h"
#include "untGerenciarNFE.h"
#include "untNFeErro.h"
#include "untNotaEletronica.h"
#include "untPesCidades.h"
#include "untPrincipal.h"

namespace {

namespace fs = std::filesystem;

// What the new user types on the first run ("" is Enter on the default).
const std::vector<std::string> kRespostas = {"Mercearia Ação Ltda", "", "11222333000181", "SP", "110042490114",
                                             "São Paulo", "Praça da Sé", "100", "", "Sé", "01001000", "1133334444", "",
                                             // regime, environment (homologation), series, next number
                                             "", "", "", "",
                                             // the registers' defaults
                                             "", "", "", "", "", "", "", "",
                                             // the first operator
                                             "", "abc123", "abc123"};

// Every error window shown: its texts are kept and it is closed at once.
class JanelasErro : public QObject {
 public:
  JanelasErro() { QApplication::instance()->installEventFilter(this); }
  ~JanelasErro() override { QApplication::instance()->removeEventFilter(this); }
  std::vector<std::string> vistas;
  int visualizacoes = 0;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::Show) return false;
    if (auto* janela = qobject_cast<TfrmNFeErro*>(objeto)) {
      vistas.push_back(janela->lbErro->text().toStdString() + "|" + janela->lbMensagem->text().toStdString() + "|" +
                       janela->memoLog->toPlainText().toStdString());
      QTimer::singleShot(0, janela, &QDialog::reject);
    } else if (auto* previa = qobject_cast<QDialog*>(objeto); previa && previa->objectName() == "Visualizacao") {
      // The DANFE shown on the screen after the authorisation.
      ++visualizacoes;
      QTimer::singleShot(0, previa, &QDialog::reject);
    }
    return false;
  }
};

class PrimeiraNota : public ::testing::Test {
 protected:
  TempDir dados{"primeira-nota"};
  TRoteiroDialogos caixas;
  SefazFalsa sefaz;
  JanelasErro erros;

  void SetUp() override {
    notateste::EsvaziarEventos();
    setenv("FISCORA_DADOS", dados.Path().c_str(), 1);
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    Clock::SetUtcOffsetMinutes(-180);
    std::string respostas;
    for (const std::string& r : kRespostas) respostas += r + "\n";
    std::istringstream entrada(respostas);
    std::ostringstream saida;
    TPerguntas perguntas(entrada, saida);
    PrimeiroUso(perguntas, dados.Path());
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    frmPrincipal = std::make_unique<TfrmPrincipal>();
    frmPrincipal->Operador = "ADMIN";
    NivelAcesso = 1;
  }
  void TearDown() override {
    frmPrincipal.reset();
    dmDados.reset();
    Clock::ResetNow();
    Clock::ResetUtcOffset();
    unsetenv("FISCORA_DADOS");
  }

  std::vector<std::string> Caixas() {
    std::vector<std::string> linhas;
    for (const TChamadaDialogo& c : caixas->Chamadas) linhas.push_back(c.Mensagem.Linha1);
    caixas->Chamadas.clear();
    return linhas;
  }

  // Menu Principal → Cad. Clientes: "Novo", the city from the municipality search.
  std::string Cliente() {
    TfrmCadClientes janela;
    janela.show();
    janela.btNovo->click();
    EXPECT_TRUE(janela.Editando()) << testing::PrintToString(Caixas());
    db::TQuery& q = janela.qrPadrao;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* pesquisa = qobject_cast<TfrmPesCidades*>(caixa);
      ASSERT_NE(pesquisa, nullptr);
      caixas->Responder(1, "ITAQUAQUECETUBA");
      QTest::keyClick(pesquisa->DBGrid1, 'i');
      pesquisa->BitBtn1->click();
    });
    janela.SpeedButton3->click();
    for (const auto& [campo, valor] : {std::pair{"NOME", "JOSE DA SILVA"},
                                       {"CPF", "12345678909"},
                                       {"ENDERECO", "RUA DAS FLORES, 10"},
                                       {"BAIRRO", "CENTRO"},
                                       {"CEP", "08570000"},
                                       {"FONE", "1133334444"}})
      q.FieldByName(campo).SetAsString(valor);
    caixas->Responder(6);
    janela.btGravar->click();
    EXPECT_FALSE(janela.Editando()) << testing::PrintToString(Caixas());
    return q.FieldByName("COD").DisplayText();
  }

  // Menu Principal → Cad. Produtos: the window opens with the first run's defaults.
  std::string Produto() {
    TfrmCadProdutos janela;
    janela.show();
    EXPECT_TRUE(janela.isVisible()) << testing::PrintToString(Caixas());
    janela.Novo();
    db::TQuery& q = janela.qrProdutos;
    EXPECT_EQ(q.FieldByName("CFOP").DisplayText() + "/" + q.FieldByName("CSON").DisplayText() + "/" +
                  q.FieldByName("CSTPIS").DisplayText(),
              "5102/0102/49");
    for (const auto& [campo, valor] : {std::pair{"DESCRICAO", "AGUA MINERAL 20L"},
                                       {"NCM", "22011000"},
                                       {"PRECO", "25.9"},
                                       {"BARRAS", "7891000315507"}})
      q.FieldByName(campo).SetAsString(valor);
    caixas->Responder(6);
    janela.Gravar();
    EXPECT_FALSE(janela.Editando()) << testing::PrintToString(Caixas());
    return q.FieldByName("COD").DisplayText();
  }

  // Menu Nfe → Emitir Nfe: a note of one item to the customer, saved.
  void Nota(const std::string& cliente, const std::string& produto) {
    TfrmNotaEletronica janela;
    janela.show();
    janela.btNovo->click();
    notateste::Destinatario(janela, cliente);
    notateste::Item(janela, produto, 1, 10);
    caixas->Responder(6);
    janela.btGravar->click();
    EXPECT_FALSE(janela.Compondo()) << testing::PrintToString(Caixas());
  }

  // Menu Nfe → Configurações: the certificate file, the CA file and the address table.
  void Configurar() {
    const std::string tabela = dados.File("enderecos.ini");
    sefaz.GravarTabelaServicos(tabela);
    TfrmGerenciarNFE janela(TModoGerenciarNFE::Configurar, nullptr, TContaEmailNFe{});
    janela.edtCaminho->setText(QString::fromStdString(CertificadoTeste("empresa.pfx")));
    janela.edtSenha->setText(kSenhaCertificadosTeste);
    janela.cbUF->setCurrentText("SP");
    janela.edtArquivoCA->setText(QString::fromStdString(CertificadoTeste("ca.pem")));
    janela.edtTabelaServicos->setText(QString::fromStdString(tabela));
    EXPECT_EQ(janela.edtEmitIE->text(), "110042490114");
    EXPECT_EQ(janela.edtEmitCodCidade->text(), "3550308");
    janela.btnSalvarConfig->click();
  }
};

TEST_F(PrimeiraNota, FromTheFirstRunToAnAuthorisedNoteAndItsDanfe) {
  const std::string cliente = Cliente();
  EXPECT_EQ(cliente, "00000001");
  const std::string produto = Produto();
  Nota(cliente, produto);
  Configurar();
  caixas->Chamadas.clear();

  // Menu Nfe → Gerenciar - NFE: "Gerar NFe", "Enviar", "Gerar PDF".
  TfrmGerenciarNFE j(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
  // The window's own 5 s time-out is not what this walk checks; a loaded
  // machine under the sanitizers can take longer for the fake's answer.
  j.ZetaNFe1.Configuracoes().WebServices().SetTimeOut(120000);
  ASSERT_TRUE(j.qrNFe.Locate("ID", "1")) << testing::PrintToString(Caixas());
  j.Button1->click();
  const std::string arquivo = j.qrNFe.FieldByName("XMLPATH").DisplayText();
  ASSERT_TRUE(fs::exists(arquivo)) << testing::PrintToString(Caixas());
  EXPECT_EQ(arquivo.rfind(dados.File("NFE"), 0), 0u) << arquivo;
  envio_teste::AutorizarNaSefaz(sefaz, arquivo);
  j.btnCarregarXMLEnviar->click();
  const auto linha = [&](const char* coluna) {
    db::TQuery q;
    q.SetDatabase(&dmDados->BDValdrin);
    q.SetSQL(std::string("select ") + coluna + " from TBNFE where ID = 1");
    q.Open();
    return q.Fields(0).DisplayText();
  };
  EXPECT_TRUE(erros.vistas.empty()) << testing::PrintToString(erros.vistas);
  EXPECT_EQ(linha("TRANSMITIDA"), "SIM") << testing::PrintToString(Caixas());
  EXPECT_EQ(linha("PROTOCOLO"), "135000000000001");
  EXPECT_EQ(erros.visualizacoes, 1);  // the authorised note's DANFE on the screen
  j.btnGerarPDF->click();
  const std::string chave = linha("CHAVE");
  const fs::path pdf = dados.Path() / "pdf" / (chave + "-nfe.pdf");
  EXPECT_TRUE(fs::exists(pdf)) << pdf;
}

}  // namespace
