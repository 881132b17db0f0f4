/*
 * Runs the customer registration window over TBCLIENTES, showing the customer selected by code
 * through the :cli parameter of qrPadrao. The inherited TfrmCadastro frame supplies the buttons,
 * modes and tabs; this class wires them to new, change, save, cancel, delete, search, refresh,
 * photo and print handlers, each run through Protegido. Saves and deletes whose commit is
 * unconfirmed are remembered in gravacaoIncerta_ and exclusaoIncerta_, and are looked up on the
 * server before the next action. Leaving the name, CPF and income edits runs duplicate checks and
 * derives credit limits, while the person type relabels the document fields.
 */
#include "untCadClientes.h"

#include <Clock.h>
#include <DateTime.h>
#include <Exception.h>
#include <PastaDados.h>
#include <Utf8.h>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPixmap>

#include "CausasBanco.h"
#include "ControleEdicao.h"
#include "DbError.h"
#include "Dialogos.h"
#include "DocumentosCadastro.h"
#include "FonemaClientes.h"
#include "InscricaoDigitada.h"
#include "Protecao.h"
#include "StrCon.h"
#include "untAbrirFoto.h"
#include "untDados.h"
#include "untFichaClientes.h"
#include "untFuncoes.h"
#include "untPesCli.h"
#include "untPrincipal.h"

// Photo folder, read from PATBIN of TBOPCOESGERAIS on each show and left empty when that table has
// no row; btFotoClick builds the photo stem from it.
std::string PastaFotos;

namespace {

// Every column the window writes.
constexpr const char* kColunasClientes[] = {"COD",
                                            "NOME",
                                            "APELIDO",
                                            "ENDERECO",
                                            "COMPLEMENTO",
                                            "BAIRRO",
                                            "UF",
                                            "CIDADE",
                                            "CEP",
                                            "FONE",
                                            "NATURALIDADE",
                                            "DATA_CAD",
                                            "CEL",
                                            "FONE2",
                                            "FONE2TIPO",
                                            "RG",
                                            "DATA_RG",
                                            "ORGAO_RG",
                                            "CPF",
                                            "NASCIMENTO",
                                            "PAI",
                                            "MAE",
                                            "NASCIONALIDAE",
                                            "DATA_CHEGADA",
                                            "REFERENCIA",
                                            "OBS",
                                            "PROFISSAO",
                                            "EMPRESA",
                                            "RENDA",
                                            "REFCOMERCIAL1",
                                            "REFCOMERCIAL2",
                                            "REFCOMERICAL3",
                                            "REFBANCARIA",
                                            "BANCO",
                                            "AGENCIA",
                                            "CONTA",
                                            "REFC1FONE",
                                            "REFC2FONE",
                                            "REFC3FONE",
                                            "TIPO_IMOVEL",
                                            "CIDADETRAB",
                                            "BAIRROTRAB",
                                            "FONETRAB",
                                            "FONEMA",
                                            "ATIVO",
                                            "FOTO",
                                            "PESSOA",
                                            "TIPO",
                                            "ULTMOV",
                                            "LIMITE",
                                            "PRESTACAOMAX",
                                            "ENDTRAB",
                                            "TEMPOSERV",
                                            "TEMPORESIDENCIA",
                                            "EMAIL",
                                            "ULTMOVCRED",
                                            "ULTMOVDEB",
                                            "SALDOCC",
                                            "REFC1CONTADO",
                                            "REFC2CONTADO",
                                            "REFC3CONTADO",
                                            "CURVA",
                                            "DESCONTO",
                                            "SITUACAO",
                                            "DOCNEG",
                                            "VIP",
                                            "DIABASE",
                                            "ATACADO",
                                            "ULT_ATLZ",
                                            "TOTAL",
                                            "VENCIDO",
                                            "CNPJ",
                                            "IE",
                                            "IBGECIDADE",
                                            "IBGEUF"};

// The phonetic key follows the name and is written by the save itself; the
// background fill may write it while the customer is being edited.
constexpr const char* kColunasDerivadas[] = {"FONEMA"};
constexpr const char* kClienteJaGravado = "o cliente já estava gravado";

// Read committed, newest committed version, fail at once on a lock.
const std::vector<std::string> kParamsTransacao = {"read_committed", "rec_version", "nowait"};

// What "&Novo" copies from the general options into the new customer.
constexpr std::pair<const char*, const char*> kPadroesNovo[] = {
    {"PADRAO_CIDADE", "CIDADE"}, {"PADRAO_UF", "UF"},          {"PADRAO_CEP", "CEP"},
    {"IBGEUF", "IBGEUF"},        {"IBGECIDADE", "IBGECIDADE"},
};

constexpr const char* kSemCidadePadrao = "Defina a CIDADE PADRAO nas configurações do sistema";

// The picture shown when a customer has none of their own (the original kept it at c:\branco.bmp).
std::string FotoPadrao() { return (PastaDados() / "branco.bmp").string(); }

// PRESTACAOMAX: the income over five, rounded to cents with ties to even,
// computed on the column's own thousandths so no binary fraction creeps in.
Currency QuintoEmCentavos(Currency renda) {
  // Thousandths of the income times two are ten-thousandths of a fifth of it.
  const std::int64_t quinto = renda.Raw() / 10 * 2;
  std::int64_t centavos = quinto / 100;
  const std::int64_t resto = quinto % 100;
  if (resto > 50 || (resto == 50 && centavos % 2 != 0)) ++centavos;
  // Negative incomes mirror this because C++ division truncates toward zero: raw -3750 gives
  // centavos -7 and resto -50, and rounds to -8.
  if (resto < -50 || (resto == -50 && centavos % 2 != 0)) --centavos;
  return Currency::FromRaw(centavos * 100);
}

}  // namespace

TfrmCadClientes::TfrmCadClientes(QWidget* parent)
    : TfrmCadastro("frmCadClientes", QStringLiteral("Valdrin - Cadastro de Clientes"), "CAD. CLIENTES", parent) {
  tsPadrao.Params = kParamsTransacao;
  qrPadrao.SetSQL({"select * from TBCLIENTES", "where cod = :cli", "Order By NOME"});
  // Writes go through upPadrao keyed on COD, so Post and Delete act on the row holding the shown
  // code.
  MontarAtualizacao(upPadrao, "TBCLIENTES", kColunasClientes, "COD", kColunasDerivadas);
  qrPadrao.SetUpdateObject(&upPadrao);
  // A save cut off by a lost link keeps what was typed, to be saved again.
  qrPadrao.KeepEditThroughLinkLoss = true;
  gravacaoIncerta_.Registro("o cliente");
  // Every row change, including each reopen by AbrirCliente, relabels the document fields and
  // reloads the photo.
  qrPadrao.AfterScroll = [this](db::TQuery&) { qrPadraoAfterScroll(); };
  qrConfig.SetSQL("select * from TBOPCOESGERAIS");
  qrOpcoes.SetSQL({"select * from TBOPCOES", "where caixa = :caixa"});
  // dsPadrao reports the edit state (Editando) that the photo, city, income and save paths all
  // check.
  dsPadrao = std::make_unique<TDataSource>(qrPadrao, this);
  SetNavegacao(&qrPadrao);

  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName("btImprimir");
  btImprimir->setAutoDefault(false);
  btImprimir->setFocusPolicy(Qt::NoFocus);
  Barra()->insertWidget(6, btImprimir);
  MontarAbas();
  AdicionarBotoes({btPesquisar, btPesquisar2, btPesquisar3, btAtualizar, SpeedButton3, btFoto});
  DefinirTeclas(btPesquisar, btAtualizar, SpeedButton3);
  DefinirCamposMunicipio({{edCIDADE, QStringLiteral("Cidade")}, {edUF, QStringLiteral("UF")}});
  // Both of these handlers also return at once unless dsPadrao is editing.
  SpeedButton3->setEnabled(false);
  btFoto->setEnabled(false);

  DefinirPaineis(
      StatusBar2,
      {"F2 - NOVO", "F3 - PESQ", "F5 - ALTERAR", "F6 - IMPRIMIR", "F7 - CANCELAR", "F10 - GRAVAR", "ESC - FECHAR"},
      nullptr);
  DefinirPaineisEbar(2);

  connect(btNovo, &QPushButton::clicked, this, Protegido([this] { btNovoClick(); }));
  connect(btAlterar, &QPushButton::clicked, this, Protegido([this] { btAlterarClick(); }));
  connect(btexcluir, &QPushButton::clicked, this, Protegido([this] { btexcluirClick(); }));
  connect(btGravar, &QPushButton::clicked, this, Protegido([this] { btGravarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Protegido([this] { btCancelarClick(); }));
  connect(btAtualizar, &QPushButton::clicked, this, Protegido([this] { btAtualizarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Protegido([this] { btImprimirClick(); }));
  connect(btFoto, &QPushButton::clicked, this, Protegido([this] { btFotoClick(); }));
  connect(SpeedButton3, &QPushButton::clicked, this, Protegido([this] { SpeedButton3Click(); }));
  connect(DBComboBox3, &QComboBox::activated, this,
          Protegido([this](int indice) { trocaTipoCliente(DBComboBox3->itemText(indice).toStdString()); }));
  // These four get the focus-out checks in eventFilter; the DBEdit1 edits below only feed their
  // tooltips to the status panel.
  for (QWidget* w : {static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(DBEdit21), static_cast<QWidget*>(DBEdit42),
                     static_cast<QWidget*>(DBComboBox3)})
    w->installEventFilter(this);
  for (const char* nome : {"DBEdit1Cod2", "DBEdit1Nome2", "DBEdit1Cod3", "DBEdit1Nome3"})
    findChild<QWidget*>(nome)->installEventFilter(this);

  TControleEdicao::Instalar(this);
  AplicarCampos();
  resize(900, 600);
}

TfrmCadClientes::~TfrmCadClientes() = default;

// ---- modes

std::vector<TControleDados*> TfrmCadClientes::SempreSomenteLeitura() const {
  // Filled by the lookup and the defaults only; the other tabs' code and city stay editable.
  return {edCOD, edCIDADE, edUF, edTIPO};
}

// Enables or disables the income edit, limit, maximum instalment and VIP box together; Navegacao
// re-enables them after a restricted edit.
void TfrmCadClientes::LiberarCredito(bool valor) {
  for (QWidget* w : {static_cast<QWidget*>(DBEdit42), static_cast<QWidget*>(edLIMITE),
                     static_cast<QWidget*>(edPRESTACAOMAX), static_cast<QWidget*>(ckVIP)})
    w->setEnabled(valor);
}

void TfrmCadClientes::Navegacao() {
  TfrmCadastro::Navegacao();
  LiberarCredito(true);
}

void TfrmCadClientes::FocarPrimeiro() {
  // Tab 1 focuses the first commercial reference, tab 2 the notes, and any other tab the name.
  switch (PageControl1->currentIndex()) {
    case 1:
      edREFCOMERCIAL1->setFocus();
      break;
    case 2:
      edOBS->setFocus();
      break;
    default:
      DBEdit2->setFocus();
      break;
  }
}

// ---- show, close, keys

void TfrmCadClientes::FormShow() {
  // The database is opened and every query is bound to tsPadrao before the customer is opened; a
  // failure at any step shows the error and leaves the later steps undone.
  try {
    dmDados->BDValdrin.Open();
    tsPadrao.SetDefaultDatabase(&dmDados->BDValdrin);
    for (db::TQuery* q : {&qrPadrao, &qrConfig, &qrOpcoes, &qrClientes}) {
      q->SetDatabase(&dmDados->BDValdrin);
      q->SetTransaction(&tsPadrao);
    }
    // An already open query is left as it is, so showing the window again does not reread the
    // customer.
    if (!qrPadrao.Active()) AbrirCliente(cli_);
    PageControl1->setCurrentIndex(0);
    qrConfig.Open();
    PastaFotos = qrConfig.IsEmpty() ? std::string() : qrConfig.FieldByName("PATBIN").DisplayText();
    qrConfig.Close();
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadClientes::FormClose() { qrPadrao.Close(); }

bool TfrmCadClientes::eventFilter(QObject* objeto, QEvent* evento) {
  const QEvent::Type tipo = evento->type();
  if (tipo == QEvent::FocusOut) {
    // A box opened by a check takes the focus too; only a real move counts.
    const auto razao = static_cast<QFocusEvent*>(evento)->reason();
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
      if (objeto == DBEdit2) DBEdit2Exit();
      if (objeto == DBEdit21) DBEdit21Exit();
      if (objeto == DBEdit42) DBEdit42Exit();
      if (objeto == DBComboBox3) trocaTipoCliente(DBComboBox3->currentText().toStdString());
    }
  }
  // Edits named DBEdit1… show their tooltip in panel 0 while they hold the focus; the base filter
  // still sees every event.
  if (auto* w = qobject_cast<QWidget*>(objeto); w != nullptr && w->objectName().startsWith("DBEdit1")) {
    if (tipo == QEvent::FocusIn) PainelEbar(0)->setText(w->toolTip());
    if (tipo == QEvent::FocusOut) PainelEbar(0)->clear();
  }
  return TfrmCadastro::eventFilter(objeto, evento);
}

// ---- the customer shown

void TfrmCadClientes::AbrirCliente(const std::string& codigo) {
  // cli_ is set before the query reopens, so a later refresh, reconnect or delete check reopens
  // the same code even if this open fails.
  cli_ = codigo;
  qrPadrao.Close();
  qrPadrao.ParamByName("cli").SetAsString(codigo);
  qrPadrao.Open();
}

void TfrmCadClientes::qrPadraoAfterScroll() {
  try {
    // PESSOA is upper-cased before trocaTipoCliente compares it, so a lower-case stored value
    // still switches to the company layout.
    trocaTipoCliente(utf8::Upper(qrPadrao.FieldByName("PESSOA").DisplayText()));
  } catch (const Exception&) {
    // A row without a person type shows the window as it is.
  }
  PainelEbar(0)->clear();
  CarregarFoto();
}

void TfrmCadClientes::CarregarFoto() {
  QPixmap foto;
  const db::TField* campo = qrPadrao.FindField("FOTO");
  const std::string arquivo = campo != nullptr ? campo->DisplayText() : std::string();
  // The FOTO path is tried first, then branco.bmp in the data folder; if both fail, the panel says
  // so and the label is cleared.
  if (arquivo.empty() || !foto.load(QString::fromStdString(arquivo))) {
    if (!foto.load(QString::fromStdString(FotoPadrao())))
      PainelEbar(0)->setText(QStringLiteral("Cliente sem foto. Foto padrão ausente!"));
  }
  Image1->setPixmap(foto.isNull() ? QPixmap()
                                  : foto.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmCadClientes::trocaTipoCliente(const std::string& tipo) {
  // Only the exact text JURIDICA selects the company layout; any other value, empty included,
  // shows the person layout.
  const bool juridica = tipo == "JURIDICA";
  lbRG->setText(juridica ? QStringLiteral("CNPJ") : QStringLiteral("RG"));
  lbDataRG->setText(juridica ? QStringLiteral("IE") : QStringLiteral("Data Emissão"));
  lbNome->setText(juridica ? QStringLiteral("Razão social") : QStringLiteral("Nome"));
  lbApelido->setText(juridica ? QStringLiteral("Nome fantasia") : QStringLiteral("Apelido"));
  lbNascimento->setText(juridica ? QStringLiteral("Data de abertura") : QStringLiteral("Nascimento"));
  // CPF (DBEdit21), RG, its date and its issuer hide for a company, and CNPJ and IE show instead;
  // parents' names and birthplace are disabled.
  for (QWidget* w : {static_cast<QWidget*>(edRG), static_cast<QWidget*>(edDATA_RG), static_cast<QWidget*>(edORGAO_RG),
                     static_cast<QWidget*>(DBEdit21)})
    w->setVisible(!juridica);
  // The labels of the two that have no counterpart go with them.
  for (QWidget* w : {static_cast<QWidget*>(edORGAO_RG), static_cast<QWidget*>(DBEdit21)})
    for (QLabel* l : findChildren<QLabel*>())
      if (l->buddy() == w) l->setVisible(!juridica);
  edCNPJ->setVisible(juridica);
  edIE->setVisible(juridica);
  for (QWidget* w : {static_cast<QWidget*>(edNATURALIDADE), static_cast<QWidget*>(edMAE), static_cast<QWidget*>(edPAI)})
    w->setEnabled(!juridica);
}

// ---- new, change, save, cancel

bool TfrmCadClientes::NovoComPadroes() {
  // Reopened so the defaults are read as stored now, not from an earlier open.
  qrConfig.Close();
  qrConfig.Open();
  // A blank IBGECIDADE stops the new customer before any row is appended.
  if (qrConfig.IsEmpty() || utf8::Trim(qrConfig.FieldByName("IBGECIDADE").DisplayText()).empty()) {
    ExibirMensagem(kSemCidadePadrao, "", "", "!", "1");
    qrConfig.Close();
    return false;
  }
  qrOpcoes.Close();
  qrOpcoes.ParamByName("caixa").SetAsString(Caixa());
  qrOpcoes.Open();
  // Append comes before the copy, so a missing option column cancels the appended row. On success,
  // qrConfig and qrOpcoes stay open for the caller to close.
  qrPadrao.Append();
  try {
    for (const auto& [origem, destino] : kPadroesNovo)
      qrPadrao.FieldByName(destino).SetValue(qrConfig.FieldByName(origem).Value());
  } catch (const Exception&) {
    ExibirMensagem(kSemCidadePadrao, "", "", "!", "1");
    qrPadrao.Cancel();
    qrConfig.Close();
    return false;
  }
  return true;
}

// Reads CAIXA from tbCaminho and closes the table again on both paths; any failure returns an
// empty string instead of raising.
std::string TfrmCadClientes::Caixa() const {
  try {
    dmDados->tbCaminho.Open();
    std::string caixa = dmDados->tbCaminho.Campo("CAIXA");
    dmDados->tbCaminho.Close();
    return caixa;
  } catch (const Exception&) {
    dmDados->tbCaminho.Close();
    return {};
  }
}

void TfrmCadClientes::btNovoClick() {
  // A pending uncertain delete is settled first, and Religar must restore the link (reopening
  // cli_) before a row is appended.
  if (!ExclusaoConferida() || !Religar(qrPadrao, [this] { AbrirCliente(cli_); })) return;
  try {
    if (!NovoComPadroes()) return;
    // cli_ takes the new code so that later reopens target it.
    const std::string codigo = dmDados->ProximoCodigo("Clientes", 8);
    qrPadrao.FieldByName("COD").SetAsString(codigo);
    cli_ = codigo;
  } catch (const Exception& e) {
    // Without its code the new row cannot be kept.
    qrPadrao.Cancel();
    qrConfig.Close();
    qrOpcoes.Close();
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  PageControl1->setCurrentIndex(0);
  Controlarbotoes();
  ControlarCampos();
  // These values are written directly, not through DBEdit42Exit, so LIMITE 500 and PRESTACAOMAX
  // 220 stay until the income edit is left while editing; that recomputes both, and 1000 gives 750
  // and 200.
  qrPadrao.FieldByName("DATA_CAD").SetAsDate(DateOf(Clock::Now()));
  qrPadrao.FieldByName("PESSOA").SetAsString("FISICA");
  qrPadrao.FieldByName("TIPO").SetAsString("CREDIARIO");
  qrPadrao.FieldByName("SITUACAO").SetAsString("ATIVO");
  qrPadrao.FieldByName("RENDA").SetAsInteger(1000);
  qrPadrao.FieldByName("LIMITE").SetAsInteger(500);
  qrPadrao.FieldByName("DIABASE").SetAsString("10");
  qrPadrao.FieldByName("DESCONTO").SetAsInteger(0);
  qrPadrao.FieldByName("PRESTACAOMAX").SetAsInteger(220);
  trocaTipoCliente("FISICA");
  qrConfig.Close();
  qrOpcoes.Close();
  edDATA_CAD->setFocus();
}

void TfrmCadClientes::btAlterarClick() {
  // With no customer shown there is nothing to change.
  if (!ExclusaoConferida() || !Religar(qrPadrao, [this] { AbrirCliente(cli_); }) || qrPadrao.IsEmpty()) return;
  // The row is edited as it stands now, not as first read.
  try {
    AbrirCliente(qrPadrao.FieldByName("COD").AsString());
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  if (qrPadrao.IsEmpty()) {
    ExibirMensagem("Este cliente foi excluído em outra estação", "", "", "!", "1");
    return;
  }
  qrPadrao.Edit();
  PageControl1->setCurrentIndex(0);
  DBEdit2->setFocus();
  Controlarbotoes();
  ControlarCampos();
  // A restricted user cannot change the credit data.
  if (NivelAcesso > 1) LiberarCredito(false);
}

bool TfrmCadClientes::CriticarCadastro() {
  // A blank or space-only name sends the user back to the first tab; the document is checked next,
  // and ConfirmarGravacao has the final say.
  if (utf8::Trim(qrPadrao.FieldByName("NOME").DisplayText()).empty()) {
    ExibirMensagem("Informe o nome do Cliente", "", "", "!", "1");
    PageControl1->setCurrentIndex(0);
    DBEdit2->setFocus();
    return false;
  }
  if (!DocumentoValido()) return false;
  return ConfirmarGravacao(qrPadrao, DBEdit2);
}

// The document the person type shows is checked again on saving: leaving its
// edit is not the only way to "&Gravar", and a refused check stops the save.
bool TfrmCadClientes::DocumentoValido() {
  const bool juridica = utf8::Upper(qrPadrao.FieldByName("PESSOA").DisplayText()) == "JURIDICA";
  // SoDigitos strips punctuation first, so "111.222.333-44" is checked as "11122233344"; an empty
  // document passes this check.
  const std::string digitos = SoDigitos(qrPadrao.FieldByName(juridica ? "CNPJ" : "CPF").DisplayText());
  if (!digitos.empty() && !(juridica ? ValidaCNPJ(digitos) : CPF(digitos))) {
    MsgAtencao(juridica ? "CNPJ Inválido" : "CPF Inválido", "!");
    PageControl1->setCurrentIndex(0);
    (juridica ? static_cast<QWidget*>(edCNPJ) : static_cast<QWidget*>(DBEdit21))->setFocus();
    return false;
  }
  // A valid or absent CNPJ still needs an IE accepted for the UF; a person needs nothing more.
  return !juridica || InscricaoValida();
}

// The note carries the IE to the authority, which refuses one that is not
// valid for the recipient's state.
bool TfrmCadClientes::InscricaoValida() {
  const std::string uf(utf8::Trim(qrPadrao.FieldByName("UF").DisplayText()));
  if (InscricaoAceita(qrPadrao.FieldByName("IE").DisplayText(), uf, "do cliente")) return true;
  PageControl1->setCurrentIndex(0);
  edIE->setFocus();
  return false;
}

void TfrmCadClientes::btGravarClick() {
  // "&Gravar" takes no focus: a number still being typed would go as no value.
  if (!NumerosCompletos(this, &qrPadrao) || !CriticarCadastro()) return;
  // COD is taken before posting, so the saved customer can be reopened by it afterwards.
  const std::string codigo = qrPadrao.FieldByName("COD").DisplayText();
  bool alteradoDepois = false;
  try {
    // Resolver settles a save whose earlier commit was unconfirmed. True means it handled the
    // outcome itself, by showing or reopening the customer. When it sets alteradoDepois, the end
    // of this save calls InformarJaGravado.
    if (gravacaoIncerta_.Resolver(
            qrPadrao, dmDados->BDValdrin, kClienteJaGravado, [&] { MostrarGravado(codigo); },
            [&] { AbrirCliente(codigo); }, alteradoDepois))
      return;
  } catch (const Exception& e) {
    FalhaGravacao(tsPadrao, "Não foi possível gravar o cliente",
                  "Não foi possível verificar se o cliente já estava gravado.", e);
    return;
  }
  bool confirmando = false;
  try {
    // SALDOCC starts at zero only for an inserted row; an edited customer keeps its balance.
    if (qrPadrao.State() == db::TDataSetState::dsInsert) qrPadrao.FieldByName("SALDOCC").SetAsInteger(0);
    // The phonetic search finds a customer by the key of the name as saved.
    qrPadrao.FieldByName("FONEMA").SetAsString(FonemaCliente(qrPadrao.FieldByName("NOME").DisplayText()));
    dmDados->ConferirLigacao();
    qrPadrao.Post();
    gravacaoIncerta_.Postado(qrPadrao);
    // confirmando marks that Post succeeded, so only a commit failure, not a post failure, is
    // treated as possibly saved.
    confirmando = true;
    tsPadrao.Commit();
  } catch (const Exception& e) {
    // The unconfirmed case needs all three conditions: the commit was reached, the error is
    // ECommitUnconfirmed, and the row is still in edit, so it can be saved again later.
    if (confirmando && dynamic_cast<const db::ECommitUnconfirmed*>(&e) != nullptr && dsPadrao->Editando()) {
      // The server may hold the customer: the next save looks it up first.
      gravacaoIncerta_.Lembrar(qrPadrao, "select * from TBCLIENTES where COD = :COD");
      InformarGravacaoNaoConfirmada(kClienteJaGravado, e);
      return;
    }
    FalhaGravacao(tsPadrao, "Não foi possível gravar o cliente", "", e);
    // If the row is still being edited after the failure, the typed data stays on screen for
    // another try; otherwise the window reopens the customer.
    if (dsPadrao->Editando()) return;
  }
  MostrarGravado(codigo);
  if (alteradoDepois) InformarJaGravado(kClienteJaGravado, true);
}

void TfrmCadClientes::MostrarGravado(const std::string& codigo) {
  // Navegacao returns the buttons to browse mode before the row is reread; Locate's result is
  // ignored because the query is filtered by that code.
  Navegacao();
  try {
    AbrirCliente(codigo);
    (void)qrPadrao.Locate("COD", codigo);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadClientes::btCancelarClick() {
  // Any answer other than 6 keeps the edits; otherwise a remembered uncertain save is dropped
  // along with them.
  if (ExibirMensagem("Abandonar alterações?", "", "", "?", "1") != 6) return;
  gravacaoIncerta_.Esquecer();
  qrPadrao.Cancel();
  Navegacao();
  FocarPrimeiro();
}

// ---- leaving the name, the CPF and the income

bool TfrmCadClientes::ExisteCliente(const char* sql, const std::string& valor, std::string* endereco) {
  // qrClientes is reused by swapping its SQL; the first parameter gets the value, and the address
  // of the first matching row is returned when asked for.
  qrClientes.Close();
  qrClientes.SetSQL(sql);
  qrClientes.Params()[0].SetAsString(valor);
  qrClientes.Open();
  const bool existe = !qrClientes.IsEmpty();
  if (existe && endereco != nullptr) *endereco = qrClientes.FieldByName("ENDERECO").DisplayText();
  qrClientes.Close();
  return existe;
}

void TfrmCadClientes::DBEdit2Exit() {
  // Only a new customer is checked; editing an existing one never asks.
  if (qrPadrao.State() != db::TDataSetState::dsInsert) return;
  std::string endereco;
  try {
    if (!ExisteCliente("select * from TBCLIENTES where NOME = :nome", qrPadrao.FieldByName("NOME").DisplayText(),
                       &endereco))
      return;
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
    return;
  }
  // Confirming it is the same customer abandons the new row through btCancelarClick, which asks
  // once more.
  if (ExibirMensagem("Já exixte um cliente cadastrado com o mesno nome",
                     "Endereço: " + (endereco.empty() ? std::string(" ") : endereco), "É o mesmo cliente?", "?",
                     "1") == 6)
    btCancelarClick();
}

void TfrmCadClientes::DBEdit21Exit() {
  const std::string digitos = SoDigitos(DBEdit21->text().toStdString());
  if (digitos.empty()) return;
  // A duplicate CPF cancels the insert outright and returns to browsing without asking.
  if (qrPadrao.State() == db::TDataSetState::dsInsert) {
    bool existe = false;
    try {
      existe = ExisteCliente("select * from TBCLIENTES where CPF = :nome", qrPadrao.FieldByName("CPF").DisplayText(),
                             nullptr);
    } catch (const Exception& e) {
      Dialogos().Excecao(TextoFalha(e));
    }
    if (existe) {
      ExibirMensagem("Cliente já cadastrado", "", "", "!", "1");
      qrPadrao.Cancel();
      Navegacao();
      FocarPrimeiro();
      return;
    }
  }
  // The digit check runs for new and existing customers alike, but only while the edit is
  // writable, and puts the focus back on it when the CPF fails.
  if (!DBEdit21->isReadOnly() && !CPF(digitos)) {
    MsgAtencao("CPF Inválido", "!");
    DBEdit21->setFocus();
  }
}

bool TfrmCadClientes::CPF(const std::string& digitos) { return ValidarCPF(digitos); }

void TfrmCadClientes::DBEdit42Exit() {
  if (!dsPadrao->Editando()) return;
  const db::TField& renda = qrPadrao.FieldByName("RENDA");
  if (renda.IsNull()) return;
  const Currency valor = renda.AsCurrency();
  // LIMITE is three quarters of the income and PRESTACAOMAX a fifth in cents: 1000 gives 750 and
  // 200, and 1234.56 gives 925.92 and 246.91.
  qrPadrao.FieldByName("LIMITE").SetAsCurrency(valor / Currency(4) * Currency(3));
  qrPadrao.FieldByName("PRESTACAOMAX").SetAsCurrency(QuintoEmCentavos(valor));
}

// ---- delete, search, refresh, municipality, photo, record sheet

bool TfrmCadClientes::ExclusaoConferida() {
  // Returns true with no pending uncertain delete; otherwise Conferir decides, reopening cli_
  // through the callback, whose own failures are only shown.
  return !exclusaoIncerta_.Pendente() || exclusaoIncerta_.Conferir(dmDados->BDValdrin, [this] {
    try {
      AbrirCliente(cli_);
    } catch (const Exception& e) {
      Dialogos().Excecao(TextoFalha(e));
    }
  });
}

void TfrmCadClientes::btexcluirClick() {
  // While a delete is still unconfirmed, the button only settles it and never deletes another row.
  if (exclusaoIncerta_.Pendente()) {
    (void)ExclusaoConferida();
    return;
  }
  if (!qrPadrao.Active() || qrPadrao.IsEmpty()) return;
  const std::string resposta =
      EntreTexto("Excluir registro", "Você vai excluir um cliente. Para confirmar, digite o código do cliente", "",
                 "Valdrin - Cadastro de Clientes");
  const std::string codigo = qrPadrao.FieldByName("COD").DisplayText();
  // The typed answer, after Preencher with -8 and '0', must equal COD exactly; any mismatch
  // cancels without a message.
  if (StringCollection.Preencher(resposta, -8, U'0') != codigo) return;
  try {
    qrPadrao.Delete();
    tsPadrao.CommitRetaining();
  } catch (const db::ECommitUnconfirmed& e) {
    // The server may have deleted the customer: it is looked up, not guessed.
    cli_ = codigo;
    // The code is kept in cli_ and the lookup remembered before ExclusaoConferida runs, so it can
    // report what the server holds.
    exclusaoIncerta_.Lembrar("select COD from TBCLIENTES where COD = :COD", {{"COD", db::TValue::Text(codigo)}});
    (void)ExclusaoConferida();
    return;
  } catch (const db::ERowChanged&) {
    // Deleted by its code: no row under it means it went already.
    ExibirMensagem("Este cliente foi excluído em outra estação", "", "", "!", "1");
    AbrirCliente(codigo);
    return;
  } catch (const Exception& e) {
    FalhaExclusao(tsPadrao, "Este cliente não pôde ser excluído", e);
    // The customer as stored now.
    try {
      AbrirCliente(codigo);
    } catch (const Exception& falha) {
      Dialogos().Excecao(TextoFalha(falha));
    }
    return;
  }
  try {
    ReconectarBanco();
    // The window goes on with no customer shown, ready for a new one or a search.
    AbrirCliente(codigo);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadClientes::btPesquisarClick() {
  // A shared frmPesCli is reused when one exists; otherwise a local one lives only for this call.
  std::unique_ptr<TfrmPesCli> propria;
  TfrmPesCli* pesquisa = frmPesCli.get();
  if (pesquisa == nullptr) {
    propria = std::make_unique<TfrmPesCli>(this);
    pesquisa = propria.get();
  }
  // Only an accepted search with a current row changes the customer shown.
  if (pesquisa->exec() != 1 || !pesquisa->qrPadrao.Active() || pesquisa->qrPadrao.IsEmpty()) return;
  try {
    AbrirCliente(pesquisa->qrPadrao.FieldByName("COD").DisplayText());
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadClientes::btAtualizarClick() {
  // The code on screen is preferred; with no row, cli_ is reopened, so a refresh after a delete
  // still targets the last code.
  const std::string codigo =
      qrPadrao.Active() && !qrPadrao.IsEmpty() ? qrPadrao.FieldByName("COD").DisplayText() : cli_;
  try {
    qrPadrao.Close();
    ReconectarBanco();
    AbrirCliente(codigo);
    (void)qrPadrao.Locate("COD", codigo);
  } catch (const Exception& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmCadClientes::SpeedButton3Click() {
  if (dsPadrao->Editando()) EscolherMunicipio(qrPadrao);
}

void TfrmCadClientes::btFotoClick() {
  if (!dsPadrao->Editando()) return;
  // ArquivoFoto is the capture stem: PastaFotos "/dados/fotos" and COD "00000042" give
  // "/dados/fotos/F00000042", and a capture lands at that path plus ".bmp".
  ArquivoFoto = PastaFotos + "/F" + qrPadrao.FieldByName("COD").DisplayText();
  const std::string anterior = ArquivoDialogo.empty() ? std::string("semfoto") : ArquivoDialogo;
  {
    // The dialog lives in its own block, so it is gone before FOTO is set; FotoEscolhida previews
    // the chosen file on Image1 at once.
    TfrmAbrirFoto foto(ArquivoFoto, PastaFotos, this);
    connect(&foto, &TfrmAbrirFoto::FotoEscolhida, this, Protegido([this](const QString& arquivo) {
      ArquivoDialogo = arquivo.toStdString();
      QPixmap imagem(arquivo);
      Image1->setPixmap(imagem.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }));
    foto.exec();
  }
  // FOTO changes only when a chosen file differs from the one before, with semfoto standing for
  // none; a refused value is reported, not raised.
  if (ArquivoDialogo.empty() || ArquivoDialogo == anterior) return;
  try {
    qrPadrao.FieldByName("FOTO").SetAsString(ArquivoDialogo);
  } catch (const Exception&) {
    ExibirMensagem("O Arvivo não é uma imagem válida.", "", "", "!", "1");
  }
}

void TfrmCadClientes::btImprimirClick() {
  if (!qrPadrao.Active() || qrPadrao.IsEmpty()) return;
  // The sheet is a convenience: a failure to make it leaves the window as it was.
  try {
    TfrmFichaClientes ficha;
    ficha.Abrir(qrPadrao.FieldByName("COD").DisplayText(), Caixa());
    ficha.Visualizar();
    ficha.Fechar();
  } catch (const Exception&) {}
}
