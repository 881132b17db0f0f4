// The commands of the management window act on the note of the selected
// row, whatever the window generated, sent or loaded before; driven by mouse
// clicks against the fake tax authority, offscreen.

#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EnvioTeste.h"
#include "QtTestApp.h"

namespace {

namespace fs = std::filesystem;
using namespace envio_teste;

constexpr const char* kEvento = "/ws/nferecepcaoevento4.asmx";
constexpr const char* kCorrecao = "CORRIGIR O NUMERO DO ENDERECO PARA 10";
constexpr const char* kJustificativa = "Cliente desistiu da compra";
// The protocol the fake gives the first event of a batch.
constexpr const char* kProtocoloEvento = "135240000000001";

std::string Elemento(const std::string& xml, const std::string& nome) {
  return TextoXPath(xml, "//*[local-name()=\"" + nome + "\"]");
}

class NotaSelecionada : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  TempDir pasta{"nota-selecionada"};
  SefazFalsa sefaz;
  DanfePdf danfe;
  JanelasErro erros;
  TFuncaoEspera esperaAnterior;
  std::unique_ptr<TfrmGerenciarNFE> j;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    Clock::SetUtcOffsetMinutes(-180);
    esperaAnterior = DefinirFuncaoEspera([](std::uint32_t) {});
    PrepararEmpresa(banco);
    for (int id = 1; id <= 3; ++id) InserirNota(banco, id);
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    Abrir();
  }
  // The window shown on the notes of the database.
  void Abrir() {
    j = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    ApontarParaSefazFalsa(*j, sefaz, pasta, danfe, taProducao);
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
  }
  void TearDown() override {
    j.reset();
    dmDados.reset();
    DefinirFuncaoEspera(esperaAnterior);
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  std::string Coluna(int id, const std::string& coluna) const {
    return banco.Ler("select coalesce(cast(" + coluna +
                     " as varchar(500)), '<null>') from TBNFE where ID = " + std::to_string(id));
  }
  // A click on the row of the note in the list, in its first column or another.
  void Selecionar(int id, int coluna = 0) {
    TDBGridModel* modelo = j->RxDBGrid1->Modelo();
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
      const db::TValue* valor = modelo->Valor(linha, "ID");
      if (valor == nullptr || valor->DisplayText() != std::to_string(id)) continue;
      const QRect celula = j->RxDBGrid1->visualRect(modelo->index(linha, coluna));
      QTest::mouseClick(j->RxDBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
      break;
    }
    ASSERT_EQ(j->qrNFe.FieldByName("ID").AsInteger(), id);
  }
  // A click on the command's tab, then on the command.
  void Clicar(QAbstractButton* botao) {
    QTabBar* abas = j->pgComandos->tabBar();
    for (int i = 0; i < abas->count(); ++i)
      if (j->pgComandos->widget(i)->isAncestorOf(botao))
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
    ASSERT_TRUE(botao->isVisible());
    QTest::mouseClick(botao, Qt::LeftButton);
  }
  // "Gerar NFe" of the note; then, when asked, "Enviar" with the authority authorising it.
  void Gerar(int id, bool enviar) {
    Selecionar(id);
    Clicar(j->Button1);
    ASSERT_EQ(Coluna(id, "GEROU_NFE"), "SIM");
    if (!enviar) return;
    AutorizarNaSefaz(sefaz, Coluna(id, "XMLPATH"));
    Clicar(j->btnCarregarXMLEnviar);
    ASSERT_EQ(Coluna(id, "TRANSMITIDA"), "SIM");
  }
  // The digest of the note's generated file, as a protocol of it carries it.
  std::string Digest(int id) const {
    return TextoXPath(ReadFile(Coluna(id, "XMLPATH")), "//*[local-name()=\"DigestValue\"]");
  }
  // "Enviar" of the selected note, the authority's answers to it given per
  // service; "{d}" in a step stands for the note's digest.
  void Enviar(int id, const std::vector<std::string>& autorizacao, const std::vector<std::string>& recibo,
              const std::vector<std::string>& consulta) {
    const std::string digest = Digest(id);
    const auto completar = [&digest](std::vector<std::string> passos) {
      for (std::string& passo : passos)
        if (const std::size_t d = passo.find("{d}"); d != std::string::npos) passo.replace(d, 3, digest);
      return passos;
    };
    sefaz.Cenario(kAutorizacao, completar(autorizacao));
    sefaz.Cenario(kRecibo, completar(recibo));
    sefaz.Cenario(kConsulta, completar(consulta));
    Selecionar(id);
    Clicar(j->btnCarregarXMLEnviar);
  }
  std::string Log() const { return j->memoLog->toPlainText().toStdString(); }
  // The event batches the authority received, in order.
  std::vector<std::string> Eventos() const {
    std::vector<std::string> corpos;
    for (const RequisicaoFalsa& r : sefaz.Requisicoes())
      if (r.caminho == kEvento) corpos.push_back(r.corpo);
    return corpos;
  }
  std::vector<std::string> Erros() {
    std::vector<std::string> vistos;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == TTipoDialogo::Excecao) vistos.push_back(c.Mensagem.Linha1);
    for (const JanelaErro& e : erros.vistas) vistos.push_back(e.erro + " " + e.mensagem);
    return vistos;
  }
};

// Note 1 authorised in this window; then another note generated (and sent),
// and each event of note 1 goes out for its key and is stored.
// Tab and Backtab in the list leave it, from the row's last column or its
// first: the note selected stays selected, and the next command acts on it.
TEST_F(NotaSelecionada, TabAndBacktabLeaveTheListAndKeepTheSelectedNote) {
  j->activateWindow();
  ASSERT_TRUE(Esperar([&] { return QApplication::activeWindow() == j.get(); }));
  const int ultima = j->RxDBGrid1->Modelo()->columnCount() - 1;
  const struct {
    const char* nome;
    int id;
    int coluna;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas;
  } casos[] = {
      {"Tab, Tab from the last column", 1, ultima, {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}}},
      {"Backtab from the first column", 2, 0, {{Qt::Key_Backtab, Qt::ShiftModifier}}},
      {"Tab from the first column", 3, 0, {{Qt::Key_Tab, {}}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_NO_FATAL_FAILURE(Selecionar(c.id, c.coluna));
    ASSERT_EQ(QApplication::focusWidget(), j->RxDBGrid1);
    for (const auto& [tecla, modificadores] : c.teclas) {
      QTest::keyClick(JanelaDoTeclado(), tecla, modificadores);
      QApplication::processEvents();
      EXPECT_NE(QApplication::focusWidget(), j->RxDBGrid1);
    }
    EXPECT_EQ(j->qrNFe.FieldByName("ID").AsInteger(), c.id);
    EXPECT_EQ(j->RxDBGrid1->currentIndex().row(), j->RxDBGrid1->selectionModel()->selectedRows().value(0).row());
    Clicar(j->Button1);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(Coluna(id, "GEROU_NFE") == "SIM", id <= c.id) << "note " << id;
  }
}

TEST_F(NotaSelecionada, EventsOfTheSelectedNoteGoOutForItsKeyAfterAnotherNote) {
  Gerar(1, true);
  const std::string chave = Coluna(1, "CHAVE");
  const std::string protocolo = Coluna(1, "PROTOCOLO");

  // The component last held note 2, generated and sent.
  Gerar(2, true);
  Selecionar(1);
  caixas->Responder(1, kCorrecao);
  Clicar(j->btnCartadeCorrecao);
  ASSERT_EQ(Erros(), std::vector<std::string>{});
  ASSERT_EQ(Eventos().size(), 1u);
  const std::string carta = Eventos()[0];
  EXPECT_EQ(Elemento(carta, "tpEvento"), "110110");
  EXPECT_EQ(Elemento(carta, "chNFe"), chave);
  EXPECT_EQ(Elemento(carta, "xCorrecao"), kCorrecao);
  EXPECT_EQ(Coluna(1, "CCE"), "1");
  EXPECT_EQ(banco.Ler("select NFE || '/' || SEQ || '/' || PROTOCOLO || '/' || TEXTO from TBNFE_CCE"),
            std::string("1/1/") + kProtocoloEvento + "/" + kCorrecao);
  const std::string arquivoCarta = Coluna(1, "XML_CCE");
  EXPECT_EQ(fs::path(arquivoCarta).filename(), "110110" + chave + "01-procEventoNFe.xml");
  ASSERT_TRUE(fs::exists(arquivoCarta)) << arquivoCarta;
  EXPECT_EQ(Elemento(ReadFile(arquivoCarta), "chNFe"), chave);
  EXPECT_EQ(Coluna(2, "CCE"), "0");

  // The component last held note 3, generated only.
  Gerar(3, false);
  Selecionar(1);
  caixas->Responder(1, kJustificativa);
  Clicar(j->btnCancelarChave);
  ASSERT_EQ(Erros(), std::vector<std::string>{});
  ASSERT_EQ(Eventos().size(), 2u);
  const std::string cancelamento = Eventos()[1];
  EXPECT_EQ(Elemento(cancelamento, "tpEvento"), "110111");
  EXPECT_EQ(Elemento(cancelamento, "chNFe"), chave);
  EXPECT_EQ(Elemento(cancelamento, "nProt"), protocolo);
  EXPECT_EQ(Coluna(1, "CANCELADA"), "SIM");
  EXPECT_EQ(Coluna(1, "PROTOCOLO_CAN"), kProtocoloEvento);
  // The processed event, where the component saved it.
  const std::string arquivoCancelamento = j->ZetaNFe1.ListaEventos().Evento[0].RetInfEvento.NomeArquivo;
  EXPECT_EQ(fs::path(arquivoCancelamento).filename(), "110111" + chave + "01-procEventoNFe.xml");
  ASSERT_TRUE(fs::exists(arquivoCancelamento)) << arquivoCancelamento;
  EXPECT_EQ(Elemento(ReadFile(arquivoCancelamento), "chNFe"), chave);
  for (const int outra : {2, 3}) EXPECT_EQ(Coluna(outra, "CANCELADA"), "<null>") << outra;
}

// The receipt and protocol of a note authorised first, and of the note sent after it.
constexpr const char* kReciboAnterior = "351000000000011";
constexpr const char* kProtocoloAnterior = "135000000000011";
constexpr const char* kReciboSeguinte = "351000000000022";
constexpr const char* kProtocoloSeguinte = "135000000000022";

// A note authorised, then another one sent whose answer goes astray: every
// window and report of that send, and its row, hold only what that send got,
// never the receipt or protocol of the note before.
TEST_F(NotaSelecionada, WhatASendShowsAndStoresIsOnlyWhatThatSendGot) {
  struct Caso {
    const char* nome;
    std::vector<std::string> autorizacao, recibo, consulta;  // the answers to the second note's send
    std::vector<std::string> janelas;                        // the error windows, by their heading
    std::string reciboRelatorio;                             // the send report's receipt; its protocol is none
    std::string reciboColuna, protocoloColuna;               // the second note's row afterwards
  };
  const std::string reciboSeguinte = std::string("nRec=") + kReciboSeguinte;
  const std::string autorizadaNaConsulta = std::string("cStat=100,digVal={d},nProt=") + kProtocoloSeguinte;
  const std::string semComunicacao = "Não foi possível comunicação com a sefaz";
  const std::vector<Caso> casos = {
      {"send unanswered", {"tipo=derrubar"}, {}, {"tipo=derrubar"}, {semComunicacao}, "", "<null>", "<null>"},
      {"send unanswered, found authorised by the query",
       {"tipo=derrubar"},
       {},
       {autorizadaNaConsulta},
       {},
       "",
       "",
       kProtocoloSeguinte},
      {"receipt query lost",
       {reciboSeguinte},
       {"tipo=derrubar"},
       {"tipo=derrubar"},
       {semComunicacao},
       kReciboSeguinte,
       "<null>",
       "<null>"},
      {"receipt query lost, found authorised by the query",
       {reciboSeguinte},
       {"tipo=derrubar"},
       {autorizadaNaConsulta},
       {},
       "",
       kReciboSeguinte,
       kProtocoloSeguinte},
      {"answer late: still in processing",
       {reciboSeguinte},
       {"cStat=105"},
       {},
       {"Erro no.: 105"},
       kReciboSeguinte,
       "<null>",
       "<null>"},
  };
  const int notas = 2 * static_cast<int>(casos.size());
  for (int id = 4; id <= notas; ++id) InserirNota(banco, id);
  Abrir();
  int anterior = 1;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const int seguinte = anterior + 1;
    Gerar(anterior, false);
    Enviar(anterior, {std::string("nRec=") + kReciboAnterior},
           {"cStat=104,chNFe=" + Coluna(anterior, "CHAVE") + ",digVal={d},nProt=" + kProtocoloAnterior}, {});
    ASSERT_EQ(Coluna(anterior, "RECIBO") + "/" + Coluna(anterior, "PROTOCOLO"),
              std::string(kReciboAnterior) + "/" + kProtocoloAnterior);
    Gerar(seguinte, false);
    erros.vistas.clear();
    const std::size_t inicioLog = Log().size();

    Enviar(seguinte, c.autorizacao, c.recibo, c.consulta);

    const std::string relatorio = "Recibo   : " + c.reciboRelatorio + "\nProtocolo: ";
    std::vector<std::string> janelas;
    for (const JanelaErro& e : erros.vistas) {
      janelas.push_back(e.erro);
      EXPECT_TRUE(e.log.ends_with(relatorio)) << e.log;
      for (const std::string& texto : {e.log, e.mensagem})
        for (const char* numero : {kReciboAnterior, kProtocoloAnterior})
          EXPECT_EQ(texto.find(numero), std::string::npos) << numero << " in " << texto;
    }
    EXPECT_EQ(janelas, c.janelas);
    const std::string log = Log().substr(inicioLog);
    if (!c.janelas.empty()) {
      EXPECT_TRUE(log.ends_with(relatorio)) << log;
    }
    for (const char* numero : {kReciboAnterior, kProtocoloAnterior})
      EXPECT_EQ(log.find(numero), std::string::npos) << numero << " in " << log;
    EXPECT_EQ(Coluna(seguinte, "RECIBO"), c.reciboColuna);
    EXPECT_EQ(Coluna(seguinte, "PROTOCOLO"), c.protocoloColuna);
    EXPECT_EQ(Coluna(anterior, "RECIBO") + "/" + Coluna(anterior, "PROTOCOLO"),
              std::string(kReciboAnterior) + "/" + kProtocoloAnterior);
    anterior += 2;
  }
}

// A note whose authorisation came late, settled by the situation queries
// after another note was sent and authorised: neither query reports the
// other note's receipt, and the row takes the query's protocol alone.
TEST_F(NotaSelecionada, ASituationQueryAfterAnotherSendReportsOnlyItsOwnAnswer) {
  Gerar(1, false);
  Enviar(1, {std::string("nRec=") + kReciboAnterior}, {"cStat=105"}, {});
  ASSERT_EQ(Erros(), std::vector<std::string>{"Erro no.: 105 Lote em processamento\nNada foi recusado: a nota ainda "
                                              "pode ser autorizada. Consulte a situação dela mais tarde com "
                                              "\"Consultar carregando XML\"."});
  Gerar(2, false);
  Enviar(2, {std::string("nRec=") + kReciboSeguinte},
         {"cStat=104,chNFe=" + Coluna(2, "CHAVE") + ",digVal={d},nProt=" + kProtocoloSeguinte}, {});
  ASSERT_EQ(Coluna(2, "RECIBO"), kReciboSeguinte);

  sefaz.Cenario(kConsulta, {"cStat=100,digVal=" + Digest(1) + ",nProt=" + kProtocoloAnterior});
  Selecionar(1);
  std::size_t inicioLog = Log().size();
  Clicar(j->btnConsultar);
  std::string log = Log().substr(inicioLog);
  EXPECT_TRUE(log.ends_with(std::string("\nRecibo   : \nprotocolo: ") + kProtocoloAnterior)) << log;
  EXPECT_EQ(Coluna(1, "TRANSMITIDA") + "/" + Coluna(1, "PROTOCOLO") + "/" + Coluna(1, "RECIBO"),
            std::string("SIM/") + kProtocoloAnterior + "/<null>");

  inicioLog = Log().size();
  Clicar(j->btnConsultarChave);
  log = Log().substr(inicioLog);
  EXPECT_TRUE(log.ends_with("\nRecibo   : ")) << log;
  EXPECT_EQ(Erros().size(), 1u);
}

}  // namespace
