// The list's colours by note state (the rules, and the grid as drawn) and the
// certificate-choice window, over a list made here and over a scratch store.

#include <QImage>
#include <algorithm>
#include <optional>

#include "CoresListaNFe.h"
#include "ImpressaoTeste.h"
#include "QtTestApp.h"
#include "RepositorioTeste.h"
#include "ZetaDFeSSLCertificado.h"
#include "untListarCertificados.h"

namespace {

using Textos = std::vector<std::string>;
using Cor = std::optional<QColor>;

TEST(CoresListaNFe, CadaSituacaoTemSuaCorESelecionadaVaiParaOFundo) {
  const QColor cinza(128, 128, 128), azul(0, 0, 255), verde(0, 128, 0), vermelho(255, 0, 0), amarelo(255, 255, 0),
      branco(255, 255, 255), preto(0, 0, 0);
  struct Caso {
    const char* nome;
    TSituacaoNotaLista situacao;  // GEROU_NFE, CANCELADA, IMPRIMIU_DANFE, PROTOCOLO
    Cor fonte, fundo;             // not selected
    Cor fonteSel, fundoSel;       // selected
  };
  const Caso casos[] = {
      {"nova", {"NAO", "", "", ""}, cinza, {}, branco, cinza},
      {"gerada", {"SIM", "NAO", "NAO", ""}, azul, {}, branco, azul},
      {"autorizada", {"SIM", "NAO", "NAO", "135260000000001"}, verde, {}, branco, verde},
      {"cancelada", {"SIM", "SIM", "NAO", "135260000000001"}, vermelho, {}, branco, vermelho},
      {"falha no envio", {"SIM", "NAO", "SIM", ""}, vermelho, amarelo, preto, amarelo},
      {"falha, depois autorizada", {"SIM", "NAO", "SIM", "135260000000001"}, verde, {}, branco, verde},
      {"protocolo ilegível", {"SIM", "NAO", "SIM", std::nullopt}, azul, {}, branco, azul},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TParametrosCelula normal = CoresDaNota(c.situacao, false);
    EXPECT_EQ(normal.CorFonte, c.fonte);
    EXPECT_EQ(normal.Fundo, c.fundo);
    EXPECT_TRUE(normal.Negrito);
    const TParametrosCelula selecionada = CoresDaNota(c.situacao, true);
    EXPECT_EQ(selecionada.CorFonte, c.fonteSel);
    EXPECT_EQ(selecionada.Fundo, c.fundoSel);
    EXPECT_TRUE(selecionada.Negrito);
  }
  // Every status null: the grid's own colours.
  for (bool selecionada : {false, true}) {
    const TParametrosCelula nula = CoresDaNota({"", "", "", ""}, selecionada);
    EXPECT_FALSE(nula.CorFonte || nula.Fundo || nula.Negrito);
  }
}

class ListaNFe : public JanelaGerenciar {};

TEST_F(ListaNFe, AGradeDesenhaOFundoDeCadaSituacao) {
  Nota(1, {{"GEROU_NFE", "'SIM'"}, {"TRANSMITIDA", "'SIM'"}, {"PROTOCOLO", "'135260000000001'"}});
  Nota(2, {{"GEROU_NFE", "'SIM'"}, {"IMPRIMIU_DANFE", "'SIM'"}});
  Nota(3, {});
  auto j = Abrir();
  j->show();
  TDBGrid& grade = *j->RxDBGrid1;
  ASSERT_EQ(j->qrNFe.RecNo(), 1);  // the authorised note is the selected row
  const QImage imagem = grade.viewport()->grab().toImage();
  // Well right of the name in the wide recipient column: background only.
  const int x = grade.columnViewportPosition(3) + 250;
  auto fundo = [&](int linha) {
    return imagem.pixelColor(x, grade.rowViewportPosition(linha) + grade.rowHeight(linha) / 2);
  };
  EXPECT_EQ(fundo(0), QColor(0, 128, 0));
  EXPECT_EQ(fundo(1), QColor(255, 255, 0));
  EXPECT_EQ(fundo(2), QColor(255, 255, 225));  // the list's own light yellow
  j->hide();
}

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

TEST(SelecionarCertificado, ListaSoOsQueTemCNPJ) {
  TfrSelecionarCertificado janela;
  EXPECT_EQ(janela.windowTitle(), "frSelecionarCertificado");
  EXPECT_EQ(janela.size(), QSize(674, 276));
  janela.Preencher(Lista());
  const QTableWidget& g = *janela.StringGrid1;
  ASSERT_EQ(g.rowCount(), 2);
  const Textos titulos{"Num.Série", "Razão Social", "CNPJ", "Validade", "Certificadora"};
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
  EXPECT_EQ(linha(0), (Textos{"0A1B", "EMPRESA A LTDA", "11222333000181", "31/01/2027", "AC TESTE"}));
  EXPECT_EQ(linha(1), (Textos{"0E3F", "EMPRESA B SA", "11444777000161", "02/01/2027", "AC TESTE"}));
  EXPECT_EQ(janela.NumeroSerieEscolhido(), "0A1B");
}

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
  static void SetUpTestSuite() { RepositorioDoProcesso(); }

  // Clicks the button beside the serial number and, in the window, the row of
  // the certificate with that serial, then OK or Cancel.
  Textos Escolher(TfrmGerenciarNFE& j, const std::string& serie, bool ok) {
    Textos series;
    AoAbrirCaixa([&](QWidget* caixa) {
      auto* janela = qobject_cast<TfrSelecionarCertificado*>(caixa);
      ASSERT_NE(janela, nullptr);
      for (int r = 0; r < janela->StringGrid1->rowCount(); ++r) {
        series.push_back(janela->StringGrid1->item(r, 0)->text().toStdString());
        if (series.back() == serie) janela->StringGrid1->setCurrentCell(r, 0);
      }
      (ok ? janela->btnOK : janela->btnCancelar)->click();
    });
    j.sbtnGetCert->click();
    return series;
  }
};

TEST_F(EscolhaCertificado, OKCopiaASerieDoCertificadoEscolhidoNoRepositorio) {
  const std::string empresa = SerieOpenssl("empresa.pem");
  const std::string outra = SerieOpenssl("outra.pem");
  auto j = Abrir();
  j->edtNumSerie->setText("ANTERIOR");
  Textos series = Escolher(*j, outra, false);
  std::sort(series.begin(), series.end());
  Textos esperadas{empresa, outra};  // the test CA has no key: not listed
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(series, esperadas);
  EXPECT_EQ(j->edtNumSerie->text(), "ANTERIOR");

  Escolher(*j, outra, true);
  EXPECT_EQ(j->edtNumSerie->text().toStdString(), outra);
  Escolher(*j, empresa, true);
  EXPECT_EQ(j->edtNumSerie->text().toStdString(), empresa);
  EXPECT_TRUE(caixas->Chamadas.empty());
}

}  // namespace
