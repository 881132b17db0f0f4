/*
 * Supplier registration over TBFORN: one query lists every supplier by name, its update object
 * writes the listed columns by COD, and the data source binds the page's edits to the current row.
 * FormShow opens the database and the query, and FormClose closes both. New, change, save, cancel
 * and delete move the query between browsing and editing, and each one lifts or sets the CNPJ lock
 * that a change applies. A save or deletion whose commit went unconfirmed is remembered and
 * settled by a lookup before the next save, new or change. City, UF and CEP defaults for a new
 * supplier come from environment variables.
 */
#include "untCadFornecedores.h"

#include <Clock.h>
#include <DateTime.h>
#include <Exception.h>
#include <Utf8.h>

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cstdlib>

#include "BotaoRapido.h"
#include "CausasBanco.h"
#include "ControleEdicao.h"
#include "DbError.h"
#include "Dialogos.h"
#include "DocumentosCadastro.h"
#include "InscricaoDigitada.h"
#include "Protecao.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPesForn.h"

namespace {

// Every column the window writes.
constexpr const char* kColunasFornecedores[] = {
    "COD",   "NOME",   "ENDERECO", "COMPLEMENTO", "BAIRRO",  "UF",          "CIDADE",     "CEP",   "FONE",    "CEL",
    "IE",    "CNPJ",   "CADASTRO", "REFERENCIA",  "OBS",     "LIMITE",      "FANTASIA",   "BANCO", "AGENCIA", "CONTA",
    "ATIVO", "PESSOA", "ULTMOV",   "EMAIL",       "CONTATO", "FONECONTATO", "IBGECIDADE", "IBGEUF"};

constexpr const char* kFornecedorJaGravado = "o fornecedor já estava gravado";
constexpr const char* kDicaCidade = "Pesquisar municipio: F11 ou click no botão ao lado";

// An unset variable and a variable set to nothing both give `padrao`.
std::string Ambiente(const char* nome, const std::string& padrao) {
  const char* v = std::getenv(nome);
  return v != nullptr && *v != '\0' ? std::string(v) : padrao;
}

}  // namespace

// Starts from TPadraoFornecedor's own defaults, and each one is replaced only by a non-empty
// environment variable.
TPadraoFornecedor LerPadraoFornecedor() {
  TPadraoFornecedor p;
  p.Cidade = Ambiente("FISCORA_FORN_CIDADE", p.Cidade);
  p.UF = Ambiente("FISCORA_FORN_UF", p.UF);
  p.CEP = Ambiente("FISCORA_FORN_CEP", p.CEP);
  return p;
}

// The order matters: the query, its update object and the pending-save record are set up before
// the data source, and MontarPagina must run before AdicionarBotoes, DefinirTeclas and
// DefinirCamposMunicipio, because edCIDADE, edUF and SpeedButton1 only exist after it.
TfrmCadFornecedores::TfrmCadFornecedores(QWidget* parent, TPadraoFornecedor padrao)
    : TfrmCadastro("frmCadFornecedores", QStringLiteral("Valdrin - Cadastro de Fornecedores"), "CAD. FORNECEDORES",
                   parent),
      padrao_(std::move(padrao)) {
  qrPadrao.SetSQL({"select * from TBFORN", "ORDER BY NOME"});
  // Writes the columns of kColunasFornecedores, keyed by COD.
  MontarAtualizacao(upPadrao, "TBFORN", kColunasFornecedores, "COD");
  qrPadrao.SetUpdateObject(&upPadrao);
  // A save cut off by a lost link keeps what was typed, to be saved again.
  qrPadrao.KeepEditThroughLinkLoss = true;
  gravacaoIncerta_.Registro("o fornecedor");
  dsPadrao = std::make_unique<TDataSource>(qrPadrao, this);
  SetNavegacao(&qrPadrao);

  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
  btPesquisar->setObjectName("btPesquisar");
  btAtualizar = new QPushButton(QStringLiteral("Atualizar F5"), this);
  btAtualizar->setObjectName("btAtualizar");
  for (QPushButton* b : {btPesquisar, btAtualizar}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    Barra()->addWidget(b);
  }
  MontarPagina();
  AdicionarBotoes({btPesquisar, btAtualizar, SpeedButton1});
  DefinirTeclas(btPesquisar, btAtualizar, SpeedButton1);
  DefinirCamposMunicipio({{edCIDADE, QStringLiteral("Cidade")}, {edUF, QStringLiteral("UF")}});
  // The button starts disabled. SpeedButton1Click also does nothing unless the data source is
  // editing.
  SpeedButton1->setEnabled(false);

  DefinirPaineis(
      StatusBar2,
      {"F2 - NOVO", "F3 - PESQ", "F5 - ALTERAR", "F6 - EXCLUIR", "F7 - CANCELAR", "F10 - GRAVAR", "ESC - FECHAR"},
      nullptr);
  // The second bar gets four panels. Panel 3 shows the F11 key, and eventFilter writes the city
  // hint into panel 0.
  DefinirPaineisEbar(4);
  PainelEbar(3)->setText(QStringLiteral("F11 - MUNICÍPIOS"));

  connect(btNovo, &QPushButton::clicked, this, Protegido([this] { btNovoClick(); }));
  connect(btAlterar, &QPushButton::clicked, this, Protegido([this] { btAlterarClick(); }));
  connect(btexcluir, &QPushButton::clicked, this, Protegido([this] { btexcluirClick(); }));
  connect(btGravar, &QPushButton::clicked, this, Protegido([this] { btGravarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Protegido([this] { btCancelarClick(); }));
  connect(btPesquisar, &QPushButton::clicked, this, Protegido([this] { btPesquisarClick(); }));
  connect(btAtualizar, &QPushButton::clicked, this, Protegido([this] { btAtualizarClick(); }));
  connect(SpeedButton1, &QPushButton::clicked, this, Protegido([this] { SpeedButton1Click(); }));

  TControleEdicao::Instalar(this);
  AplicarCampos();  // the browsing set: every data control read-only
  resize(760, 520);
}

TfrmCadFornecedores::~TfrmCadFornecedores() = default;

void TfrmCadFornecedores::MontarPagina() {
  auto* pagina = new QWidget(this);
  auto* g = new QGridLayout(pagina);
  TDataSource* f = dsPadrao.get();
  edCOD = Editor(g, 0, 0, 1, QStringLiteral("Cod"), f, "COD");
  edCADASTRO = Editor(g, 0, 1, 1, QStringLiteral("Data Cadastro"), f, "CADASTRO");
  edCADASTRO->SetFormato("dd/mm/yyyy");
  Combo(g, 0, 2, 1, QStringLiteral("Tipo de Pessoa"), f, "PESSOA", {"FISICA", "JURIDICA"});
  edNOME = Editor(g, 1, 0, 3, QStringLiteral("Nome"), f, "NOME");
  Editor(g, 1, 3, 2, QStringLiteral("Fantasia"), f, "FANTASIA");
  edENDERECO = Editor(g, 2, 0, 3, QStringLiteral("Endereço"), f, "ENDERECO");
  Editor(g, 2, 3, 2, QStringLiteral("Complemento"), f, "COMPLEMENTO");
  Editor(g, 3, 0, 1, QStringLiteral("Bairro"), f, "BAIRRO");
  edCIDADE = Editor(g, 3, 1, 2, QStringLiteral("Cidade"), f, "CIDADE");
  edUF = Editor(g, 3, 3, 1, QStringLiteral("UF"), f, "UF");
  SpeedButton1 = new TBotaoRapido(QStringLiteral("..."), pagina, "SpeedButton1");
  SpeedButton1->setToolTip(QStringLiteral("Pesquisar Municipios - F11"));
  // Grid row 7, column 4 lies beside the UF edit of Editor row 3, column 3.
  g->addWidget(SpeedButton1, 7, 4, Qt::AlignLeft);
  Editor(g, 4, 0, 1, QStringLiteral("CEP"), f, "CEP")->SetMascara("99.999-999");
  Editor(g, 4, 1, 1, QStringLiteral("Fone"), f, "FONE");
  edCNPJ = Editor(g, 4, 2, 1, QStringLiteral("CNPJ / CPF"), f, "CNPJ");
  edCNPJ->SetMascara("99.999.999/9999-99");
  Label21 = UltimoRotulo();
  Label21->setObjectName("Label21");
  edIE = Editor(g, 4, 3, 2, QStringLiteral("Inscrição Estadual"), f, "IE");
  edIE->SetInscricaoEstadual();
  Label18 = UltimoRotulo();
  Label18->setObjectName("Label18");
  Editor(g, 5, 0, 2, QStringLiteral("e-mail"), f, "EMAIL")->SetMinusculas(true);
  Editor(g, 5, 2, 2, QStringLiteral("Contato"), f, "CONTATO");
  Editor(g, 5, 4, 1, QStringLiteral("Fone do Contato"), f, "FONECONTATO");
  Editor(g, 6, 0, 2, QStringLiteral("Banco"), f, "BANCO");
  Editor(g, 6, 2, 1, QStringLiteral("Agencia"), f, "AGENCIA");
  Editor(g, 6, 3, 1, QStringLiteral("Conta"), f, "CONTA");
  auto* obs = new TDBMemo(pagina);
  obs->setObjectName("edOBS");
  obs->SetMaiusculas(true);
  obs->SetCampo(f, "OBS");
  // Grid rows 14 and 15 follow Editor row 6, which takes grid rows 12 and 13.
  g->addWidget(new QLabel(QStringLiteral("Observações"), pagina), 14, 0);
  g->addWidget(obs, 15, 0, 1, 5);
  for (int c = 0; c < 5; ++c) g->setColumnStretch(c, 1);
  for (TDBEdit* e : {edNOME, edENDERECO, edCIDADE, edUF}) e->SetMaiusculas(true);
  // Double clicks on these two labels copy the CNPJ and paste the IE. The loop below adds focus
  // tracking to every data control and skips edCIDADE, which is already filtered, so the city hint
  // appears on entering the city and is cleared on any other control.
  for (QLabel* l : {Label21, Label18}) l->installEventFilter(this);
  edCIDADE->installEventFilter(this);
  for (QWidget* w : pagina->findChildren<QWidget*>())
    if (dynamic_cast<TControleDados*>(w) != nullptr && w != edCIDADE) w->installEventFilter(this);
  Corpo()->addWidget(pagina);
}

std::vector<TControleDados*> TfrmCadFornecedores::SempreSomenteLeitura() const {
  // Only the municipality lookup and the defaults fill these.
  return {edCOD, edCIDADE, edUF};
}

// A failure is shown, not thrown. The window then stays open with the query closed, and the later
// actions reconnect through Religar.
void TfrmCadFornecedores::FormShow() {
  try {
    dmDados->BDValdrin.Open();
    qrPadrao.SetDatabase(&dmDados->BDValdrin);
    qrPadrao.SetTransaction(&dmDados->BDTrans);
    qrPadrao.Open();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// The query is closed before its connection, so no open dataset is left on a closed link. A
// failure to close is only shown.
void TfrmCadFornecedores::FormClose() {
  qrPadrao.Close();
  // Later windows connect the first connection again when they are shown.
  try {
    dmDados->BDValdrin.Close();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

// The filter always returns the base class's answer, so double clicks and focus changes are acted
// on here and still reach the base handling.
bool TfrmCadFornecedores::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonDblClick) {
    if (objeto == Label21) Label21DblClick();
    if (objeto == Label18) Label18DblClick();
  } else if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
    // The city's hint while it is entered or left; any other control clears it.
    PainelEbar(0)->setText(objeto == edCIDADE ? QString::fromUtf8(kDicaCidade) : QString());
  }
  return TfrmCadastro::eventFilter(objeto, evento);
}

void TfrmCadFornecedores::btNovoClick() {
  // A pending deletion is settled first, then the link is checked and the query reopened if
  // needed. Either step failing leaves the window browsing.
  if (!ExclusaoConferida() || !Religar(qrPadrao, [this] { qrPadrao.Open(); })) return;
  try {
    qrPadrao.Append();
    qrPadrao.FieldByName("COD").SetAsString(dmDados->ProximoCodigo("Fornecedores", 8));
  } catch (const Exception& e) {
    // No code, no new supplier: the row goes and the window stays browsing.
    qrPadrao.Cancel();
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  // The defaults set below are today's date, a legal entity, and the city, UF and CEP read by
  // LerPadraoFornecedor.
  Controlarbotoes();
  ControlarCampos();
  qrPadrao.FieldByName("CADASTRO").SetAsDate(DateOf(Clock::Now()));
  qrPadrao.FieldByName("PESSOA").SetAsString("JURIDICA");
  qrPadrao.FieldByName("CIDADE").SetAsString(padrao_.Cidade);
  qrPadrao.FieldByName("UF").SetAsString(padrao_.UF);
  qrPadrao.FieldByName("CEP").SetAsString(padrao_.CEP);
  edCADASTRO->setFocus();
}

void TfrmCadFornecedores::btAlterarClick() {
  // An empty list has no supplier to change.
  if (!ExclusaoConferida() || !Religar(qrPadrao, [this] { qrPadrao.Open(); }) || qrPadrao.IsEmpty()) return;
  // The supplier is edited as it stands now, not as the list first read it.
  const std::string codigo = qrPadrao.FieldByName("COD").AsString();
  // Reopening reads the current rows. If the saved code is not found again, another station
  // deleted the supplier and no editing starts.
  try {
    qrPadrao.Close();
    qrPadrao.Open();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  if (!qrPadrao.Locate("COD", codigo)) {
    ExibirMensagem("Este fornecedor foi excluído em outra estação", "", "", "!", "1");
    return;
  }
  qrPadrao.Edit();
  edNOME->setFocus();
  Controlarbotoes();
  ControlarCampos();
  // An existing supplier's CNPJ is not changed here.
  edCNPJ->SetSomenteLeitura(true);
}

// Always returns false, so `return Recusar(...)` warns, moves focus to the offending edit and
// stops the save in one step.
bool TfrmCadFornecedores::Recusar(const std::string& mensagem, QWidget* foco) {
  ExibirMensagem(mensagem, "", "", "!", "1");
  foco->setFocus();
  return false;
}

bool TfrmCadFornecedores::CriticarCadastro() {
  // A copy: the trimmed view would outlive the field's text.
  auto texto = [this](const char* campo) { return std::string(utf8::Trim(qrPadrao.FieldByName(campo).DisplayText())); };
  // Only the digits are checked: "12.345.678/0001-90" becomes 14 digits before the empty and
  // ValidaCNPJ tests.
  const std::string cnpj = SoDigitos(qrPadrao.FieldByName("CNPJ").DisplayText());
  // The checks run in order: name, CNPJ present, CNPJ valid, address, city, UF, IE against the UF,
  // then the confirmation. The first failure stops the save with its message.
  if (texto("NOME").empty()) return Recusar("Informe o nome do fornecedor", edNOME);
  if (cnpj.empty()) return Recusar("Informe o CNPJ nome do fornecedor", edCNPJ);
  if (!ValidaCNPJ(cnpj)) return Recusar("CNPJ Inválido ", edCNPJ);
  if (texto("ENDERECO").empty()) return Recusar("Informe o endereço do fornecedor", edENDERECO);
  if (texto("CIDADE").empty()) return Recusar("Informe a cidade do fornecedor", edCIDADE);
  if (texto("UF").empty()) return Recusar("Informe a UF do fornecedor", edUF);
  // A return carries the supplier's IE to the authority.
  if (!InscricaoAceita(qrPadrao.FieldByName("IE").DisplayText(), texto("UF"), "do fornecedor")) {
    edIE->setFocus();
    return false;
  }
  return ConfirmarGravacao(qrPadrao, edNOME);
}

void TfrmCadFornecedores::btGravarClick() {
  // The lock that btAlterarClick set is lifted before any check, whatever the outcome below.
  edCNPJ->SetSomenteLeitura(false);
  // "&Gravar" takes no focus: a date still being typed is stored, or told, first.
  if (!NumerosCompletos(this, &qrPadrao) || !CriticarCadastro()) return;
  // The code is kept as text so the supplier can be found again after the list is reopened.
  const std::string codigo = qrPadrao.FieldByName("COD").DisplayText();
  bool alteradoDepois = false;
  try {
    auto reabrir = [&] {
      qrPadrao.Close();
      qrPadrao.Open();
      (void)qrPadrao.Locate("COD", codigo);
    };
    // Settles a save whose answer was lost before anything is posted. When Resolver returns true
    // the save ends here. The first step shows the stored supplier as after a normal save, and the
    // second reopens the list on the same code without reconnecting. alteradoDepois is filled in
    // by reference and reported once the save ends below.
    if (gravacaoIncerta_.Resolver(
            qrPadrao, dmDados->BDValdrin, kFornecedorJaGravado,
            [&] {
              Navegacao();
              Reabrir(codigo);
            },
            reabrir, alteradoDepois))
      return;
  } catch (const Exception& e) {
    FalhaGravacao(dmDados->BDTrans, "Não foi possível gravar o fornecedor",
                  "Não foi possível verificar se o fornecedor já estava gravado.", e);
    return;
  }
  // Set only after Post succeeds. An unconfirmed-commit error counts as uncertain only when the
  // commit itself was under way; a failure inside Post goes to FalhaGravacao.
  bool confirmando = false;
  try {
    dmDados->ConferirLigacao();
    qrPadrao.Post();
    gravacaoIncerta_.Postado(qrPadrao);
    confirmando = true;
    dmDados->BDTrans.CommitRetaining();
  } catch (const Exception& e) {
    if (confirmando && dynamic_cast<const db::ECommitUnconfirmed*>(&e) != nullptr && dsPadrao->Editando()) {
      // The server may hold the supplier: the next save looks it up first.
      gravacaoIncerta_.Lembrar(qrPadrao, "select * from TBFORN where COD = :COD");
      InformarGravacaoNaoConfirmada(kFornecedorJaGravado, e);
      return;
    }
    FalhaGravacao(dmDados->BDTrans, "Não foi possível gravar o fornecedor", "", e);
    // A row the database refused stays typed in edit mode: the user corrects it or cancels.
    if (dsPadrao->Editando()) return;
  }
  // Reached after a good commit, or after a failure that left the query browsing. In both cases
  // the window returns to browsing on the saved code.
  Navegacao();
  Reabrir(codigo);
  if (alteradoDepois) InformarJaGravado(kFornecedorJaGravado, true);
}

// Closes the query, reconnects, reopens and locates the code. An empty or missing code leaves the
// cursor wherever Locate leaves it. Any failure is shown, not thrown.
void TfrmCadFornecedores::Reabrir(const std::string& codigo) {
  try {
    qrPadrao.Close();
    ReconectarBanco();
    qrPadrao.Open();
    (void)qrPadrao.Locate("COD", codigo);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadFornecedores::btCancelarClick() {
  // Only an answer of 6 abandons the edit. Abandoning also forgets a pending uncertain save, lifts
  // the CNPJ lock and returns to browsing.
  if (ExibirMensagem("Abandonar alterações?", "", "", "?", "1") != 6) return;
  gravacaoIncerta_.Esquecer();
  edCNPJ->SetSomenteLeitura(false);
  qrPadrao.Cancel();
  Navegacao();
}

bool TfrmCadFornecedores::ExclusaoConferida() {
  // With no pending deletion the answer is true at once. Otherwise the lookup runs, and the list
  // is reopened on the deleted code; the result says whether the caller may go on.
  return !exclusaoIncerta_.Pendente() || exclusaoIncerta_.Conferir(dmDados->BDValdrin, [this] { Reabrir(excluido_); });
}

void TfrmCadFornecedores::btexcluirClick() {
  // While a deletion is pending, the button only runs the lookup again.
  if (exclusaoIncerta_.Pendente()) {
    (void)ExclusaoConferida();
    return;
  }
  if (!qrPadrao.Active() || qrPadrao.IsEmpty()) return;
  if (ExibirMensagem("Excluir registro?", "", "", "?", "2") != 6) return;
  const std::string codigo = qrPadrao.FieldByName("COD").DisplayText();
  try {
    qrPadrao.Delete();
    // Committed here, whatever later becomes of the connection.
    dmDados->BDTrans.CommitRetaining();
  } catch (const db::ECommitUnconfirmed& e) {
    // The server may have deleted the supplier: it is looked up, not guessed.
    excluido_ = codigo;
    // The code goes to excluido_ so the lookup's reopen lands on it.
    exclusaoIncerta_.Lembrar("select COD from TBFORN where COD = :COD", {{"COD", db::TValue::Text(codigo)}});
    (void)ExclusaoConferida();
  } catch (const db::ERowChanged&) {
    // Deleted by its code: no row under it means it went already.
    ExibirMensagem("Este fornecedor foi excluído em outra estação", "", "", "!", "1");
    // The list is reopened on the code so the supplier that is gone drops out of it.
    Reabrir(codigo);
  } catch (const Exception& e) {
    FalhaExclusao(dmDados->BDTrans, "Este fornecedor não pôde ser excluído", e);
    Reabrir(codigo);
  }
}

void TfrmCadFornecedores::btPesquisarClick() {
  // Only a dialog answered 1 with a non-empty result moves the cursor. The chosen code is located
  // here only while this list is open.
  TfrmPesForn pesquisa(this);
  if (pesquisa.exec() != 1 || !pesquisa.qrPadrao.Active() || pesquisa.qrPadrao.IsEmpty()) return;
  if (qrPadrao.Active()) (void)qrPadrao.Locate("COD", pesquisa.qrPadrao.FieldByName("COD").DisplayText());
}

void TfrmCadFornecedores::btAtualizarClick() {
  // Refreshes on the current supplier, or on an empty code when the query is closed.
  Reabrir(qrPadrao.Active() ? qrPadrao.FieldByName("COD").DisplayText() : std::string());
}

void TfrmCadFornecedores::SpeedButton1Click() {
  if (dsPadrao->Editando()) EscolherMunicipio(qrPadrao);
}

void TfrmCadFornecedores::Label21DblClick() {
  if (!qrPadrao.Active()) return;
  // Copies only the CNPJ digits, so the clipboard gets no mask characters.
  QApplication::clipboard()->setText(QString::fromStdString(SoDigitos(qrPadrao.FieldByName("CNPJ").DisplayText())));
}

void TfrmCadFornecedores::Label18DblClick() {
  // While editing, replaces the IE with the digits of the clipboard text.
  if (!dsPadrao->Editando()) return;
  qrPadrao.FieldByName("IE").SetAsString(SoDigitos(QApplication::clipboard()->text().toStdString()));
}
