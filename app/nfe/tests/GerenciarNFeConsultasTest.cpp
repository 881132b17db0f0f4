#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Aplicacao.h"
#include "ArquivosTeste.h"
#include "BancoTeste.h"
#include "ComponenteSefazTeste.h"
#include "DialogosRoteiro.h"
#include "NotaTeste.h"
#include "QtTestApp.h"
#include "Script.h"
#include "SefazFalsa.h"
#include "XmlTeste.h"
#include "untDados.h"
#include "pcnAuxiliarFusoHorario.h"
#include "untGerenciarNFE.h"

namespace {

namespace fs = std::filesystem;
using Linhas = std::vector<std::string>;

// The fake's paths for state SP.
constexpr const char* kStatus = "/ws/nfestatusservico4.asmx";
constexpr const char* kConsulta = "/ws/nfeconsultaprotocolo4.asmx";
constexpr const char* kEvento = "/ws/nferecepcaoevento4.asmx";
constexpr const char* kInutilizacao = "/ws/nfeinutilizacao4.asmx";
// What the fake answers (sefaz_falsa.py).
constexpr const char* kProtocoloFalso = "135000000000001";
constexpr const char* kProtocoloEventoFalso = "135240000000001";
// The test note under a key whose check digit holds.
constexpr const char* kChave = "35240511222333000181550010000001231123456785";
constexpr const char* kJustificativa = "Cliente desistiu da compra";

class ConsultasNFe : public ::testing::Test {
 protected:
  TBancoTeste banco;
  TRoteiroDialogos caixas;
  SefazFalsa sefaz;
  TempDir pasta{"consultas"};
  std::unique_ptr<TfrmGerenciarNFE> janela;
  TFuncaoEspera esperaAnterior;

  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    esperaAnterior = DefinirFuncaoEspera([](std::uint32_t) {});
    banco.Executar(
        "update TB_SPEDF_EMPRESA set IE = '110042490114', FANTASIA = 'MERCEARIA', FONE = '1133334444', "
        "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', COMPLEMENTO = 'LOJA 2', BAIRRO = 'SE', "
        "COD_MUNICIPIO = 3550308, NOME_CIDADE = 'SAO PAULO', NFE = 1");
    GravarLancamentos();
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  }
  void TearDown() override {
    janela.reset();
    SenhasSessaoNFe() = {};
    dmDados.reset();
    DefinirFuncaoEspera(esperaAnterior);
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  // The posting procedures replaced by ones that note each call, so the
  // tests count postings whatever the real ones do.
  void GravarLancamentos() const {
    Script("create table TESTE_LANCAMENTOS (PROC varchar(20), IDNFE integer, ENTRADA varchar(1), TIPO varchar(1))");
    Procedimentos(false);
  }
  // The three procedures noting their calls, or failing every one of them.
  void Procedimentos(bool falhar) const {
    const auto corpo = [falhar](const std::string& nota) {
      return falhar ? std::string("declare variable x integer; begin x = 1 / 0; end^")
                    : "begin insert into TESTE_LANCAMENTOS values (" + nota + "); end^";
    };
    Script(
        "set term ^;\n"
        "create or alter procedure PC_NF_ESTOQUE (IDNFE integer, DATA date, HORA time, ENTRADA varchar(1), "
        "TIPO varchar(1)) as " +
        corpo("'ESTOQUE', :IDNFE, :ENTRADA, :TIPO") +
        "\ncreate or alter procedure PC_NF_GERARVENDA (COD varchar(20), ID integer, MODELO varchar(2), "
        "DOC varchar(20)) as " +
        corpo("'VENDA', :ID, null, null") +
        "\ncreate or alter procedure PC_NF_GERARITENS (VENDA varchar(20), CX varchar(5), ID integer, "
        "DATA date, HORA time) as " +
        corpo("'ITENS', :ID, null, null") + "\nset term ;^");
  }
  void Script(const std::string& texto) const {
    db::TDatabase base;
    db::TTransaction tr;
    banco.Conectar(base, tr);
    db::ExecuteScript(base, texto);
    base.Close();
  }
  // The postings of the authorisation (a sale of note 7) and of its cancellation.
  int Lancamentos() const {
    return std::stoi(banco.Ler("select count(*) from TESTE_LANCAMENTOS where PROC = 'VENDA' and IDNFE = 7"));
  }
  int Estornos() const {
    return std::stoi(
        banco.Ler("select count(*) from TESTE_LANCAMENTOS where PROC = 'ESTOQUE' and IDNFE = 7 and ENTRADA = 'S' and "
                  "TIPO = 'C'"));
  }

  // The note file of the test key (issued in production), and a generated
  // note row naming it.
  std::string ArquivoNota() const { return pasta.File(std::string(kChave) + "-nfe.xml"); }
  void Nota(const std::string& colunas = "", const std::string& valores = "") {
    std::string xml = NotaTeste(1);
    xml.replace(xml.find(kChaveTeste), 44, kChave);
    xml.replace(xml.find("<tpAmb>2</tpAmb>"), 16, "<tpAmb>1</tpAmb>");
    std::ofstream(ArquivoNota(), std::ios::binary) << xml;
    banco.Executar("delete from TBNFE where ID = 7");
    banco.Executar(
        "insert into TBNFE (ID, NUMERO, SERIE, DATAEMISSAO, MODELO, TIPOMOV, NATUREZA, NOME_CLIENTE, CHAVE, "
        "XMLPATH, GEROU_NFE" +
        colunas + ") values (7, 123, 1, '2026-12-12', '55', 1, 'VENDA', 'CLIENTE', '" + kChave + "', '" +
        ArquivoNota() + "', 'SIM'" + valores + ")");
  }
  void Abrir() {
    janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    ConfigurarParaSefazFalsa(janela->ZetaNFe1, sefaz, pasta);
    // Production, as the company row says: postings are made.
    janela->ZetaNFe1.Configuracoes().WebServices().Ambiente = taProducao;
    // A log in use, so each report's leading blank line shows.
    janela->memoLog->appendPlainText("Log anterior");
    caixas->Chamadas.clear();
  }
  std::string Coluna(const std::string& coluna) const {
    return banco.Ler("select coalesce(cast(" + coluna + " as varchar(60)), '<null>') from TBNFE where ID = 7");
  }
  // The log's last lines (fewer when it holds fewer); a date and time as the
  // platform writes it reads "<data>", since the fake stamps its own clock.
  Linhas Log(std::size_t quantas) const {
    static const std::regex data(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    Linhas l;
    for (const QString& linha : janela->memoLog->toPlainText().split('\n'))
      l.push_back(std::regex_replace(linha.toStdString(), data, "<data>"));
    return Linhas(l.end() - static_cast<long>(std::min(quantas, l.size())), l.end());
  }
  // A box that tells the operator to settle the note by the situation query
  // and gives the engine's own text only after "Detalhe:", at its end.
  static void EmPortuguesAntesDoDetalhe(const std::string& texto, const std::string& estrangeiro) {
    const std::size_t consulta = texto.find("Realize uma consulta \"Carregando o XML\" para concluir.");
    const std::size_t detalhe = texto.find("\nDetalhe: ");
    EXPECT_LT(consulta, detalhe) << texto;
    EXPECT_NE(detalhe, std::string::npos) << texto;
    EXPECT_GT(texto.find(estrangeiro), detalhe) << texto;
  }
  // The boxes shown, as "kind: first line".
  Linhas Caixas() {
    Linhas l;
    for (const TChamadaDialogo& c : caixas->Chamadas) {
      switch (c.Tipo) {
        case TTipoDialogo::ConsultaTexto:
          l.push_back("consulta: " + c.Texto.Rotulo);
          break;
        case TTipoDialogo::Excecao:
          l.push_back("erro: " + c.Mensagem.Linha1);
          break;
        case TTipoDialogo::Atencao:
          l.push_back("atencao: " + c.Mensagem.Linha1);
          break;
        default:
          l.push_back("info: " + c.Mensagem.Linha1);
      }
    }
    return l;
  }
  std::vector<RequisicaoFalsa> Pedidos(const std::string& raiz) const {
    std::vector<RequisicaoFalsa> r;
    for (RequisicaoFalsa& p : sefaz.Requisicoes())
      if (p.corpo.find("<" + raiz) != std::string::npos) r.push_back(std::move(p));
    return r;
  }
};

// --- checks before anything is sent ------------------------------------------

TEST_F(ConsultasNFe, EachCommandRefusesANoteItCannotWorkOnBeforeSending) {
  using Botao = QPushButton* TfrmGerenciarNFE::*;
  struct Caso {
    std::vector<Botao> botoes;
    const char* colunas;
    const char* caixa;
  };
  // The two commands that load the note's file make the same checks.
  const std::vector<Botao> comXML = {&TfrmGerenciarNFE::btnConsultar, &TfrmGerenciarNFE::btnCancNF};
  const Caso casos[] = {
      {comXML, "XMLPATH = null", "info: XML desta NFe não foi informado"},
      {comXML, "XMLPATH = ''", "info: O XML desta NFe não foi encontrado"},
      {comXML, "XMLPATH = '/nao/existe-nfe.xml'", "info: O XML desta NFe não foi encontrado"},
      {{&TfrmGerenciarNFE::btnConsultarChave},
       "CHAVE = null, PROTOCOLO = '135000000000009'",
       "info: A Chave desta NFe não foi encontrada"},
      {{&TfrmGerenciarNFE::btnConsultarChave}, "PROTOCOLO = null", "info: Realize uma consulta \"CARREGANDO O XML\""},
      {{&TfrmGerenciarNFE::btnConsultarChave}, "PROTOCOLO = ' '", "info: Realize uma consulta \"CARREGANDO O XML\""},
      {{&TfrmGerenciarNFE::btnConsultarChave},
       "CHAVE = '123', PROTOCOLO = '135000000000009'",
       "erro: Chave \"123\" inválida."},
      {{&TfrmGerenciarNFE::btnCancelarChave},
       "TRANSMITIDA = null",
       "info: Esta NFe ainda não foi transmitida ao fisco!"},
      {{&TfrmGerenciarNFE::btnCancelarChave},
       "TRANSMITIDA = 'NAO'",
       "info: Esta NFe ainda não foi transmitida ao fisco!"},
      {{&TfrmGerenciarNFE::btnCancelarChave},
       "TRANSMITIDA = 'SIM', PROTOCOLO = null",
       "info: A Chave desta NFe não foi encontrada"},
      {{&TfrmGerenciarNFE::btnCancelarChave},
       "TRANSMITIDA = 'SIM', CHAVE = null, PROTOCOLO = '135000000000009'",
       "info: A Chave desta NFe não foi encontrada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.colunas);
    Nota();
    banco.Executar(std::string("update TBNFE set ") + c.colunas + " where ID = 7");
    Abrir();
    for (const Botao botao : c.botoes) {
      caixas->Chamadas.clear();
      (janela.get()->*botao)->click();
      EXPECT_EQ(Caixas(), Linhas{c.caixa});
    }
  }
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

// --- status ----------------------------------------------------------------

TEST_F(ConsultasNFe, StatusWritesItsReportAndTheMeanTimeSetsTheNextWait) {
  sefaz.Cenario(kStatus, {"tMed=3"});
  Abrir();
  janela->btnStatusServ->click();
  ASSERT_EQ(Pedidos("consStatServ").size(), 1u) << sefaz.Requisicoes().size();
  EXPECT_EQ(Log(7), (Linhas{"", "Status   : 107 - Servico em Operacao", "Ambiente : 1", "Versão : SEFAZ-TESTE_1.0",
                            "UF       : 35", "Data/hora: <data>", "Obs      : "}));
  EXPECT_EQ(janela->pgRespostas->currentWidget(), janela->memoLog);
  EXPECT_EQ(janela->ZetaNFe1.Configuracoes().WebServices().AguardarConsultaRet, 3000);
  EXPECT_TRUE(Caixas().empty());
}

// A PKCS#12 file with no password in the session (a new session, say): the
// first command that needs the certificate asks for it once, masked; without
// one the command stops, saying the password is missing, not wrong.
TEST_F(ConsultasNFe, TheCertificatePasswordIsAskedOnceWhenTheSessionHasNone) {
  Abrir();
  janela->ZetaNFe1.Configuracoes().Certificados().SetSenha("");
  caixas->Responder(2);
  janela->btnStatusServ->click();
  EXPECT_EQ(Caixas(),
            (Linhas{"consulta: Senha do certificado empresa.pfx", "info: Senha do certificado não informada"}));
  EXPECT_TRUE(Pedidos("consStatServ").empty());

  caixas->Chamadas.clear();
  caixas->Responder(1, kSenhaCertificadosTeste);
  janela->btnStatusServ->click();
  ASSERT_EQ(Caixas(), Linhas{"consulta: Senha do certificado empresa.pfx"});
  EXPECT_TRUE(caixas->Chamadas[0].Texto.Senha);
  EXPECT_EQ(Pedidos("consStatServ").size(), 1u);
  EXPECT_EQ(Log(6)[0], "Status   : 107 - Servico em Operacao");
  EXPECT_EQ(SenhasSessaoNFe().Certificado, kSenhaCertificadosTeste);

  caixas->Chamadas.clear();
  janela->btnStatusServ->click();
  EXPECT_TRUE(Caixas().empty());
  EXPECT_EQ(Pedidos("consStatServ").size(), 2u);
}

// A password the certificate refuses, typed at the prompt or kept from the
// settings, is forgotten with a word: the next command asks for it again
// instead of failing the same way for the rest of the session.
TEST_F(ConsultasNFe, ARefusedCertificatePasswordIsForgottenAndAskedAgain) {
  Abrir();
  TCertificadosConf& certificado = janela->ZetaNFe1.Configuracoes().Certificados();
  certificado.SetSenha("");
  caixas->Responder(1, "errada");
  janela->btnStatusServ->click();
  EXPECT_EQ(Caixas(), (Linhas{"consulta: Senha do certificado empresa.pfx", "info: Senha do certificado errada"}));
  EXPECT_TRUE(Pedidos("consStatServ").empty());
  EXPECT_EQ(certificado.Senha(), "");

  caixas->Chamadas.clear();
  caixas->Responder(1, kSenhaCertificadosTeste);
  janela->btnStatusServ->click();
  EXPECT_EQ(Caixas(), Linhas{"consulta: Senha do certificado empresa.pfx"});
  EXPECT_EQ(Pedidos("consStatServ").size(), 1u);

  caixas->Chamadas.clear();
  SenhasSessaoNFe().Certificado = "errada";
  janela->edtSenha->setText("errada");
  certificado.SetSenha("errada");
  janela->btnStatusServ->click();
  EXPECT_EQ(Caixas(), Linhas{"info: Senha do certificado errada"});
  EXPECT_EQ(SenhasSessaoNFe().Certificado, "");
  EXPECT_TRUE(janela->edtSenha->text().isEmpty());
  EXPECT_EQ(Pedidos("consStatServ").size(), 1u);

  caixas->Chamadas.clear();
  caixas->Responder(1, kSenhaCertificadosTeste);
  janela->btnStatusServ->click();
  EXPECT_EQ(Caixas(), Linhas{"consulta: Senha do certificado empresa.pfx"});
  EXPECT_EQ(Pedidos("consStatServ").size(), 2u);
}

// --- situation query with the note's file ----------------------------------

TEST_F(ConsultasNFe, QueryOf100StoresTheAuthorisationOnceAndPostsItOnce) {
  Nota(", TRANSMITIDA, IMPRIMIU_DANFE", ", 'NAO', 'SIM'");
  Abrir();
  janela->btnConsultar->click();
  EXPECT_TRUE(Caixas().empty()) << Caixas()[0];
  EXPECT_EQ(Coluna("PROTOCOLO"), kProtocoloFalso);
  EXPECT_EQ(Coluna("TRANSMITIDA"), "SIM");
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "NAO");
  EXPECT_EQ(Coluna("RECIBO"), "<null>");  // a query brings no receipt
  EXPECT_EQ(Lancamentos(), 1);
  EXPECT_EQ(Log(7),
            (Linhas{"", "Status   : 100 - Autorizado o uso da NF-e", "Ambiente : 1", "Versão   : SEFAZ-TESTE_1.0",
                    "Data/hora: <data>", "Recibo   : ", std::string("protocolo: ") + kProtocoloFalso}));

  // Settled once: a second answer of 100 changes and posts nothing.
  banco.Executar("update TBNFE set IMPRIMIU_DANFE = 'SIM' where ID = 7");
  janela->SpeedButton1->click();
  janela->btnConsultar->click();
  EXPECT_EQ(Pedidos("consSitNFe").size(), 2u);
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "SIM");
  EXPECT_EQ(Lancamentos(), 1);
}

// The receipt of the window's last send belongs to that send's note: a query
// that authorises this one leaves its receipt as it was.
TEST_F(ConsultasNFe, QueryOf100KeepsTheNotesOwnReceipt) {
  Nota(", TRANSMITIDA, RECIBO", ", 'NAO', '351000000000777'");
  Abrir();
  janela->ZetaNFe1.Servicos().ServicoRetRecepcao().NumeroRecibo = "351000000000999";
  janela->btnConsultar->click();
  EXPECT_EQ(Coluna("PROTOCOLO"), kProtocoloFalso);
  EXPECT_EQ(Coluna("RECIBO"), "351000000000777");
}

TEST_F(ConsultasNFe, QueryOf217ClearsTheFailureMarkOnlyOfANoteWithoutProtocol) {
  struct Caso {
    const char* protocolo;
    const char* imprimiu;
  };
  for (const Caso& c : {Caso{"null", "NAO"}, Caso{"''", "NAO"}, Caso{"'135000000000009'", "SIM"}}) {
    SCOPED_TRACE(c.protocolo);
    sefaz.Cenario(kConsulta, {"cStat=217"});
    Nota(", PROTOCOLO, IMPRIMIU_DANFE", std::string(", ") + c.protocolo + ", 'SIM'");
    Abrir();
    janela->btnConsultar->click();
    EXPECT_EQ(Caixas(), Linhas{"atencao: 217 - Rejeicao: NF-e nao consta na base de dados da SEFAZ"});
    // The reply's own receipt time, not an empty date.
    const std::string log = janela->memoLog->toPlainText().toStdString();
    EXPECT_EQ(log.find("1899"), std::string::npos) << log;
    EXPECT_EQ(Log(7)[4], "Data/hora: <data>");
    EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), c.imprimiu);
    EXPECT_EQ(Coluna("TRANSMITIDA"), "<null>");
    EXPECT_EQ(Lancamentos(), 0);
  }
}

// The authorisation and its posting are stored together: when the posting
// fails, the failure is shown and the next query settles the note.
TEST_F(ConsultasNFe, AFailedPostingIsShownAndTheNextQuerySettlesTheNote) {
  Nota(", TRANSMITIDA, IMPRIMIU_DANFE", ", 'NAO', 'NAO'");
  Procedimentos(true);
  Abrir();
  janela->btnConsultar->click();
  const Linhas vistas = Caixas();
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_EQ(vistas[0].rfind("erro: NFe autorizada, mas a autorização não foi gravada: O banco de dados não", 0), 0u)
      << vistas[0];
  EmPortuguesAntesDoDetalhe(vistas[0], "arithmetic exception");
  EXPECT_EQ(Coluna("PROTOCOLO"), "<null>");
  EXPECT_EQ(Coluna("TRANSMITIDA"), "NAO");
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "SIM");  // "Falha no envio": send and generation wait for a query

  // Another session (a procedure once run stays as it was in the one that ran it).
  janela.reset();
  Procedimentos(false);
  dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
  Abrir();
  janela->btnConsultar->click();
  EXPECT_TRUE(Caixas().empty()) << Caixas()[0];
  EXPECT_EQ(Coluna("PROTOCOLO"), kProtocoloFalso);
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "NAO");
  EXPECT_EQ(Lancamentos(), 1);
}

// A note cancelled at the authority but not here gives its stock back once;
// one never stored as authorised was never posted.
TEST_F(ConsultasNFe, QueryOf101MarksTheNoteCancelledAndGivesAuthorisedStockBackOnce) {
  struct Caso {
    const char* transmitida;
    int estornos;
  };
  for (const Caso& c : {Caso{"'SIM'", 1}, Caso{"null", 0}}) {
    SCOPED_TRACE(c.transmitida);
    sefaz.Cenario(kConsulta, {"cStat=101"});
    Nota(", PROTOCOLO, TRANSMITIDA", std::string(", '135000000000009', ") + c.transmitida);
    banco.Executar("delete from TESTE_LANCAMENTOS");
    Abrir();
    janela->btnConsultar->click();
    janela->btnConsultar->click();
    EXPECT_TRUE(Caixas().empty()) << Caixas()[0];
    EXPECT_EQ(Coluna("CANCELADA"), "SIM");
    EXPECT_EQ(Coluna("PROTOCOLO_CAN"), "<null>");
    EXPECT_EQ(Estornos(), c.estornos);
    EXPECT_EQ(Lancamentos(), 0);
  }
}

TEST_F(ConsultasNFe, AQueryThatFailsIsShownAndStoresNothing) {
  sefaz.Cenario(kConsulta, {"tipo=500"});
  Nota(", IMPRIMIU_DANFE", ", 'SIM'");
  Abrir();
  janela->btnConsultar->click();
  const Linhas caixasVistas = Caixas();
  ASSERT_EQ(caixasVistas.size(), 1u);
  EXPECT_EQ(caixasVistas[0].rfind("erro: ", 0), 0u) << caixasVistas[0];
  EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "SIM");
  EXPECT_EQ(Coluna("PROTOCOLO"), "<null>");
}

// A query or status that cannot reach the authority names why in its box:
// the server's certificate not trusted, the company's certificate not opened.
TEST_F(ConsultasNFe, AFailureToReachTheAuthorityShowsItsCause) {
  struct Caso {
    const char* nome;
    std::function<void(TConfiguracoesNFe&)> estragar;
    const char* causa;
  } const casos[] = {
      {"servidor sem CA", [](TConfiguracoesNFe& c) { c.WebServices().SetArquivoCA(""); },
       "Certificado raiz não é confiável"},
      // Found by the window before the command, which then sends nothing.
      {"senha do certificado", [](TConfiguracoesNFe& c) { c.Certificados().SetSenha("errada"); },
       "Senha do certificado errada"},
  };
  for (const Caso& c : casos) {
    for (QPushButton* TfrmGerenciarNFE::*botao : {&TfrmGerenciarNFE::btnStatusServ, &TfrmGerenciarNFE::btnConsultar}) {
      SCOPED_TRACE(c.nome);
      banco.Executar("delete from TBNFE");
      Nota(", IMPRIMIU_DANFE", ", 'SIM'");
      Abrir();
      c.estragar(janela->ZetaNFe1.Configuracoes());
      (janela.get()->*botao)->click();
      const Linhas vistas = Caixas();
      ASSERT_EQ(vistas.size(), 1u);
      const QString texto = QString::fromStdString(caixas->Chamadas[0].Mensagem.Linha1);
      EXPECT_TRUE(texto.contains(QString::fromUtf8(c.causa), Qt::CaseInsensitive)) << vistas[0];
      EXPECT_EQ(Coluna("IMPRIMIU_DANFE"), "SIM");
      EXPECT_EQ(Coluna("PROTOCOLO"), "<null>");
    }
  }
  EXPECT_TRUE(Pedidos("consStatServ").empty());
  EXPECT_TRUE(Pedidos("consSitNFe").empty());
}

// A command whose exchange with the authority fails says why in Portuguese and
// what to do first; the component's text, naming the command's own address,
// comes only after "Detalhe:".
TEST_F(ConsultasNFe, ACommandThatTheAuthorityDoesNotServeGivesTheCauseThenTheDetail) {
  struct Comando {
    const char* nome;
    QPushButton* TfrmGerenciarNFE::*botao;
    const char* caminho;
    Linhas respostas;  // the boxes that ask before sending
  };
  const Comando comandos[] = {
      {"status", &TfrmGerenciarNFE::btnStatusServ, kStatus, {}},
      {"consulta", &TfrmGerenciarNFE::btnConsultar, kConsulta, {}},
      {"consulta pela chave", &TfrmGerenciarNFE::btnConsultarChave, kConsulta, {}},
      {"cancelamento pela chave", &TfrmGerenciarNFE::btnCancelarChave, kEvento, {kJustificativa}},
      {"inutilização", &TfrmGerenciarNFE::btnInutilizar, kInutilizacao,
       {"", "26", "55", "1", "10", "20", "Numeracao pulada por falha do sistema"}},
  };
  const struct Falha {
    const char* cenario;
    const char* causa;
  } falhas[] = {
      {"tipo=derrubar", "Não foi possível comunicar com o serviço da Sefaz"},
      {"tipo=500", "O serviço da Sefaz respondeu com erro"},
  };
  for (const Falha& f : falhas) {
    for (const Comando& c : comandos) {
      SCOPED_TRACE(std::string(c.nome) + " " + f.cenario);
      sefaz.Cenario(c.caminho, {f.cenario});
      Nota(", PROTOCOLO, TRANSMITIDA, IMPRIMIU_DANFE", ", '135000000000009', 'SIM', 'SIM'");
      Abrir();
      for (const std::string& r : c.respostas) caixas->Responder(1, r);
      (janela.get()->*c.botao)->click();
      ASSERT_FALSE(caixas->Chamadas.empty());
      ASSERT_EQ(caixas->Chamadas.back().Tipo, TTipoDialogo::Excecao) << Caixas().back();
      const std::string& texto = caixas->Chamadas.back().Mensagem.Linha1;
      const std::size_t detalhe = texto.find("\nDetalhe: ");
      ASSERT_NE(detalhe, std::string::npos) << texto;
      EXPECT_TRUE(texto.starts_with(f.causa)) << texto;
      EXPECT_LT(texto.find("de novo em alguns minutos"), detalhe) << texto;
      EXPECT_GT(texto.find("Erro Interno: "), detalhe) << texto;
      EXPECT_GT(texto.find(c.caminho), detalhe) << texto;
    }
  }
}

// --- query by key ----------------------------------------------------------

TEST_F(ConsultasNFe, QueryByKeyAsksForTheRowsKeyAndOnlyReports) {
  Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'NAO'");
  Abrir();
  janela->btnConsultarChave->click();
  EXPECT_TRUE(Caixas().empty());
  const auto pedidos = Pedidos("consSitNFe");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(TextoXPath(pedidos[0].corpo, "//*[local-name()=\"chNFe\"]"), kChave);
  // Lines 2 to 6 of the report only.
  EXPECT_EQ(Log(6), (Linhas{"Log anterior", "Status   : 100 - Autorizado o uso da NF-e", "Ambiente : 1",
                            "Versão   : SEFAZ-TESTE_1.0", "Data/hora: <data>", "Recibo   : "}));
  EXPECT_EQ(Coluna("TRANSMITIDA"), "NAO");
  EXPECT_EQ(Coluna("PROTOCOLO"), "135000000000009");
}

// --- cancellation ------------------------------------------------------------

TEST_F(ConsultasNFe, CancellationWithTheFileRecordsARegisteredEventAndReversesTheStock) {
  Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
  Abrir();
  caixas->Responder(1, kJustificativa);
  janela->btnCancNF->click();
  EXPECT_EQ(Caixas(), Linhas{"consulta: Justificativa"});
  EXPECT_EQ(caixas->Chamadas[0].Texto.Legenda, "Cancelamento da NF-e");
  EXPECT_EQ(caixas->Chamadas[0].Texto.Padrao, "");

  const auto eventos = Pedidos("envEvento");
  ASSERT_EQ(eventos.size(), 1u);
  const std::string& corpo = eventos[0].corpo;
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"chNFe\"]"), kChave);
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"CNPJ\"]"), "11222333000181");
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"tpEvento\"]"), "110111");
  // The file holds no protocol: the component asked the authority for it.
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"nProt\"]"), kProtocoloFalso);
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"xJust\"]"), kJustificativa);

  EXPECT_EQ(Coluna("CANCELADA"), "SIM");
  EXPECT_EQ(Coluna("PROTOCOLO_CAN"), kProtocoloEventoFalso);
  EXPECT_EQ(Estornos(), 1);
  EXPECT_EQ(Log(5), (Linhas{"", "Status   : 128 - Lote de Evento Processado", "Ambiente : 1",
                            std::string("Protocolo: ") + kProtocoloEventoFalso,
                            "Mensagem : Evento registrado e vinculado a NF-e"}));
}

TEST_F(ConsultasNFe, ACancellationNotRegisteredStoresNothingAndShowsWhy) {
  struct Caso {
    const char* cenario;
    Linhas caixas;
    Linhas log;
  };
  const Caso casos[] = {
      // The batch was processed but the event rejected: the report says so.
      {"cStatEvento=573",
       {"consulta: Justificativa"},
       {"Status   : 128 - Lote de Evento Processado", "Ambiente : 1",
        "Protocolo: ", "Mensagem : Rejeicao: Duplicidade de Evento"}},
      // The batch itself was refused: the report and the error.
      {"cStat=215",
       {"consulta: Justificativa", "erro: Rejeicao: codigo 215 do teste"},
       {"", "Status   : 215 - Rejeicao: codigo 215 do teste", "Ambiente : 1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cenario);
    sefaz.Cenario(kEvento, {c.cenario});
    Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
    Abrir();
    caixas->Responder(1, kJustificativa);
    janela->btnCancNF->click();
    EXPECT_EQ(Caixas(), c.caixas);
    EXPECT_EQ(Log(c.log.size()), c.log);
    EXPECT_EQ(Coluna("CANCELADA"), "<null>");
    EXPECT_EQ(Coluna("PROTOCOLO_CAN"), "<null>");
    EXPECT_EQ(Estornos(), 0);
  }
}

// A registered cancellation whose reverse posting fails is shown, and
// neither the mark nor the protocol is kept without it.
TEST_F(ConsultasNFe, ACancellationThatCannotBeStoredIsShownAndKeepsNothing) {
  Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
  Procedimentos(true);
  Abrir();
  caixas->Responder(1, kJustificativa);
  janela->btnCancelarChave->click();
  const Linhas vistas = Caixas();
  ASSERT_EQ(vistas.size(), 2u);
  EXPECT_EQ(vistas[1].rfind("erro: NFe cancelada na Sefaz, mas o cancelamento não foi gravado: O banco de dados", 0),
            0u)
      << vistas[1];
  EmPortuguesAntesDoDetalhe(vistas[1], "arithmetic exception");
  EXPECT_EQ(Coluna("CANCELADA"), "<null>");
  EXPECT_EQ(Coluna("PROTOCOLO_CAN"), "<null>");
  EXPECT_EQ(Log(1)[0], "Mensagem : Evento registrado e vinculado a NF-e");
}

TEST_F(ConsultasNFe, ACancelledJustificationSendsNothing) {
  Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
  Abrir();
  caixas->Responder(2);
  janela->btnCancNF->click();
  EXPECT_EQ(janela->ZetaNFe1.ListaNotas().Count(), 1);  // the note stays loaded
  caixas->Responder(2);
  janela->btnCancelarChave->click();
  EXPECT_EQ(Caixas(), (Linhas{"consulta: Justificativa", "consulta: Justificativa"}));
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

TEST_F(ConsultasNFe, CancellationByKeySendsTheRowsKeyAndProtocolAndRecordsTheResult) {
  Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
  Abrir();
  caixas->Responder(1, kJustificativa);
  janela->btnCancelarChave->click();
  EXPECT_EQ(Caixas(), Linhas{"consulta: Justificativa"});
  EXPECT_TRUE(Pedidos("consSitNFe").empty());
  const auto eventos = Pedidos("envEvento");
  ASSERT_EQ(eventos.size(), 1u);
  const std::string& corpo = eventos[0].corpo;
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"chNFe\"]"), kChave);
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"CNPJ\"]"), "11222333000181");  // from the key
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"nProt\"]"), "135000000000009");
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"xJust\"]"), kJustificativa);
  EXPECT_EQ(Coluna("CANCELADA"), "SIM");
  EXPECT_EQ(Coluna("PROTOCOLO_CAN"), kProtocoloEventoFalso);
  EXPECT_EQ(Estornos(), 1);
  EXPECT_EQ(Log(1)[0], "Mensagem : Evento registrado e vinculado a NF-e");
}

// A cancellation is dated with the zone the notes are: one the layout has no
// place for, the workstation's or the settings', stops either road before the
// justification is asked. Nothing is signed or sent, the box names the zone
// and where it comes from; at a zone of the layout the cancellation goes.
TEST_F(ConsultasNFe, AZoneOutsideTheLayoutStopsTheCancellationNamingIt) {
  using Botao = QPushButton* TfrmGerenciarNFE::*;
  const std::string leiaute = " fora do leiaute da NF-e, que aceita só horas inteiras de -11:00 a +11:00 e +12:00";
  const struct {
    int minutos;
    const char* manual;  // the settings' own zone; null: the workstation's
    std::string caixa;
  } casos[] = {
      {330, nullptr,
       "Fuso horário +05:30 deste computador" + leiaute +
           "|Acerte o fuso horário deste computador pelo do estado da empresa e peça o cancelamento de novo."},
      {780, nullptr,
       "Fuso horário +13:00 deste computador" + leiaute +
           "|Acerte o fuso horário deste computador pelo do estado da empresa e peça o cancelamento de novo."},
      {-180, "+14:00",
       "Fuso horário +14:00 da configuração da NF-e" + leiaute +
           "|Corrija o fuso horário na configuração da NF-e e peça o cancelamento de novo."},
      {-180, "-03:30",
       "Fuso horário -03:30 da configuração da NF-e" + leiaute +
           "|Corrija o fuso horário na configuração da NF-e e peça o cancelamento de novo."},
  };
  for (const Botao botao : {&TfrmGerenciarNFE::btnCancNF, &TfrmGerenciarNFE::btnCancelarChave})
    for (const auto& c : casos) {
      SCOPED_TRACE(c.caixa);
      Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
      Abrir();
      Clock::SetUtcOffsetMinutes(c.minutos);
      TTimeZoneConf& fuso = janela->ZetaNFe1.Configuracoes().WebServices().TimeZoneConf();
      if (c.manual != nullptr) {
        fuso.SetModoDeteccao(tzManual);
        fuso.SetTimeZoneStr(c.manual);
      }
      caixas->Responder(1, kJustificativa);  // would be the justification
      (janela.get()->*botao)->click();
      ASSERT_EQ(caixas->Chamadas.size(), 1u);
      const TPedidoMensagem& m = caixas->Chamadas[0].Mensagem;
      EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::Informacao);
      EXPECT_EQ(m.Linha1 + "|" + m.Linha2, c.caixa);
      EXPECT_TRUE(sefaz.Requisicoes().empty());
      EXPECT_EQ(Coluna("CANCELADA"), "<null>");
      EXPECT_EQ(Estornos(), 0);
      caixas->Respostas.clear();
    }

  Clock::SetUtcOffsetMinutes(-180);
  Nota(", PROTOCOLO, TRANSMITIDA", ", '135000000000009', 'SIM'");
  Abrir();
  caixas->Responder(1, kJustificativa);
  janela->btnCancelarChave->click();
  EXPECT_EQ(Caixas(), Linhas{"consulta: Justificativa"});
  const auto eventos = Pedidos("envEvento");
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_TRUE(TextoXPath(eventos[0].corpo, "//*[local-name()=\"dhEvento\"]").ends_with("-03:00"));
  EXPECT_EQ(Coluna("CANCELADA"), "SIM");
}

// --- voiding -------------------------------------------------------------------

class InutilizacaoNFe : public ConsultasNFe {
 protected:
  // Answers the warning, then the six boxes.
  void Responder(const Linhas& respostas) {
    caixas->Responder(1);
    for (const std::string& r : respostas) caixas->Responder(1, r);
  }
  static Linhas Perguntas(int quantas) {
    Linhas l{"info: Atenção"};
    for (const char* p : {"Ano", "Modelo", "Serie", "Número Inicial", "Número Final", "Justificativa"})
      if (quantas-- > 0) l.push_back(std::string("consulta: ") + p);
    return l;
  }
  static constexpr const char* kMotivo = "Numeracao pulada por falha do sistema";
};

TEST_F(InutilizacaoNFe, TheTypedRangeReachesTheAuthorityAndTheResultIsShown) {
  Abrir();
  Responder({"26", "55", " 1", "10", "20", kMotivo});
  janela->btnInutilizar->click();
  Linhas esperadas = Perguntas(6);
  esperadas.push_back("info: 102 - Inutilizacao de numero homologado");
  EXPECT_EQ(Caixas(), esperadas);
  EXPECT_EQ(caixas->Chamadas.back().Mensagem.Linha2, "Protocolo: 135000000000003");
  EXPECT_EQ(caixas->Chamadas[1].Texto.Legenda, "Inutilização de numeração");

  const auto pedidos = Pedidos("inutNFe");
  ASSERT_EQ(pedidos.size(), 1u);
  const std::string& corpo = pedidos[0].corpo;
  const std::pair<const char*, const char*> campos[] = {{"ano", "26"},     {"CNPJ", TBancoTeste::kCnpj},
                                                        {"mod", "55"},     {"serie", "1"},
                                                        {"nNFIni", "10"},  {"nNFFin", "20"},
                                                        {"xJust", kMotivo}};
  for (const auto& [campo, valor] : campos)
    EXPECT_EQ(TextoXPath(corpo, std::string("//*[local-name()=\"") + campo + "\"]"), valor) << campo;
  EXPECT_EQ(Log(1)[0], "Protocolo: 135000000000003");
  EXPECT_NE(janela->MemoResp->toPlainText().indexOf("retInutNFe"), -1);
  EXPECT_NE(janela->memoRespWS->toPlainText().indexOf("Envelope"), -1);
  // The processed voiding is kept as a file.
  const std::string arquivo = janela->ZetaNFe1.Servicos().ServicoInutilizacao().ArquivoProcInut;
  EXPECT_NE(ReadFile(arquivo).find("<ProcInutNFe"), std::string::npos) << arquivo;
}

// A number that is not one: the cause in Portuguese, then the conversion's own text, in Portuguese too, as the detail.
TEST_F(InutilizacaoNFe, ABadNumberOrACancelledBoxSendsNothing) {
  struct Caso {
    Linhas respostas;
    std::string detalhe;
  };
  const Caso casos[] = {
      {{"26", "55", "1", "10", "2O", kMotivo}, "\"2O\" não é um número inteiro"},
      {{"26", "55", "1", "10", "", kMotivo}, "\"\" não é um número inteiro"},
  };
  Abrir();
  for (const Caso& c : casos) {
    caixas->Chamadas.clear();
    Responder(c.respostas);
    janela->btnInutilizar->click();
    Linhas vistas = Caixas();
    ASSERT_EQ(vistas.size(), 8u);
    const std::string erro = vistas.back();
    vistas.pop_back();
    EXPECT_EQ(vistas, Perguntas(6));
    EXPECT_TRUE(erro.starts_with("erro: Um valor está em falta ou não é válido")) << erro;
    EXPECT_TRUE(erro.ends_with("\nDetalhe: " + c.detalhe)) << erro;
  }
  // "Ano" cancelled: nothing more is asked.
  caixas->Chamadas.clear();
  caixas->Responder(1);
  caixas->Responder(2);
  janela->btnInutilizar->click();
  EXPECT_EQ(Caixas(), Perguntas(1));
  EXPECT_TRUE(sefaz.Requisicoes().empty());
}

TEST_F(InutilizacaoNFe, ARefusalIsShownWithTheAuthoritysAnswer) {
  sefaz.Cenario(kInutilizacao, {"cStat=241"});
  Abrir();
  Responder({"26", "55", "1", "10", "20", kMotivo});
  janela->btnInutilizar->click();
  Linhas esperadas = Perguntas(6);
  esperadas.push_back("erro: Rejeicao: codigo 241 do teste");
  EXPECT_EQ(Caixas(), esperadas);
  EXPECT_EQ(Log(4), (Linhas{"", "Status   : 241 - Rejeicao: codigo 241 do teste", "Ambiente : 1",
                            "Protocolo: 135000000000003"}));
}

}  // namespace
