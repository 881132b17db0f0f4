// The list's colours by note state (the rules, and the grid as drawn), the
// certificate-choice window, over a list made here and over a scratch store,
// and a PKCS#12 file imported into a store that does not exist yet.

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "ArquivosTeste.h"
#include "ComandoTeste.h"
#include "CoresListaNFe.h"
#include "ImpressaoTeste.h"
#include "QtTestApp.h"
#include "RepositorioTeste.h"
#include "ZetaDFeSSLCertificado.h"
#include "untListarCertificados.h"

namespace {

using Textos = std::vector<std::string>;
using Cor = std::optional<QColor>;

// Each row of casos is one note state with its expected colours, unselected and then selected; an
// empty Cor means the grid's own colour is kept. When selected, the state colour moves from the
// font to the background and the font turns white, or black over the yellow of a failed send.
TEST(CoresListaNFe, CadaSituacaoTemSuaCorESelecionadaVaiParaOFundo) {
  const QColor cinza(128, 128, 128), azul(0, 0, 255), verde(0, 128, 0), vermelho(255, 0, 0), amarelo(255, 255, 0),
      branco(255, 255, 255), preto(0, 0, 0);
  struct Caso {
    const char* nome;
    TSituacaoNotaLista situacao;  // GEROU_NFE, CANCELADA, IMPRIMIU_DANFE, PROTOCOLO
    Cor fonte, fundo;             // not selected
    Cor fonteSel, fundoSel;       // selected
  };
  // The statuses "" stand for null, as the last check below treats them. Traced from the rows: a
  // protocol outranks a failed send, so "falha, depois autorizada" is green. A protocol that
  // cannot be read (std::nullopt) is not taken as a failure, so the note shows blue like a note
  // that was only generated.
  const Caso casos[] = {
      {"nova", {"NAO", "", "", ""}, cinza, {}, branco, cinza},
      {"gerada", {"SIM", "NAO", "NAO", ""}, azul, {}, branco, azul},
      {"autorizada", {"SIM", "NAO", "NAO", "135260000000001"}, verde, {}, branco, verde},
      {"cancelada", {"SIM", "SIM", "NAO", "135260000000001"}, vermelho, {}, branco, vermelho},
      {"falha no envio", {"SIM", "NAO", "SIM", ""}, vermelho, amarelo, preto, amarelo},
      {"falha, depois autorizada", {"SIM", "NAO", "SIM", "135260000000001"}, verde, {}, branco, verde},
      {"protocolo ilegível", {"SIM", "NAO", "SIM", std::nullopt}, azul, {}, branco, azul},
  };
  // SCOPED_TRACE puts the case name on any failure inside this iteration, so a wrong colour tells
  // which state broke.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TParametrosCelula normal = CoresDaNota(c.situacao, false);
    EXPECT_EQ(normal.CorFonte, c.fonte);
    EXPECT_EQ(normal.Fundo, c.fundo);
    // Every state with any status set is drawn in bold, selected or not.
    EXPECT_TRUE(normal.Negrito);
    const TParametrosCelula selecionada = CoresDaNota(c.situacao, true);
    EXPECT_EQ(selecionada.CorFonte, c.fonteSel);
    EXPECT_EQ(selecionada.Fundo, c.fundoSel);
    EXPECT_TRUE(selecionada.Negrito);
  }
  // Every status null: the grid's own colours.
  for (bool selecionada : {false, true}) {
    const TParametrosCelula nula = CoresDaNota({"", "", "", ""}, selecionada);
    // One check covers all three: no font colour, no background and no bold. Any of them set fails
    // it.
    EXPECT_FALSE(nula.CorFonte || nula.Fundo || nula.Negrito);
  }
}

// The list-drawing tests run on JanelaGerenciar's setup under a suite name of their own.
class ListaNFe : public JanelaGerenciar {};

TEST_F(ListaNFe, AGradeDesenhaOFundoDeCadaSituacao) {
  // Note 1 is authorised (it has a protocol), note 2 failed its send (IMPRIMIU_DANFE with no
  // protocol) and note 3 has no status at all. That gives three different backgrounds.
  Nota(1, {{"GEROU_NFE", "'SIM'"}, {"TRANSMITIDA", "'SIM'"}, {"PROTOCOLO", "'135260000000001'"}});
  Nota(2, {{"GEROU_NFE", "'SIM'"}, {"IMPRIMIU_DANFE", "'SIM'"}});
  Nota(3, {});
  auto j = Abrir();
  j->show();
  TDBGrid& grade = *j->RxDBGrid1;
  // Row 1 is the current row, so it is drawn with the selected colours. For an authorised note
  // that means a green background, not a green font.
  ASSERT_EQ(j->qrNFe.RecNo(), 1);  // the authorised note is the selected row
  // The viewport is grabbed after show(), so the pixels are the ones the delegate actually
  // painted.
  const QImage imagem = grade.viewport()->grab().toImage();
  // Well right of the name in the wide recipient column: background only.
  const int x = grade.columnViewportPosition(3) + 250;
  auto fundo = [&](int linha) {
    // Each row is sampled at its vertical middle, away from the grid lines.
    return imagem.pixelColor(x, grade.rowViewportPosition(linha) + grade.rowHeight(linha) / 2);
  };
  EXPECT_EQ(fundo(0), QColor(0, 128, 0));
  // The failed note is not selected, but its state still sets a yellow background.
  EXPECT_EQ(fundo(1), QColor(255, 255, 0));
  // Note 3 gets no colours from CoresDaNota, so the row keeps the list's own background.
  EXPECT_EQ(fundo(2), QColor(255, 255, 225));  // the list's own light yellow
  j->hide();
}

// Three certificates, all valid until January 2027 on different days. Only the middle one has no
// CNPJ.
TListaCertificados Lista() {
  TListaCertificados lista;
  auto novo = [&](const char* serie, const char* razao, const char* cnpj, int dia) {
    TDadosCertificado& d = lista.NovoItem();
    d.SetNumeroSerie(serie);
    d.SetRazaoSocial(razao);
    d.SetCNPJ(cnpj);
    d.SetValidade(EncodeDate(2027, 1, dia));
    d.SetCertificadora("AC TESTE");
  };
  novo("0A1B", "EMPRESA A LTDA", "11222333000181", 31);
  novo("0C2D", "FULANO DE TAL", "", 5);  // a person's certificate: not offered
  novo("0E3F", "EMPRESA B SA", "11444777000161", 2);
  return lista;
}

// The window's designed title and size come first. After filling it, only the certificates with a
// CNPJ become rows, in list order.
TEST(SelecionarCertificado, ListaSoOsQueTemCNPJ) {
  TfrSelecionarCertificado janela;
  EXPECT_EQ(janela.windowTitle(), "frSelecionarCertificado");
  EXPECT_EQ(janela.size(), QSize(674, 276));
  janela.Preencher(Lista());
  const QTableWidget& g = *janela.StringGrid1;
  // Three certificates go in and two rows come out: "0C2D" is dropped for its empty CNPJ.
  ASSERT_EQ(g.rowCount(), 2);
  const Textos titulos{"Num.Série", "Razão Social", "CNPJ", "Validade", "Certificadora"};
  // Designed widths for the serial, name, CNPJ, validity and issuer columns, checked one by one.
  const int larguras[] = {220, 250, 120, 80, 150};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(g.horizontalHeaderItem(c)->text().toStdString(), titulos[static_cast<std::size_t>(c)]);
    EXPECT_EQ(g.columnWidth(c), larguras[c]);
  }
  auto linha = [&](int r) {
    Textos t;
    for (int c = 0; c < 5; ++c) t.push_back(g.item(r, c)->text().toStdString());
    return t;
  };
  // The validity is shown as dd/mm/yyyy. Day 31 of EncodeDate(2027, 1, 31) becomes "31/01/2027",
  // and day 2 becomes "02/01/2027".
  EXPECT_EQ(linha(0), (Textos{"0A1B", "EMPRESA A LTDA", "11222333000181", "31/01/2027", "AC TESTE"}));
  EXPECT_EQ(linha(1), (Textos{"0E3F", "EMPRESA B SA", "11444777000161", "02/01/2027", "AC TESTE"}));
  // With no row clicked, the first row's serial is the one chosen.
  EXPECT_EQ(janela.NumeroSerieEscolhido(), "0A1B");
}

// A list with no certificate that has a CNPJ still leaves one row in the grid. That row is empty,
// so the serial chosen is the empty string.
TEST(SelecionarCertificado, SemCertificadoComCNPJFicaUmaLinhaVazia) {
  TfrSelecionarCertificado janela;
  TListaCertificados lista;
  lista.NovoItem().SetNumeroSerie("0C2D");
  janela.Preencher(lista);
  EXPECT_EQ(janela.StringGrid1->rowCount(), 1);
  EXPECT_EQ(janela.NumeroSerieEscolhido(), "");
}

class EscolhaCertificado : public JanelaGerenciar {
 protected:
  // The scratch certificate store is prepared once for the whole suite, not once per test.
  static void SetUpTestSuite() { RepositorioDoProcesso(); }

  // Clicks the button beside the serial number and, in the window, the row of
  // the certificate with that serial, then OK or Cancel.
  Textos Escolher(TfrmGerenciarNFE& j, const std::string& serie, bool ok) {
    Textos series;
    // The handler runs when the selection window opens. It records every serial in column 0, makes
    // the row matching serie current, then clicks OK or Cancel.
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* janela = qobject_cast<TfrSelecionarCertificado*>(caixa);
      ASSERT_NE(janela, nullptr);
      for (int r = 0; r < janela->StringGrid1->rowCount(); ++r) {
        series.push_back(janela->StringGrid1->item(r, 0)->text().toStdString());
        if (series.back() == serie) janela->StringGrid1->setCurrentCell(r, 0);
      }
      (ok ? janela->btnOK : janela->btnCancelar)->click();
    });
    // The button opens the selection window as a modal box, so the handler above has already run
    // when click() returns.
    j.sbtnGetCert->click();
    return series;
  }
};

// The scratch store's serials are read with openssl from the PEM files, independently of the
// window. The list is checked as a set against them.
TEST_F(EscolhaCertificado, OKCopiaASerieDoCertificadoEscolhidoNoRepositorio) {
  const std::string empresa = SerieOpenssl("empresa.pem");
  const std::string outra = SerieOpenssl("outra.pem");
  auto j = Abrir();
  j->edtNumSerie->setText("ANTERIOR");
  // Cancel is tried first: it must leave the serial field exactly as typed.
  Textos series = Escolher(*j, outra, false);
  // Both lists are sorted because the order the store lists its certificates in is not relied on.
  std::sort(series.begin(), series.end());
  Textos esperadas{empresa, outra};  // the test CA has no key: not listed
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(series, esperadas);
  EXPECT_EQ(j->edtNumSerie->text(), "ANTERIOR");

  // OK copies the chosen row's serial into the field, whichever certificate it is.
  Escolher(*j, outra, true);
  EXPECT_EQ(j->edtNumSerie->text().toStdString(), outra);
  Escolher(*j, empresa, true);
  EXPECT_EQ(j->edtNumSerie->text().toStdString(), empresa);
  // No message box came up at any point, for either choice.
  EXPECT_TRUE(caixas->Chamadas.empty());
}

// The store of a new account: FISCORA_NSSDB names a folder that does not exist;
// the value it had before comes back at the end.
class ImportacaoCertificado : public JanelaGerenciar {
 protected:
  // The previous value is read before setenv, since overwriting it first would lose what TearDown
  // must restore.
  void SetUp() override {
    JanelaGerenciar::SetUp();
    if (const char* antes = std::getenv("FISCORA_NSSDB")) antes_ = antes;
    ::setenv("FISCORA_NSSDB", banco_.c_str(), 1);
  }
  // An unset variable goes back to unset, not to an empty value.
  void TearDown() override {
    if (antes_)
      ::setenv("FISCORA_NSSDB", antes_->c_str(), 1);
    else
      ::unsetenv("FISCORA_NSSDB");
    JanelaGerenciar::TearDown();
  }
  // Lists the keys in the test's store through certutil. Stdin comes from /dev/null so a password
  // prompt cannot hang the test, and stderr is merged so errors appear in the text searched.
  std::string Certutil() { return Executar("certutil -K -d 'sql:" + banco_ + "' 2>&1 </dev/null").saida; }

  // pasta_ is declared before banco_, so it exists when banco_ is built from it. The .pki/nssdb
  // folder inside it is never created by the test.
  TempDir pasta_{"conta-nova"};
  const std::string banco_ = pasta_.File(".pki/nssdb");
  // Stays nullopt when the variable was unset before the test.
  std::optional<std::string> antes_;
};

TEST_F(ImportacaoCertificado, OArquivoVaiParaORepositorioEASerieFicaNaTela) {
  auto j = Abrir();
  j->edtCaminho->setText(QString::fromStdString(CertificadoTeste("empresa.pfx")));
  j->edtSenha->setText(kSenhaCertificadosTeste);
  // The import reads the PKCS#12 file with the password into the store named by FISCORA_NSSDB,
  // creating it on the way.
  j->btnImportarCert->click();
  EXPECT_EQ(j->edtNumSerie->text().toStdString(), SerieOpenssl("empresa.pem"));
  // After a successful import both the path and the password fields are emptied.
  EXPECT_EQ(j->edtCaminho->text(), "");
  EXPECT_EQ(j->edtSenha->text(), "");
  // Exactly one box comes up, and it names the store as "sql:" plus its folder.
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_NE(caixas->Chamadas[0].Mensagem.Linha1.find("Certificado importado para o repositório sql:" + banco_),
            std::string::npos);
  // certutil lists the imported key under a nickname that is the company name and CNPJ, so the key
  // really is in the store.
  EXPECT_NE(Certutil().find("EMPRESA TESTE LTDA:11222333000181"), std::string::npos);

  // Then chosen in the certificate window like any other of the store.
  Textos series;
  // The store, just created, holds only the imported certificate, so the first row is the only row
  // checked.
  AoAbrirCaixa([&](QWidget* caixa) {
    auto* janela = qobject_cast<TfrSelecionarCertificado*>(caixa);
    ASSERT_NE(janela, nullptr);
    series.push_back(janela->StringGrid1->item(0, 0)->text().toStdString());
    janela->btnOK->click();
  });
  j->sbtnGetCert->click();
  EXPECT_EQ(series, Textos{SerieOpenssl("empresa.pem")});
}

// Each case fails in its own way: no file, a wrong password, a PEM file given where PKCS#12 is
// expected, and a missing file. Every case runs on one window, and after each one the serial must
// still be "ANTERIOR".
TEST_F(ImportacaoCertificado, UmaFalhaDizACausaENaoMudaNada) {
  auto j = Abrir();
  j->edtNumSerie->setText("ANTERIOR");
  struct Caso {
    std::string arquivo, senha, causa;
  } const casos[] = {
      {"", "", "Escolha no botão \"...\" o arquivo do certificado"},
      {CertificadoTeste("empresa.pfx"), "errada", "Senha informada está errada"},
      {CertificadoTeste("empresa.pem"), kSenhaCertificadosTeste, "DadosPFX informado não são válidos"},
      {pasta_.File("nao-existe.pfx"), "x", "Erro ao ler o arquivo: " + pasta_.File("nao-existe.pfx")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.causa);
    // Cleared in each iteration, so the count of one is for this attempt alone.
    caixas->Chamadas.clear();
    j->edtCaminho->setText(QString::fromStdString(c.arquivo));
    j->edtSenha->setText(QString::fromStdString(c.senha));
    j->btnImportarCert->click();
    ASSERT_EQ(caixas->Chamadas.size(), 1u);
    const std::string& texto = caixas->Chamadas[0].Mensagem.Linha1;
    EXPECT_NE(texto.find(c.causa), std::string::npos) << texto;
    // The component's own text only after the cause and what to do.
    if (!c.arquivo.empty()) {
      // When a file was given, the advice to type the password again comes before the "Detalhe:"
      // line, and the cause is in the component's text after it.
      EXPECT_LT(texto.find("digite a senha do certificado de novo"), texto.find("\nDetalhe: ")) << texto;
      EXPECT_GT(texto.find(c.causa), texto.find("\nDetalhe: ")) << texto;
    }
    EXPECT_EQ(j->edtNumSerie->text(), "ANTERIOR");
    // The path typed stays in the field after a failure.
    EXPECT_EQ(j->edtCaminho->text().toStdString(), c.arquivo);
  }
  // After every failure the store holds no key of the test company.
  EXPECT_EQ(Certutil().find("EMPRESA"), std::string::npos);
}

}  // namespace
