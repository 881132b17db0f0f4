/*
 * Tests the NF-e management window's correction-letter command and the letter report end to end,
 * against a test database, a fake authority service and scripted dialog boxes. The CartaCorrecao
 * fixture freezes the clock, fills in the company row, builds the global data module and writes an
 * XML file for the note to point at. Each test inserts note 1 with Nota, may add letter rows with
 * Carta, and reads results back through Coluna, Cartas, Linhas and Log. EnvioCarta adds the fake
 * service and a no-op wait, and opens the window pointed at that service. The report tests export
 * the letter to PDF, then check its text, page count, barcode and logo.
 */
#include <Clock.h>
#include <DateTime.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QFileDialog>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Aplicacao.h"
#include "ArquivosTeste.h"
#include "BancoTeste.h"
#include "ComponenteSefazTeste.h"
#include "DialogosRoteiro.h"
#include "PdfTeste.h"
#include "QtTestApp.h"
#include "untDados.h"
#include "untGerenciarNFE.h"
#include "pcnAuxiliarFusoHorario.h"
#include "untRelCCe.h"

namespace {

namespace fs = std::filesystem;
using TColunas = std::map<std::string, std::string>;

// State 35, March 2026, the test company's CNPJ, model 55, series 1, number
// 12; its check digit worked out by hand (modulo 11 with weights 2 to 9).
constexpr const char* kChave = "35260311222333000181550010000000121123456782";
// The event service of São Paulo, where the window's component is pointed.
constexpr const char* kEventoSP = "/ws/nferecepcaoevento4.asmx";

// The text of the document's first element of that name, whatever its namespace.
std::string Elemento(const std::string& xml, const std::string& nome) {
  // Matches on local-name() so the element is found whether the XML uses a prefix, a default
  // namespace or none.
  return TextoXPath(xml, "//*[local-name()=\"" + nome + "\"]");
}

// Runs of white space as one blank: the PDF's text lines wrap and align.
std::string Compacto(const std::string& texto) {
  std::string saida;
  for (const char c : texto) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\f';
    if (!branco)
      saida += c;
    else if (!saida.empty() && saida.back() != ' ')
      saida += ' ';
  }
  return saida;
}

// Drops every space, CR, LF and form feed, so text the PDF splits apart can be matched as one
// string. Example: "01/03/2026 1 / 3" becomes "01/03/20261/3".
std::string SemEspacos(const std::string& texto) {
  std::string saida;
  for (const char c : texto)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\f') saida += c;
  return saida;
}

// Runs the test in another folder and goes back at the end.
class PastaAtual {
 public:
  // Records the current folder before switching to the new one. If the switch throws, the object
  // is never built, and the folder was never changed.
  explicit PastaAtual(const fs::path& pasta) : anterior_(fs::current_path()) { fs::current_path(pasta); }
  ~PastaAtual() { fs::current_path(anterior_); }
  // Copying is deleted so that only one object restores the folder.
  PastaAtual(const PastaAtual&) = delete;
  PastaAtual& operator=(const PastaAtual&) = delete;

 private:
  fs::path anterior_;
};

// Base fixture for every test here. Members are destroyed in reverse order, so the temporary
// folder outlives the window that writes into it.
class CartaCorrecao : public ::testing::Test {
 protected:
  TBancoTeste banco;
  // Records each dialog call in Chamadas and answers the queued Respostas. The cancel test queues
  // 2 where the others queue 1.
  TRoteiroDialogos caixas;
  TempDir pasta{"fiscora-cce"};
  // Held by pointer so tests can close the window and open a new one for each case. TearDown
  // destroys it before the data module it uses.
  std::unique_ptr<TfrmGerenciarNFE> janela;

  void SetUp() override {
    // Every date the tests expect comes from this instant. It gives the batch id 2603051407 (yy mm
    // dd hh mm), the DATA_CCE 05/03/2026, and the log time 14:07:31.
    Clock::SetNow(EncodeDateTime(2026, 3, 5, 14, 7, 31, 0));
    // The report test looks for these exact values in the PDF.
    banco.Executar(
        "update TB_SPEDF_EMPRESA set FANTASIA = 'MERCEARIA ACAO', IE = '110042490114', FONE = '1133334444', "
        "CEP = '01001000', ENDERECO = 'PRACA DA SE', NUMERO = '100', COMPLEMENTO = 'LOJA 2', BAIRRO = 'SE', "
        "COD_MUNICIPIO = 3550308, NOME_CIDADE = 'SAO PAULO', NFE = 0");
    // The global data module that the window and the report read from. TearDown resets it after
    // the window.
    dmDados = std::make_unique<TdmDados>(ConfigDoPrograma());
    // Nota's XMLPATH points at this file, so the window finds the note's XML. The "file gone" case
    // points elsewhere instead.
    std::ofstream(pasta.File("nota-nfe.xml")) << "<nfeProc/>";
  }
  void TearDown() override {
    janela.reset();
    dmDados.reset();
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  // An authorised note of 1 March 2026 with one letter count; `colunas` replace columns.
  void Nota(const TColunas& colunas = {}) {
    // String values carry their own SQL quotes and numbers do not, so overrides must follow the
    // same form. Examples are "'SIM'", "1310100", or "null" for an SQL NULL.
    TColunas c = {{"ID", "1"},
                  {"NUMERO", "12"},
                  {"SERIE", "1"},
                  {"MODELO", "'55'"},
                  {"DATAEMISSAO", "'2026-03-01'"},
                  {"NOME_CLIENTE", "'JOSE DA SILVA'"},
                  {"CPFCNPJ", "'12345678909'"},
                  {"ENDERECO", "'RUA DAS FLORES'"},
                  {"BAIRRO", "'ALDEOTA'"},
                  {"CEP", "'60125000'"},
                  {"CIDADE_IBGE", "2304400"},
                  {"NOME_CIDADE", "'FORTALEZA'"},
                  {"UF_SIGLA", "'CE'"},
                  {"IERG", "'ISENTO'"},
                  {"CHAVE", std::string("'") + kChave + "'"},
                  {"GEROU_NFE", "'SIM'"},
                  {"TRANSMITIDA", "'SIM'"},
                  {"CANCELADA", "'NAO'"},
                  {"XMLPATH", "'" + pasta.File("nota-nfe.xml") + "'"},
                  {"CCE", "0"}};
    // An override replaces a default column or adds a new one.
    for (const auto& [nome, valor] : colunas) c[nome] = valor;
    banco.Inserir("TBNFE", c);
  }
  // Every letter row belongs to note 1. The date is written as yyyy-mm-dd, and a test can move the
  // row afterwards.
  void Carta(int seq, const std::string& data, const std::string& protocolo, const std::string& texto) {
    banco.Executar("insert into TBNFE_CCE (NFE, SEQ, DATA_REG, PROTOCOLO, TEXTO) values (1, " + std::to_string(seq) +
                   ", '" + data + "', '" + protocolo + "', '" + texto + "')");
  }
  // Reads one column of note 1 as text, in the database's own format. For example, the tests
  // expect DATA_CCE as dd/mm/yyyy.
  std::string Coluna(const std::string& coluna) const {
    return banco.Ler("select " + coluna + " from TBNFE where ID = 1");
  }
  // Counts the letter rows of every note, not just note 1.
  std::string Cartas() const { return banco.Ler("select count(*) from TBNFE_CCE"); }
  // Joins a box's second line with "|" only when it has one, which is why expected messages are
  // written as "first|second".
  std::vector<std::string> Linhas(TTipoDialogo tipo) {
    std::vector<std::string> l;
    for (const TChamadaDialogo& c : caixas->Chamadas)
      if (c.Tipo == tipo) l.push_back(c.Mensagem.Linha1 + (c.Mensagem.Linha2.empty() ? "" : "|" + c.Mensagem.Linha2));
    return l;
  }
  std::string Log() const { return janela->memoLog->toPlainText().toStdString(); }

  // "Imprimir CC-e" with its preview saving the PDF as `pdf`: the preview's
  // caption, and whether it was still open after the save.
  struct TPreviaSalva {
    std::string legenda;
    bool abertaDepois = false;
  };
  // Queues a handler for the preview before clicking print. Inside it, a second handler is queued
  // for the file dialog before the save action fires, so that dialog is answered with `pdf`.
  // Visibility is read right after the save. The preview is then rejected so the click returns.
  // Without a SalvarPDF action, only the caption is recorded.
  TPreviaSalva SalvarPdfNaPrevia(const std::string& pdf) {
    TPreviaSalva previa;
    AoAbrirCaixa([&](QWidget* caixa) {
      previa.legenda = caixa->windowTitle().toStdString();
      if (auto* salvar = caixa->findChild<QAction*>("SalvarPDF")) {
        AoAbrirCaixa([&](QWidget* arquivo) {
          auto* dialogo = qobject_cast<QFileDialog*>(arquivo);
          // A failed ASSERT leaves only this handler, not the test.
          ASSERT_NE(dialogo, nullptr);
          dialogo->selectFile(QString::fromStdString(pdf));
          static_cast<QDialog*>(dialogo)->accept();
        });
        salvar->trigger();
        previa.abertaDepois = caixa->isVisible();
      }
      qobject_cast<QDialog*>(caixa)->reject();
    });
    // Button3 is the window's "Imprimir CC-e" command.
    janela->Button3->click();
    return previa;
  }
};

// ------------------------------------------------------------------- sending

class EnvioCarta : public CartaCorrecao {
 protected:
  // Keeps every request across the cases of a test. That is why counting tests subtract what was
  // sent before.
  SefazFalsa sefaz;
  TFuncaoEspera esperaAnterior;

  void SetUp() override {
    CartaCorrecao::SetUp();
    // Swaps the program's wait for one that returns at once, keeping the previous function so
    // TearDown can restore it.
    esperaAnterior = DefinirFuncaoEspera([](std::uint32_t) {});
  }
  void TearDown() override {
    DefinirFuncaoEspera(esperaAnterior);
    CartaCorrecao::TearDown();
  }
  TfrmGerenciarNFE& Abrir() {
    janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
    // The component must be pointed at the fake service before any click sends an event.
    ConfigurarParaSefazFalsa(janela->ZetaNFe1, sefaz, pasta);
    return *janela;
  }
  // Keeps only the event batches, leaving out other requests to the service.
  std::vector<RequisicaoFalsa> Eventos() const {
    std::vector<RequisicaoFalsa> e;
    for (RequisicaoFalsa& r : sefaz.Requisicoes())
      if (r.corpo.find("envEvento") != std::string::npos) e.push_back(std::move(r));
    return e;
  }
};

TEST_F(EnvioCarta, RegisteredLetterIsCountedRecordedAndLogged) {
  Nota();
  TfrmGerenciarNFE& j = Abrir();
  // Print stays disabled while the note's letter count is 0.
  EXPECT_FALSE(j.Button3->isEnabled());
  // Pre-existing log text, to show that the result is appended after a blank line instead of
  // replacing it.
  j.memoLog->setPlainText("anterior");
  caixas->Responder(1, "corrigir o endereço: rua das flores, 10");
  j.btnCartadeCorrecao->click();
  // The streamed message is only evaluated when the assertion fails, that is, when there is at
  // least one error box.
  ASSERT_TRUE(Linhas(TTipoDialogo::Excecao).empty()) << Linhas(TTipoDialogo::Excecao)[0];

  // The only box is the text input; success shows nothing.
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  const TPedidoTexto& pedido = caixas->Chamadas[0].Texto;
  EXPECT_EQ(pedido.Titulo, "Carta de correção");
  EXPECT_EQ(pedido.Rotulo, "Informe a correção desejada");
  EXPECT_EQ(pedido.Padrao, "");
  EXPECT_EQ(pedido.Legenda, "Valdrin - Pesquisa");

  const std::vector<RequisicaoFalsa> eventos = Eventos();
  ASSERT_EQ(eventos.size(), 1u);
  const std::string& corpo = eventos[0].corpo;
  // The batch id is the frozen instant as yymmddhhmm: 26 03 05 14 07.
  EXPECT_EQ(Elemento(corpo, "idLote"), "2603051407");
  EXPECT_EQ(Elemento(corpo, "chNFe"), kChave);
  // Takes the CNPJ that is a direct child of infEvento, so another CNPJ elsewhere in the body
  // cannot match.
  EXPECT_EQ(TextoXPath(corpo, "//*[local-name()=\"infEvento\"]/*[local-name()=\"CNPJ\"]"), "11222333000181");
  EXPECT_EQ(Elemento(corpo, "tpEvento"), "110110");
  EXPECT_EQ(Elemento(corpo, "nSeqEvento"), "1");
  // Typed in lower case, sent in upper case (without accents, as the component sends text).
  EXPECT_EQ(Elemento(corpo, "xCorrecao"), "CORRIGIR O ENDERECO: RUA DAS FLORES, 10");

  EXPECT_EQ(Coluna("CCE"), "1");
  EXPECT_EQ(Coluna("DATA_CCE"), "05/03/2026");
  // The file the component saved the processed event to.
  const std::string arquivo = Coluna("XML_CCE");
  EXPECT_TRUE(fs::exists(arquivo)) << arquivo;
  // The name is the event type, then the key, then the sequence in two digits ("01" for 1), then
  // the suffix.
  EXPECT_EQ(fs::path(arquivo).filename().string(), std::string("110110") + kChave + "01-procEventoNFe.xml");
  const std::string proc = ReadFile(arquivo);
  EXPECT_EQ(TextoXPath(proc, "//*[local-name()=\"retEvento\"]//*[local-name()=\"cStat\"]"), "135");

  EXPECT_EQ(Cartas(), "1");
  EXPECT_EQ(banco.Ler("select NFE from TBNFE_CCE"), "1");
  EXPECT_EQ(banco.Ler("select SEQ from TBNFE_CCE"), "1");
  EXPECT_EQ(banco.Ler("select PROTOCOLO from TBNFE_CCE"), "135240000000001");
  // Stored as sent: the row and the report never say what the authority did not register.
  EXPECT_EQ(banco.Ler("select TEXTO from TBNFE_CCE"), "CORRIGIR O ENDERECO: RUA DAS FLORES, 10");
  // The registration date as the authority wrote it (yyyy-mm-dd...).
  const std::string registro = Elemento(proc, "dhRegEvento");
  // Rewrites the authority's ISO date as dd/mm/yyyy. For a value starting "2026-03-05",
  // substr(8,2)="05", substr(5,2)="03" and substr(0,4)="2026" give "05/03/2026".
  EXPECT_EQ(banco.Ler("select DATA_REG from TBNFE_CCE"),
            registro.substr(8, 2) + "/" + registro.substr(5, 2) + "/" + registro.substr(0, 4));

  // The batch's result is appended after a blank line. The note field is left empty.
  EXPECT_EQ(Log(),
            "anterior\n\nStatus   : 128 - Lote de Evento Processado\nAmbiente : 2\nVersão   : SEFAZ-TESTE_1.0\n"
            "Protocolo: 135240000000001\nData/hora: 05/03/2026 14:07:31\nObs      : ");
  // Print becomes enabled once the note has a letter.
  EXPECT_TRUE(j.Button3->isEnabled());
}

// A letter is dated with the zone the notes are: one the layout has no place
// for, the workstation's or the settings', stops it before the correction is
// typed. Nothing is signed, sent or stored, the box names the zone; at a zone
// of the layout the letter goes.
TEST_F(EnvioCarta, AZoneOutsideTheLayoutStopsTheLetterNamingIt) {
  Nota();
  TfrmGerenciarNFE& j = Abrir();
  // Suffix shared by the three expected messages.
  const std::string leiaute = " fora do leiaute da NF-e, que aceita só horas inteiras de -11:00 a +11:00 e +12:00";
  const struct {
    int minutos;
    const char* manual;  // the settings' own zone; null: the workstation's
    std::string caixa;
  } casos[] = {
      {-570, nullptr,
       "Fuso horário -09:30 deste computador" + leiaute +
           "|Acerte o fuso horário deste computador pelo do estado da empresa e envie a carta de correção de novo."},
      {-720, nullptr,
       "Fuso horário -12:00 deste computador" + leiaute +
           "|Acerte o fuso horário deste computador pelo do estado da empresa e envie a carta de correção de novo."},
      {-180, "+05:45",
       "Fuso horário +05:45 da configuração da NF-e" + leiaute +
           "|Corrija o fuso horário na configuração da NF-e e envie a carta de correção de novo."},
  };
  TTimeZoneConf& fuso = j.ZetaNFe1.Configuracoes().WebServices().TimeZoneConf();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caixa);
    // -570 minutes shows as -09:30 and -720 as -12:00, both outside the accepted hours. The third
    // case keeps the system at -180 but switches to manual +05:45, so the settings' zone is the
    // one named.
    Clock::SetUtcOffsetMinutes(c.minutos);
    fuso.SetModoDeteccao(c.manual != nullptr ? tzManual : tzSistema);
    if (c.manual != nullptr) fuso.SetTimeZoneStr(c.manual);
    // Clears the previous case's calls so Linhas sees only this case's box.
    caixas->Chamadas.clear();
    caixas->Responder(1, "corrigir o endereço: rua das flores, 10");  // would be the correction
    j.btnCartadeCorrecao->click();
    EXPECT_EQ(Linhas(TTipoDialogo::Informacao), std::vector<std::string>{c.caixa});
    // The one box is the information box; the input box was never shown.
    EXPECT_EQ(caixas->Chamadas.size(), 1u);  // the correction was not asked
    EXPECT_TRUE(Eventos().empty());
    EXPECT_EQ(Coluna("CCE"), "0");
    EXPECT_EQ(Cartas(), "0");
    // The queued correction was not consumed, so it is dropped before the next case.
    caixas->Respostas.clear();
  }

  // Back to the system zone at -180 minutes, which is a whole hour the layout accepts.
  fuso.SetModoDeteccao(tzSistema);
  Clock::SetUtcOffsetMinutes(-180);
  caixas->Chamadas.clear();
  caixas->Responder(1, "corrigir o endereço: rua das flores, 10");
  j.btnCartadeCorrecao->click();
  ASSERT_EQ(Eventos().size(), 1u);
  // The event's time carries the workstation's offset, -180 minutes written as -03:00.
  EXPECT_TRUE(Elemento(Eventos()[0].corpo, "dhEvento").ends_with("-03:00"));
  EXPECT_EQ(Coluna("CCE"), "1");
  EXPECT_EQ(Cartas(), "1");
}

TEST_F(EnvioCarta, ThirdLetterTakesSequenceThree) {
  // A note that already has two letters.
  Nota({{"CCE", "2"}});
  TfrmGerenciarNFE& j = Abrir();
  caixas->Responder(1, "TERCEIRA CORRECAO DA NOTA");
  j.btnCartadeCorrecao->click();
  ASSERT_EQ(Eventos().size(), 1u);
  // The sequence is the stored count plus one, so 2 gives 3. The file name then ends in "03".
  EXPECT_EQ(Elemento(Eventos()[0].corpo, "nSeqEvento"), "3");
  EXPECT_EQ(Coluna("CCE"), "3");
  EXPECT_EQ(banco.Ler("select SEQ from TBNFE_CCE"), "3");
  EXPECT_EQ(fs::path(Coluna("XML_CCE")).filename().string(), std::string("110110") + kChave + "03-procEventoNFe.xml");
}

// The column holds what the layout allows: 1,000 characters, some of two bytes.
TEST_F(EnvioCarta, LongestLetterIsStoredWhole) {
  Nota();
  std::string texto;
  std::string enviado;
  // 199 times "AÇÃO " is 995 characters, and "FINAL" brings it to 1000. Ç and Ã take two bytes
  // each in UTF-8, so the text is 1398 bytes. char_length checks characters, not bytes.
  for (int i = 0; i < 199; ++i) {
    texto += "AÇÃO ";
    enviado += "ACAO ";
  }
  texto += "FINAL";
  enviado += "FINAL";
  TfrmGerenciarNFE& j = Abrir();
  // Without accents when the component keeps them: each one then goes as it was typed.
  j.ZetaNFe1.Configuracoes().Geral().RetirarAcentos = false;
  caixas->Responder(1, texto);
  j.btnCartadeCorrecao->click();
  EXPECT_TRUE(Linhas(TTipoDialogo::Excecao).empty());
  EXPECT_EQ(banco.Ler("select char_length(TEXTO) from TBNFE_CCE"), "1000");
  EXPECT_EQ(banco.Ler("select TEXTO from TBNFE_CCE"), texto);
  EXPECT_EQ(Elemento(Eventos().back().corpo, "xCorrecao"), texto);

  // With the component's default the row holds the text as it went.
  banco.Executar("delete from TBNFE_CCE");
  caixas->Responder(1, texto);
  // Set after the answer is queued; it only has to be in place before the click.
  j.ZetaNFe1.Configuracoes().Geral().RetirarAcentos = true;
  j.btnCartadeCorrecao->click();
  EXPECT_EQ(Elemento(Eventos().back().corpo, "xCorrecao"), enviado);
  EXPECT_EQ(banco.Ler("select TEXTO from TBNFE_CCE"), enviado);
}

// A rejected letter is shown and not recorded; a duplicate (the authority
// already holds this sequence) still moves the count so the next letter can go.
TEST_F(EnvioCarta, RejectedLetterIsShownAndNotRecordedADuplicateMovesTheCount) {
  const struct {
    const char* status;
    const char* motivo;
    const char* cce;
  } casos[] = {{"573", "573 - Rejeicao: Duplicidade de Evento", "2"}, {"594", "594 - ", "1"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.status);
    // Closes the previous case's window before its note is deleted.
    janela.reset();
    banco.Executar("delete from TBNFE");
    caixas->Chamadas.clear();
    // Set before the window is opened, for this service path, so each case's letter gets this
    // event status.
    sefaz.Cenario(kEventoSP, {std::string("cStatEvento=") + c.status});
    Nota({{"CCE", "1"}});
    TfrmGerenciarNFE& j = Abrir();
    caixas->Responder(1, "CORRECAO DO ENDERECO");
    j.btnCartadeCorrecao->click();
    const std::vector<std::string> caixasVistas = Linhas(TTipoDialogo::Informacao);
    ASSERT_EQ(caixasVistas.size(), 1u);
    // rfind(x, 0) == 0 is a starts-with test.
    EXPECT_EQ(caixasVistas[0].rfind(std::string("A carta de correção não foi registrada|") + c.motivo, 0), 0u);
    EXPECT_EQ(Coluna("CCE"), c.cce);
    // XML_CCE stays NULL; coalesce turns that into "-" so the comparison works.
    EXPECT_EQ(banco.Ler("select coalesce(XML_CCE, '-') from TBNFE where ID = 1"), "-");
    EXPECT_EQ(Cartas(), "0");
    // The batch itself was processed, so its status is still logged even though the event was not
    // registered.
    EXPECT_NE(Log().find("Status   : 128 - Lote de Evento Processado"), std::string::npos);
  }
}

// A batch the authority did not process, a detail its schema refuses.
TEST_F(EnvioCarta, SendingErrorsEndTheCommandWithNothingStored) {
  struct Caso {
    const char* nome;
    const char* cenario;  // the batch's status, or none
    const char* texto;
    std::size_t enviados;
    const char* causa;  // how the box starts, when it matters here
  };
  // The refused batch and the dropped connection each send one request. The short text is refused
  // before anything is sent.
  const Caso casos[] = {
      {"batch refused", "cStat=215", "CORRECAO DO ENDERECO", 1, nullptr},
      {"text below 15 characters", nullptr, "CURTA", 0, nullptr},
      {"authority out of reach", "tipo=derrubar", "CORRECAO DO ENDERECO", 1,
       "Não foi possível comunicar com o serviço da Sefaz"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    janela.reset();
    caixas->Chamadas.clear();
    banco.Executar("delete from TBNFE");
    Nota();
    if (c.cenario != nullptr) sefaz.Cenario(kEventoSP, {c.cenario});
    TfrmGerenciarNFE& j = Abrir();
    // The fake service keeps requests from the earlier cases, so only the difference is compared.
    const std::size_t antes = Eventos().size();
    caixas->Responder(1, c.texto);
    j.btnCartadeCorrecao->click();
    EXPECT_EQ(Eventos().size() - antes, c.enviados);
    const std::vector<std::string> erros = Linhas(TTipoDialogo::Excecao);
    ASSERT_EQ(erros.size(), 1u);
    if (c.causa != nullptr) {
      EXPECT_TRUE(erros[0].starts_with(c.causa)) << erros[0];
      // Checks that the internal error part of the message comes after its detail part.
      EXPECT_GT(erros[0].find("Erro Interno: "), erros[0].find("\nDetalhe: ")) << erros[0];
    }
    EXPECT_EQ(Coluna("CCE"), "0");
    EXPECT_EQ(Cartas(), "0");
    // Nothing is appended to the log when the command ends in error.
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(j.Button3->isEnabled());
  }
}

// The layout's 15 characters at least: the schema's refusal reaches the
// operator in Portuguese, through the event's own message, before anything is sent.
TEST_F(EnvioCarta, ShortLetterIsRefusedInPortugueseBeforeSending) {
  Nota();
  TfrmGerenciarNFE& j = Abrir();
  caixas->Responder(1, "CURTA");
  j.btnCartadeCorrecao->click();
  EXPECT_TRUE(Eventos().empty());
  const std::vector<std::string> erros = Linhas(TTipoDialogo::Excecao);
  ASSERT_EQ(erros.size(), 1u);
  EXPECT_NE(erros[0].find("Falha na validação dos dados do Evento: 1831 - Elemento xCorrecao: o texto tem 5 "
                          "caracteres; o mínimo é 15."),
            std::string::npos)
      << erros[0];
  // Checks that the untranslated schema wording does not appear in the message.
  EXPECT_EQ(erros[0].find("Element '"), std::string::npos) << erros[0];
}

// A letter registered but whose row cannot be stored leaves the counter where
// the rows are: the next letter's number never skips one.
TEST_F(EnvioCarta, CounterAndRowAreStoredTogetherOrNotAtAll) {
  Nota();
  // Every letter has a sequence of at least 1, so this check makes every insert into the letter
  // table fail.
  banco.Executar("alter table TBNFE_CCE add constraint TESTE_SEM_CARTA check (SEQ < 0)");
  TfrmGerenciarNFE& j = Abrir();
  caixas->Responder(1, "CORRECAO DO ENDERECO DA NOTA");
  j.btnCartadeCorrecao->click();
  ASSERT_EQ(Linhas(TTipoDialogo::Excecao).size(), 1u);
  EXPECT_EQ(Linhas(TTipoDialogo::Excecao)[0].rfind("Carta de correção registrada na Sefaz, mas não gravada: ", 0), 0u);
  // The count stays 0 both in the table and in the window's open query, so the counter update did
  // not survive the failed row.
  EXPECT_EQ(Coluna("CCE"), "0");
  EXPECT_EQ(Cartas(), "0");
  EXPECT_EQ(j.qrNFe.FieldByName("CCE").AsInteger(), 0);
}

TEST_F(EnvioCarta, NoteThatCannotBeCorrectedShowsWhyAndSendsNothing) {
  struct Caso {
    const char* nome;
    TColunas colunas;
    TTipoDialogo tipo;
    const char* mensagem;
  };
  // A path in the temporary folder where no file is ever written.
  const std::string sem = pasta.File("nao-existe.xml");
  const Caso casos[] = {
      {"cancelled",
       {{"CANCELADA", "'SIM'"}},
       TTipoDialogo::Atencao,
       "Esta NFe foi cancelada e não pode ser corrigida por carta!"},
      {"cancelled, never sent",
       {{"CANCELADA", "'SIM'"}, {"TRANSMITIDA", "null"}},
       TTipoDialogo::Atencao,
       "Esta NFe foi cancelada e não pode ser corrigida por carta!"},
      {"not sent",
       {{"TRANSMITIDA", "'NAO'"}},
       TTipoDialogo::Informacao,
       "Esta NFe ainda não foi transmitida ao fisco!"},
      {"never sent",
       {{"TRANSMITIDA", "null"}},
       TTipoDialogo::Informacao,
       "Esta NFe ainda não foi transmitida ao fisco!"},
      {"no file named",
       {{"XMLPATH", "null"}},
       TTipoDialogo::Informacao,
       "XML desta NFe não foi informado|Certifique-se que o mesmo já foi gerado!"},
      {"file gone",
       {{"XMLPATH", "'" + sem + "'"}},
       TTipoDialogo::Informacao,
       "O XML desta NFe não foi encontrado|Verifique o repositório dos XML"},
      {"no count", {{"CCE", "null"}}, TTipoDialogo::Excecao, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    janela.reset();
    caixas->Chamadas.clear();
    banco.Executar("delete from TBNFE");
    Nota(c.colunas);
    TfrmGerenciarNFE& j = Abrir();
    caixas->Responder(1, "NAO DEVE SER PEDIDA");
    j.btnCartadeCorrecao->click();
    // The single call is the refusal box; the correction was never asked for.
    ASSERT_EQ(caixas->Chamadas.size(), 1u);  // no input box
    EXPECT_EQ(caixas->Chamadas[0].Tipo, c.tipo);
    if (c.mensagem != nullptr) {
      EXPECT_EQ(Linhas(c.tipo)[0], c.mensagem);
    }
    // The unused answer is dropped so it cannot reach the next case.
    caixas->Respostas.clear();
    EXPECT_TRUE(Eventos().empty());
    EXPECT_EQ(Cartas(), "0");
  }
}

TEST_F(EnvioCarta, CancelledInputSendsNothingAndSaysNothing) {
  Nota();
  TfrmGerenciarNFE& j = Abrir();
  // Answering with 2 makes the input box return as cancelled, even though text was typed.
  caixas->Responder(2, "DIGITADO E CANCELADO");
  j.btnCartadeCorrecao->click();
  ASSERT_EQ(caixas->Chamadas.size(), 1u);
  EXPECT_EQ(caixas->Chamadas[0].Tipo, TTipoDialogo::EntradaTexto);
  EXPECT_TRUE(Eventos().empty());
  EXPECT_EQ(Coluna("CCE"), "0");
}

// ------------------------------------------------------------------ the report

TEST_F(CartaCorrecao, ReportShowsTheNoteItsLettersAndTheFixedParagraphs) {
  Nota({{"CCE", "2"}});
  Carta(1, "2026-03-02", "135260000000101", "PRIMEIRA CORRECAO DO ENDERECO");
  Carta(2, "2026-03-04", "135260000000202", "SEGUNDA CORRECAO: O BAIRRO E ALDEOTA");
  const std::string pdf = pasta.File("cce.pdf");
  {
    // The report looks for the logo relative to the current folder. This folder has none, which
    // gives the information box checked below. The block ends so the folder is restored before the
    // checks.
    PastaAtual aqui(pasta.Path());  // no logo there
    TfrmRelCCe rel(*dmDados);
    rel.ExportarPDF(1, pdf);
  }
  EXPECT_EQ(Linhas(TTipoDialogo::Informacao),
            std::vector<std::string>{"Não foi possível localizar o logotipo da empresa"});
  EXPECT_EQ(CampoPdfinfo(pdf, "Title"), "Carta de Correção Eletrônica");
  // White space is collapsed so phrases wrapped across lines in the PDF still match.
  const std::string texto = Compacto(TextoPdf(pdf));
  for (const char* esperado : {"MERCEARIA ACAO",
                               TBancoTeste::kEmpresa,
                               "PRACA DA SE",
                               "SAO PAULO",
                               "1133334444",
                               TBancoTeste::kCnpj,
                               "110042490114",
                               "Carta de Correção Eletrônica - CC-e",
                               "Chave de acesso da NF-e",
                               kChave,
                               "00000012",
                               "01/03/2026",
                               "DESTINATÁRIO",
                               "JOSE DA SILVA",
                               "12345678909",
                               "RUA DAS FLORES",
                               "ALDEOTA",
                               "60125000",
                               "2304400- FORTALEZA",
                               "ISENTO",
                               "EVENTOS / CORREÇÕES",
                               "TEXTO DE CORREÇÃO",
                               "0001",
                               "02/03/2026",
                               "135260000000101",
                               "PRIMEIRA CORRECAO DO ENDERECO",
                               "0002",
                               "04/03/2026",
                               "135260000000202",
                               "SEGUNDA CORRECAO: O BAIRRO E ALDEOTA",
                               "CONDIÇÕES DE USO",
                               "De acordo com as determinações legais",
                               "A Carta de Correção é disciplinada",
                               "não possue",
                               "Portais das SEFAZ"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado;
  const int paginas = PaginasPdf(pdf);
  ASSERT_GE(paginas, 1);
  // The sheet count after the emission date: "1 / <last>".
  EXPECT_NE(SemEspacos(TextoPdf(pdf, 1, 1)).find("01/03/20261/" + std::to_string(paginas)), std::string::npos);
  // Renders page 1 at 300 dpi and reads its barcodes, expecting a Code 128 that carries the access
  // key.
  const std::string png = PaginaPng(pdf, 1, 300, pasta.File("pagina"));
  EXPECT_NE(CodigosNaImagem(png).find(std::string("CODE-128:") + kChave), std::string::npos);
}

// The note holds the CEP as a number: the letter prints its eight digits.
TEST_F(CartaCorrecao, CepIsPrintedWithItsEightDigits) {
  // A seven-digit number, which must print left-padded to eight digits.
  Nota({{"CEP", "1310100"}});
  const std::string pdf = pasta.File("cce-cep.pdf");
  {
    PastaAtual aqui(pasta.Path());
    TfrmRelCCe rel(*dmDados);
    rel.ExportarPDF(1, pdf);
  }
  const std::string texto = Compacto(TextoPdf(pdf));
  EXPECT_NE(texto.find("01310100"), std::string::npos) << texto;
}

TEST_F(CartaCorrecao, NoteWithoutLettersPrintsTheHeadersOnly) {
  Nota();
  // A second note with only a few columns, to own the letter moved below.
  banco.Executar("insert into TBNFE (ID, NUMERO, MODELO, CHAVE) values (2, 13, '55', 'X')");
  Carta(1, "2026-03-02", "135260000000101", "CARTA DE OUTRA NOTA");
  // The letter now belongs to note 2, so note 1's report must not show it.
  banco.Executar("update TBNFE_CCE set NFE = 2");
  const std::string pdf = pasta.File("vazio.pdf");
  TfrmRelCCe rel(*dmDados);
  rel.ExportarPDF(1, pdf);
  EXPECT_EQ(PaginasPdf(pdf), 1);
  const std::string texto = TextoPdf(pdf);
  for (const char* esperado :
       {"Carta de Correção Eletrônica - CC-e", "JOSE DA SILVA", "TEXTO DE CORREÇÃO", "CONDIÇÕES DE USO"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado;
  EXPECT_EQ(texto.find("CARTA DE OUTRA NOTA"), std::string::npos);
  EXPECT_EQ(texto.find("135260000000101"), std::string::npos);
  // The export leaves the report's note query closed.
  EXPECT_FALSE(rel.qrNFE.Active());
}

TEST_F(CartaCorrecao, LogoComesFromTheBinFolderBmpFirst) {
  Nota();
  struct Caso {
    bool bmp;
    QColor cor;  // of the file that should be taken
  };
  for (const Caso& c : {Caso{true, Qt::red}, Caso{false, Qt::blue}}) {
    SCOPED_TRACE(c.bmp ? "bmp" : "jpg");
    TempDir aqui("fiscora-logo");
    fs::create_directory(aqui.Path() / "bin");
    const auto gravar = [&](const char* nome, const QColor& cor) {
      QImage figura(64, 64, QImage::Format_RGB32);
      figura.fill(cor);
      ASSERT_TRUE(figura.save(QString::fromStdString((aqui.Path() / "bin" / nome).string())));
    };
    // In the bmp case the jpg is green, so a red logo proves the bmp was taken first. In the jpg
    // case the jpg is blue.
    gravar("logo.jpg", c.bmp ? QColor(Qt::green) : c.cor);
    if (c.bmp) gravar("logo.bmp", c.cor);
    // Declared after the temporary folder, so it is destroyed first and the old folder is restored
    // before the temporary one goes.
    PastaAtual dentro(aqui.Path());
    TfrmRelCCe rel(*dmDados);
    caixas->Chamadas.clear();
    // Opens the queries and calls Preparar directly instead of exporting, so the page's drawing
    // operations can be checked.
    rel.qrNFE.ParamByName("NFE").SetAsInteger(1);
    for (db::TQuery* q : {&rel.qrNFE, &rel.qrCCE, &rel.qrEmpresa}) q->Open();
    const relatorio::TDocumento documento = rel.Preparar();
    // No box, meaning the logo was found.
    EXPECT_TRUE(caixas->Chamadas.empty());
    // The logo is the page's only picture; a jpg keeps its colour only roughly.
    const relatorio::TOpImagem* logo = nullptr;
    // Keeps the last image operation on page 1.
    for (const relatorio::TOperacao& op : documento.Paginas.at(0).Operacoes)
      if (const auto* imagem = std::get_if<relatorio::TOpImagem>(&op)) logo = imagem;
    ASSERT_NE(logo, nullptr);
    const QColor visto = logo->Imagem->pixelColor(32, 32);
    // The summed channel difference under 40 allows for jpg compression while still telling red,
    // green and blue apart.
    EXPECT_LT(std::abs(visto.red() - c.cor.red()) + std::abs(visto.green() - c.cor.green()) +
                  std::abs(visto.blue() - c.cor.blue()),
              40)
        << visto.name().toStdString();
  }
}

// The window's command previews the current note's letters; the preview saves them as PDF.
TEST_F(CartaCorrecao, PrintCommandPreviewsTheCurrentNoteAndTheViewSavesAPdf) {
  Nota({{"CCE", "1"}});
  Carta(1, "2026-03-02", "135260000000101", "CORRECAO VISTA NA PREVIA");
  // This window is not pointed at the fake service; printing sends nothing.
  janela = std::make_unique<TfrmGerenciarNFE>(TModoGerenciarNFE::Gerenciar, nullptr, TContaEmailNFe{});
  // Print is enabled because the note's count is 1.
  ASSERT_TRUE(janela->Button3->isEnabled());
  const std::string pdf = pasta.File("previa.pdf");
  const TPreviaSalva previa = SalvarPdfNaPrevia(pdf);
  EXPECT_EQ(previa.legenda, "Carta de Correção Eletrônica");
  EXPECT_NE(TextoPdf(pdf).find("CORRECAO VISTA NA PREVIA"), std::string::npos);
  EXPECT_TRUE(Linhas(TTipoDialogo::Excecao).empty());
  // The window's report closes its note query once the preview ends.
  EXPECT_FALSE(janela->frmRelCCe->qrNFE.Active());
}

}  // namespace
