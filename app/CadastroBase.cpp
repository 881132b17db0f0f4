/*
 * Builds the dialog that the registration windows share. It has a bar of mode buttons and
 * navigator arrows, two status bars and a body layout for the window's page. Browse and edit mode
 * are not stored anywhere: each mode change flips the enabled state of every widget in botoes_,
 * and Editando reads the mode back from "&Fechar". The F keys click the bar's buttons. A failed
 * save or delete is rolled back with retaining and logged. The fields that the municipality lookup
 * fills refuse typing.
 */
#include "CadastroBase.h"

#include <Exception.h>
#include <PastaDados.h>
#include <StreamErrors.h>
#include <Utf8.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <iostream>

#include "Appex.h"
#include "CausasBanco.h"
#include "DBControles.h"
#include "Protecao.h"
#include "StrCon.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPesCidades.h"

namespace {

// The control Tab reaches after `campo`.
QWidget* ProximaParada(QWidget* campo) {
  // Walks the focus chain from the widget after `campo` and stops if the chain wraps back to
  // `campo`. It takes the first widget of the same window that accepts Tab focus, is enabled and
  // visible, and has no focus proxy.
  for (QWidget* w = campo->nextInFocusChain(); w != nullptr && w != campo; w = w->nextInFocusChain()) {
    if (w->window() == campo->window() && (w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() &&
        w->isVisibleTo(campo->window()) && w->focusProxy() == nullptr)
      return w;
  }
  return nullptr;
}

// A key that would write into an edit: a character, or one that erases.
bool TeclaDeTexto(const QKeyEvent& tecla) {
  // Ctrl, Alt and Meta combinations are shortcuts, not typing. Shift is allowed because it still
  // produces characters.
  if ((tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
  if (tecla.key() == Qt::Key_Backspace || tecla.key() == Qt::Key_Delete) return true;
  const QString texto = tecla.text();
  // Arrow and function keys give an empty text or a non-printable one, so they do not count.
  return !texto.isEmpty() && texto.at(0).isPrint();
}

}  // namespace

// Checks each text field of the current row one character at a time and returns the first
// character whose Cp1252Code is negative, together with its field. Non-text fields are skipped. An
// empty text has no characters to fail.
std::optional<TTextoNaoGravavel> TextoNaoGravavel(db::TQuery& q) {
  for (int i = 0; i < q.FieldCount(); ++i) {
    const db::TField& campo = q.Fields(i);
    const db::TValue& valor = campo.Value();
    if (valor.Kind() != db::TValueKind::Text) continue;
    const std::string& texto = valor.RawText();
    // utf8::Next moves `pos` past one whole character, which is why the loop has no increment of
    // its own. For that reason `substr(inicio, pos - inicio)` is exactly that character's bytes.
    for (std::size_t pos = 0; pos < texto.size();) {
      const std::size_t inicio = pos;
      if (utf8::Cp1252Code(utf8::Next(texto, pos)) < 0)
        return TTextoNaoGravavel{campo.FieldName(), texto.substr(inicio, pos - inicio)};
    }
  }
  return std::nullopt;
}

TfrmCadastro::TfrmCadastro(const char* nome, const QString& legenda, std::string janelaLog, QWidget* parent)
    : QDialog(parent), janelaLog_(std::move(janelaLog)) {
  setObjectName(nome);
  setWindowTitle(legenda);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(4, 4, 4, 0);
  // barra_ must exist before any Botao or BotaoNavegador call, since each of them appends to it.
  // The buttons appear in the order they are created.
  barra_ = new QHBoxLayout;
  btNovo = Botao("btNovo", QStringLiteral("&Novo"), QStringLiteral("Incluir item - F2"));
  btAlterar = Botao("btAlterar", QStringLiteral("&Alterar"), QStringLiteral("Alterar item - F3"));
  btexcluir = Botao("btexcluir", QStringLiteral("&Excluir"), QStringLiteral("Excluir item - F5"));
  btGravar = Botao("btGravar", QStringLiteral("&Gravar"), QStringLiteral("Gravar dados - F10"));
  btCancelar = Botao("btCancelar", QStringLiteral("&Cancelar"), QStringLiteral("Abandonar dados - F6"));
  btFechar = Botao("btFechar", QStringLiteral("&Fechar"), QStringLiteral("Fechar janela - ESC"));
  // Adds a 12-pixel gap between the mode buttons and the navigator arrows.
  barra_->addSpacing(12);
  btPrimeiro = BotaoNavegador("btPrimeiro", Qt::UpArrow, QStringLiteral("Primeiro"));
  btAnterior = BotaoNavegador("btAnterior", Qt::LeftArrow, QStringLiteral("Anterior"));
  btProximo = BotaoNavegador("btProximo", Qt::RightArrow, QStringLiteral("Próximo"));
  btUltimo = BotaoNavegador("btUltimo", Qt::DownArrow, QStringLiteral("Último"));
  // Navegar does nothing until SetNavegacao names a dataset, or while that dataset is closed.
  connect(btPrimeiro, &QToolButton::clicked, this, Protegido([this] { Navegar(&db::TQuery::First); }));
  connect(btAnterior, &QToolButton::clicked, this, Protegido([this] { Navegar(&db::TQuery::Prior); }));
  connect(btProximo, &QToolButton::clicked, this, Protegido([this] { Navegar(&db::TQuery::Next); }));
  connect(btUltimo, &QToolButton::clicked, this, Protegido([this] { Navegar(&db::TQuery::Last); }));
  // "&Fechar" goes through reject, so the check that refuses to close in edit mode runs here as
  // well.
  connect(btFechar, &QPushButton::clicked, this, &TfrmCadastro::reject);
  barra_->addStretch();
  raiz->addLayout(barra_);
  corpo_ = new QVBoxLayout;
  raiz->addLayout(corpo_, 1);
  StatusBar2 = new QStatusBar(this);
  StatusBar2->setObjectName("StatusBar2");
  StatusBar2->setSizeGripEnabled(false);
  Ebar = new QStatusBar(this);
  Ebar->setObjectName("Ebar");
  raiz->addWidget(StatusBar2);
  raiz->addWidget(Ebar);
  // The starting states define the browse set: "&Gravar" and "&Cancelar" are off and the others
  // are on. A single Controlarbotoes call swaps this to the edit set, which turns "&Fechar" off,
  // and that is what Editando tests.
  botoes_ = {btNovo, btAlterar, btexcluir, btGravar, btCancelar, btFechar, btPrimeiro, btAnterior, btProximo, btUltimo};
  btGravar->setEnabled(false);
  btCancelar->setEnabled(false);
}

TfrmCadastro::~TfrmCadastro() = default;

QPushButton* TfrmCadastro::Botao(const char* nome, const QString& texto, const QString& dica) {
  auto* b = new QPushButton(texto, this);
  b->setObjectName(nome);
  b->setToolTip(dica);
  // Enter belongs to the edits (it moves to the next one), never to a button.
  b->setAutoDefault(false);
  // With NoFocus, clicking a bar button leaves the keyboard focus in the edit the user was typing
  // in.
  b->setFocusPolicy(Qt::NoFocus);
  barra_->addWidget(b);
  return b;
}

QToolButton* TfrmCadastro::BotaoNavegador(const char* nome, Qt::ArrowType seta, const QString& dica) {
  auto* b = new QToolButton(this);
  b->setObjectName(nome);
  b->setArrowType(seta);
  b->setToolTip(dica);
  b->setFocusPolicy(Qt::NoFocus);
  barra_->addWidget(b);
  return b;
}

void TfrmCadastro::Navegar(void (db::TQuery::*mover)()) {
  if (navegacao_ != nullptr && navegacao_->Active()) (navegacao_->*mover)();
}

void TfrmCadastro::AdicionarBotoes(std::initializer_list<QWidget*> botoes) {
  // An added widget keeps the enabled state it has at this moment. If it is on, it is on in browse
  // mode and off while editing.
  botoes_.insert(botoes_.end(), botoes.begin(), botoes.end());
}

void TfrmCadastro::Controlarbotoes() {
  // This toggles rather than sets. Two calls in a row restore the previous set, so each mode
  // change must call it exactly once.
  for (QWidget* b : botoes_) b->setEnabled(!b->isEnabled());
}

void TfrmCadastro::BotoesNavegacao() {
  // Flips only from the edit set, so calling it while browsing changes nothing.
  if (Editando()) Controlarbotoes();
}

void TfrmCadastro::ControlarCampos() {
  // camposSomenteLeitura_ starts true, so the first call makes the controls writable.
  camposSomenteLeitura_ = !camposSomenteLeitura_;
  AplicarCampos();
}

void TfrmCadastro::AplicarCampos() {
  DefinirSomenteLeitura(this, camposSomenteLeitura_);
  // This must come after the general pass, or that pass would make the always read-only controls
  // writable again.
  for (TControleDados* c : SempreSomenteLeitura()) c->SetSomenteLeitura(true);
}

void TfrmCadastro::Navegacao() {
  BotoesNavegacao();
  // Fields are flipped only when they are writable, so Navegacao called while browsing leaves them
  // read-only.
  if (!camposSomenteLeitura_) ControlarCampos();
}

void TfrmCadastro::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // showEvent fires on every show. mostrada_ limits FormShow to the first one.
  if (!mostrada_) {
    mostrada_ = true;
    FormShow();
  }
}

void TfrmCadastro::DefinirPaineis(QStatusBar* barra, std::initializer_list<const char*> textos,
                                  std::vector<QLabel*>* paineis) {
  for (const char* texto : textos) {
    auto* painel = new QLabel(QString::fromUtf8(texto), barra);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    painel->setMinimumWidth(60);
    // A panel with empty text gets stretch 1 and takes the spare width. A labelled panel keeps its
    // own size.
    barra->addWidget(painel, texto[0] == '\0' ? 1 : 0);
    if (paineis != nullptr) paineis->push_back(painel);
  }
}

void TfrmCadastro::DefinirPaineisEbar(int quantidade) {
  for (int i = 0; i < quantidade; ++i) DefinirPaineis(Ebar, {""}, &paineisEbar_);
  // Every Ebar panel starts empty and stretches. The first one, which holds the hints, is given at
  // least 360 pixels.
  if (!paineisEbar_.empty()) paineisEbar_.front()->setMinimumWidth(360);
}

void TfrmCadastro::DefinirTeclas(QAbstractButton* pesquisa, QAbstractButton* atualizar, QAbstractButton* municipio) {
  pesquisa_ = pesquisa;
  atualizar_ = atualizar;
  municipio_ = municipio;
}

bool TfrmCadastro::TeclaPadrao(int tecla) {
  QAbstractButton* botao = nullptr;
  switch (tecla) {
    case Qt::Key_F3:
      botao = pesquisa_;
      break;
    case Qt::Key_F5:
      // F5 reaches atualizar_ only while "&Alterar" is enabled, which is browse mode.
      if (btAlterar->isEnabled()) botao = atualizar_;
      break;
    case Qt::Key_F11:
      botao = municipio_;
      break;
    case Qt::Key_F2:
      botao = btNovo;
      break;
    case Qt::Key_F6:
      botao = btexcluir;
      break;
    case Qt::Key_F7:
      botao = btCancelar;
      break;
    case Qt::Key_F10:
      botao = btGravar;
      break;
    case Qt::Key_Escape:
      botao = btFechar;
      break;
    default:
      return false;
  }
  // A disabled button ignores the click: each key acts only in its own mode.
  if (botao != nullptr) botao->click();
  // A listed key counts as used even when its button was never given (pesquisa_ or municipio_
  // still null). It is consumed and does not reach QDialog.
  return true;
}

// Subclasses override this to add their own keys and fall back to TeclaPadrao for the rest.
bool TfrmCadastro::FormKeyDown(QKeyEvent* evento) { return TeclaPadrao(evento->key()); }

void TfrmCadastro::keyPressEvent(QKeyEvent* evento) {
  // Only unmodified keys are matched, so Shift+F2 and similar combinations go on to QDialog.
  if (evento->modifiers() == Qt::NoModifier && FormKeyDown(evento)) return;
  QDialog::keyPressEvent(evento);
}

void TfrmCadastro::reject() {
  // While editing, closing is refused, and FormClose runs only when the window really closes.
  if (Editando()) return;
  FormClose();
  QDialog::reject();
}

void TfrmCadastro::FalhaGravacao(db::TTransaction& transacao, const std::string& linha1, const std::string& linha2,
                                 const std::exception& erro) {
  // The rollback comes first so that the dataset state checked next is the one after the rollback.
  DesfazerERegistrar(transacao, erro);
  // Rolling back undoes a row posted by this save: it is back in its editors.
  const bool mantido = navegacao_ != nullptr && (navegacao_->State() == db::TDataSetState::dsEdit ||
                                                 navegacao_->State() == db::TDataSetState::dsInsert);
  InformarFalhaGravacao(linha1, linha2, erro, mantido);
}

void TfrmCadastro::FalhaExclusao(db::TTransaction& transacao, const std::string& titulo, const std::exception& erro) {
  DesfazerERegistrar(transacao, erro);
  InformarFalhaExclusao(titulo, erro);
}

void TfrmCadastro::DesfazerERegistrar(db::TTransaction& transacao, const std::exception& erro) {
  try {
    // A rollback that throws Exception is ignored so that logging and the user's message still
    // happen.
    transacao.RollbackRetaining();
  } catch (const Exception&) {
    // The connection may be gone; the failure itself is what the user must see.
  }
  TAppException log;
  log.SetErrorLog((PastaDados() / "Valdrinerros.log").string());
  log.SetFormAtual(janelaLog_);
  log.SetShowExcep(false);
  try {
    // Only EInOutError from the logger is caught here. Any other exception propagates.
    log.LogException(this, erro);
  } catch (const EInOutError& falhaLog) {
    // The user still hears of the failure; the log's own failure goes to the console.
    std::cerr << "fiscora: " << erro.what() << " (" << falhaLog.what() << ")\n";
  }
}

bool TfrmCadastro::TextoGravavel(db::TQuery& dados, QWidget* foco) {
  const std::optional<TTextoNaoGravavel> ruim = TextoNaoGravavel(dados);
  if (!ruim) return true;
  ExibirMensagem("O campo " + ruim->Campo + " tem um caractere que não pode ser gravado: " + ruim->Caractere,
                 "Troque esse caractere e grave novamente.", "", "!", "1");
  if (foco != nullptr) foco->setFocus();
  return false;
}

void TfrmCadastro::DefinirCamposMunicipio(std::vector<std::pair<QWidget*, QString>> campos) {
  camposMunicipio_ = std::move(campos);
  for (const auto& [campo, nome] : camposMunicipio_) {
    // ClickFocus keeps Tab and Enter from stopping on these fields. The filter sees their keys
    // before they do.
    campo->setFocusPolicy(Qt::ClickFocus);
    campo->installEventFilter(this);
  }
}

void TfrmCadastro::EscolherMunicipio(db::TQuery& dados) {
  TfrmPesCidades pesquisa(this);
  // Result 1 is QDialog::Accepted. A cancelled search, or a closed or empty result, leaves the row
  // unchanged.
  if (pesquisa.exec() != 1 || !pesquisa.qrPadrao.Active() || pesquisa.qrPadrao.IsEmpty()) return;
  db::TQuery& m = pesquisa.qrPadrao;
  dados.FieldByName("CIDADE").SetAsString(
      StringCollection.Maiusculas(RemoverAcentos(m.FieldByName("MUNICIPIO").AsString(), false)));
  dados.FieldByName("UF").SetAsString(m.FieldByName("UF").AsString());
  dados.FieldByName("IBGEUF").SetAsString(m.FieldByName("COD_UF_IBGE").DisplayText());
  dados.FieldByName("IBGECIDADE").SetAsString(m.FieldByName("COD_MUN_IBGE").DisplayText());
  // The typist goes on with what follows the town (the postal code, say).
  if (camposMunicipio_.empty()) return;
  // The search starts from the last municipality field, so the focus skips all of them, given that
  // they were listed in tab order.
  if (QWidget* proximo = ProximaParada(camposMunicipio_.back().first)) proximo->setFocus(Qt::TabFocusReason);
}

bool TfrmCadastro::eventFilter(QObject* objeto, QEvent* evento) {
  // Only edit mode is filtered. While browsing, keys pass through untouched.
  if (evento->type() == QEvent::KeyPress && Editando()) {
    const auto campo = std::find_if(camposMunicipio_.begin(), camposMunicipio_.end(),
                                    [objeto](const auto& c) { return c.first == objeto; });
    // Only text keys are blocked, so Tab and the arrows still work. Returning true keeps the key
    // out of the field.
    if (campo != camposMunicipio_.end() && TeclaDeTexto(*static_cast<QKeyEvent*>(evento))) {
      ExibirMensagem(campo->second.toStdString() + ": o campo é preenchido pela pesquisa de municípios",
                     "Escolha o município com F11 ou com o botão \"...\" ao lado.",
                     "O que foi digitado não foi guardado.", "!", "1");
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmCadastro::ReconectarBanco() {
  dmDados->BDValdrin.Close();
  dmDados->BDValdrin.Open();
}

void TfrmCadastro::Rotular(QGridLayout* grade, int linha, int coluna, int vao, const QString& rotulo,
                           QWidget* controle) {
  ultimoRotulo_ = new QLabel(rotulo, grade->parentWidget());
  ultimoRotulo_->setBuddy(controle);
  // Each logical row uses two grid rows, with the label above the control. For example, linha 3
  // puts the label at row 6 and the control at row 7.
  grade->addWidget(ultimoRotulo_, 2 * linha, coluna, 1, vao);
  grade->addWidget(controle, 2 * linha + 1, coluna, 1, vao);
}

TDBEdit* TfrmCadastro::Editor(QGridLayout* grade, int linha, int coluna, int vao, const QString& rotulo,
                              TDataSource* fonte, const char* campo, const char* nome) {
  auto* edit = new TDBEdit(grade->parentWidget());
  // The default name comes from the field. For example, campo "CEP" gives "edCEP".
  edit->setObjectName(nome != nullptr ? QString::fromUtf8(nome) : QStringLiteral("ed") + QString::fromUtf8(campo));
  edit->SetCampo(fonte, campo);
  Rotular(grade, linha, coluna, vao, rotulo, edit);
  return edit;
}

TDBComboBox* TfrmCadastro::Combo(QGridLayout* grade, int linha, int coluna, int vao, const QString& rotulo,
                                 TDataSource* fonte, const char* campo, std::initializer_list<const char*> valores,
                                 const char* nome) {
  auto* combo = new TDBComboBox(grade->parentWidget());
  combo->setObjectName(nome != nullptr ? QString::fromUtf8(nome) : QStringLiteral("cb") + QString::fromUtf8(campo));
  // Each value is used both as the shown text and as the stored value.
  for (const char* v : valores) combo->AdicionarPar(QString::fromUtf8(v), v);
  combo->SetCampo(fonte, campo);
  Rotular(grade, linha, coluna, vao, rotulo, combo);
  return combo;
}

bool TfrmCadastro::ConfirmarGravacao(db::TQuery& dados, QWidget* foco) {
  if (!TextoGravavel(dados, foco)) return false;
  // Only an answer of 6 confirms the save. Any other answer returns the focus to `foco` and
  // refuses it.
  if (ExibirMensagem("Confirma as informações?", "", "", "?", "1") == 6) return true;
  foco->setFocus();
  return false;
}
