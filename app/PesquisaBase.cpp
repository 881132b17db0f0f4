/*
 * Provides the search dialog shared by the search windows and the radio group that picks its LIKE
 * mode. TfrmPesquisa shows qrPadrao in DBGrid1 through DataSource1; the caller sets the columns,
 * reopens the query with its parameters and may locate a row by its leading text. OK sets the
 * caller's flag and closes with 1, while Cancel, Escape and the close button close with 2 through
 * BitBtn2; the query is closed on the way out unless OK was pressed. Keys go through TratarTecla,
 * from the event filter or the dialog's own key events.
 */
#include "PesquisaBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "CausasBanco.h"
#include "DbError.h"
#include "Dialogos.h"
#include "Protecao.h"
#include "Utf8.h"
#include "untDados.h"
#include "untFuncoes.h"

namespace {

// The texts of the first three status panels; kLarguraPainel has widths for four, the fourth
// starting empty.
constexpr const char* kPaineisFixos[] = {"Digite a informação desejada para pesquisar", "ENTER - CONFIRMAR",
                                         "ESC - CANCELAR"};
constexpr int kLarguraPainel[] = {300, 130, 130, 200};

}  // namespace

TGrupoModos::TGrupoModos(QWidget* parent) : QGroupBox(QStringLiteral("Tipo da Pesquisa"), parent) {
  setObjectName("GroupBox1");
  rb1 = new QRadioButton(QStringLiteral("F5 - Começa com"), this);
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton(QStringLiteral("F6 - Contém"), this);
  rb2->setObjectName("rb2");
  rb3 = new QRadioButton(QStringLiteral("F7 - Termina Com"), this);
  rb3->setObjectName("rb3");
  rb1->setChecked(true);
  auto* layout = new QHBoxLayout(this);
  for (QRadioButton* rb : {rb1, rb2, rb3}) {
    // Without focus, typing stays with the grid; the mode changes by click or through Tecla.
    rb->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(rb);
  }
}

TModoPesquisa TGrupoModos::Modo() const {
  if (rb2->isChecked()) return TModoPesquisa::Contem;
  return rb3->isChecked() ? TModoPesquisa::TerminaCom : TModoPesquisa::ComecaCom;
}

void TGrupoModos::SetModo(TModoPesquisa modo) {
  (modo == TModoPesquisa::Contem ? rb2 : modo == TModoPesquisa::TerminaCom ? rb3 : rb1)->setChecked(true);
}

// True when F5, F6 or F7 chose a mode, so the caller can consume the key.
bool TGrupoModos::Tecla(int tecla) {
  switch (tecla) {
    case Qt::Key_F5:
      SetModo(TModoPesquisa::ComecaCom);
      return true;
    case Qt::Key_F6:
      SetModo(TModoPesquisa::Contem);
      return true;
    case Qt::Key_F7:
      SetModo(TModoPesquisa::TerminaCom);
      return true;
    default:
      return false;
  }
}

// okPressionado is kept by reference, so the caller's bool must outlive the dialog; only OK sets
// it, and nothing here resets it.
TfrmPesquisa::TfrmPesquisa(const char* nome, const QString& legenda, bool& okPressionado, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      okPressionado_(okPressionado) {
  setObjectName(nome);
  setWindowTitle(legenda);
  resize(720, 480);
  DataSource1 = std::make_unique<TDataSource>(qrPadrao);

  DBGrid1 = new TDBGrid(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  DBGrid1->setShowGrid(true);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn1->setAutoDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn2->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, Protegido([this] { BitBtn1Click(); }));
  connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  DefinirPaineis(3);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BitBtn1);
  botoes->addWidget(BitBtn2);
  topo_ = new QVBoxLayout;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(topo_);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(botoes);
  layout->addWidget(StatusBar1);

  // The filter lets the dialog see keys meant for the grid and buttons first, when previewTeclas_
  // is set.
  DBGrid1->installEventFilter(this);
  BitBtn1->installEventFilter(this);
  BitBtn2->installEventFilter(this);
  Conectar();
}

TfrmPesquisa::~TfrmPesquisa() {
  // The grid goes before the list it shows.
  DBGrid1->SetFonte(nullptr);
}

void TfrmPesquisa::DefinirColunas(std::vector<TColunaGrade> colunas) {
  DBGrid1->SetFonte(DataSource1.get(), std::move(colunas));
}

void TfrmPesquisa::DefinirCorAlternada(const QColor& cor, bool fixasCinza) {
  // An invalid colour turns alternating rows off and leaves AlternateBase as it was.
  DBGrid1->setAlternatingRowColors(cor.isValid());
  QPalette paleta = DBGrid1->palette();
  if (cor.isValid()) paleta.setColor(QPalette::AlternateBase, cor);
  DBGrid1->setPalette(paleta);
  if (fixasCinza) {
    QPalette titulos = DBGrid1->horizontalHeader()->palette();
    titulos.setColor(QPalette::Button, Qt::gray);
    DBGrid1->horizontalHeader()->setPalette(titulos);
  }
}

void TfrmPesquisa::CriarTimer() {
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Single-shot at 50 ms; Timer1 exists only after CriarTimer, so that call must come first.
  Timer1->setInterval(50);
  Timer1->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, Protegido([this] { Timer1Timer(); }));
}

void TfrmPesquisa::DefinirPaineis(int quantidade) {
  while (static_cast<int>(paineis_.size()) < quantidade) {
    const std::size_t i = paineis_.size();
    auto* painel = new QLabel(StatusBar1);
    painel->setObjectName(QStringLiteral("Painel%1").arg(i));
    painel->setMinimumWidth(kLarguraPainel[i]);
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Sunken);
    if (i < std::size(kPaineisFixos)) painel->setText(QString::fromUtf8(kPaineisFixos[i]));
    StatusBar1->addWidget(painel);
    paineis_.push_back(painel);
  }
}

void TfrmPesquisa::Conectar() {
  if (!dmDados) return;
  qrPadrao.SetDatabase(&dmDados->BDValdrin);
  qrPadrao.SetTransaction(&dmDados->BDTrans);
}

// The query is closed before the callback, so the callback can set parameters; a database error
// from any step is shown in a box and not passed on.
void TfrmPesquisa::Reabrir(const std::function<void()>& parametros) {
  try {
    qrPadrao.Close();
    if (parametros) parametros();
    qrPadrao.Open();
  } catch (const db::EDatabaseError& e) {
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmPesquisa::IrParaPrimeiro() {
  if (qrPadrao.Active()) qrPadrao.First();
}

bool TfrmPesquisa::Localizar(std::initializer_list<std::pair<std::string_view, std::string_view>> campos) {
  try {
    for (const auto& [campo, texto] : campos) {
      // Pairs are tried in order; the first field with a row starting with its text wins,
      // searching from row 1.
      if (const int linha = LinhaQueComeca(campo, texto, 1)) {
        qrPadrao.SetRecNo(linha);
        return true;
      }
    }
  } catch (const db::EDatabaseError&) {
    // A list without the field has nothing to find.
  }
  return false;
}

int TfrmPesquisa::LinhaQueComeca(std::string_view campo, std::string_view texto, int inicio) {
  if (!qrPadrao.Active()) return 0;
  const db::TField& procurado = qrPadrao.FieldByName(campo);
  int indice = 0;
  while (&qrPadrao.Fields(indice) != &procurado) ++indice;
  // The rows past those read come in as the search reaches them.
  for (int linha = std::max(inicio, 1); linha <= qrPadrao.RecordCount() || qrPadrao.FetchMore() > 0; ++linha) {
    const db::TValue& valor = qrPadrao.RowValue(linha, indice);
    // Nulls are skipped; the match is a prefix of the displayed text ignoring accents, so "Acu"
    // finds "Açúcar".
    if (!valor.IsNull() && utf8::StartsWithTextIgnoringAccents(valor.DisplayText(), texto)) return linha;
  }
  return 0;
}

void TfrmPesquisa::NaoEncontrado(const std::string& mensagem) {
  ExibirMensagem(mensagem, "", "", "!", "");
  IrParaPrimeiro();
}

void TfrmPesquisa::BitBtn1Click() {
  okPressionado_ = true;
  done(1);
}

void TfrmPesquisa::done(int resultado) {
  // Every close path passes here, so FormClose runs before the result is set.
  FormClose();
  QDialog::done(resultado);
}

// The close button and Escape through QDialog end as a Cancel click.
void TfrmPesquisa::reject() { BitBtn2->click(); }

void TfrmPesquisa::FormClose() {
  if (!okPressionado_) qrPadrao.Close();
}

void TfrmPesquisa::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  // Spontaneous shows come from the window system, such as a restore; only a show by the program
  // focuses the grid and runs FormShow.
  if (evento->spontaneous()) return;
  DBGrid1->setFocus();
  FormShow();
}

std::string TfrmPesquisa::TextoInicial(QChar tecla) {
  // The space bar starts an empty text; any other key starts it with itself.
  return tecla == u' ' ? std::string() : QString(tecla).toStdString();
}

bool TfrmPesquisa::LetraOuDigito(QChar tecla) {
  const char16_t c = tecla.unicode();
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool TfrmPesquisa::FormKeyDown(QKeyEvent* evento) {
  if (evento->key() != Qt::Key_Escape) return false;
  BitBtn2->click();
  return true;
}

bool TfrmPesquisa::FormKeyPress(QChar) { return false; }

void TfrmPesquisa::Timer1Timer() {
  Timer1->stop();
  // The space bar, as if typed: the member's key handler opens the input box.
  QWidget* alvo = QApplication::focusWidget();
  // With the focus outside this dialog, the key goes to the grid instead.
  if (alvo == nullptr || alvo->window() != this) alvo = DBGrid1;
  QCoreApplication::postEvent(alvo,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
}

bool TfrmPesquisa::TratarTecla(QKeyEvent* evento) {
  if (FormKeyDown(evento)) return true;
  const QString texto = evento->text();
  // Only a key that types one printable character reaches FormKeyPress; Escape was handled before.
  if (texto.size() != 1 || !texto.at(0).isPrint()) return false;
  return FormKeyPress(texto.at(0));
}

bool TfrmPesquisa::eventFilter(QObject* alvo, QEvent* evento) {
  if (previewTeclas_ && evento->type() == QEvent::KeyPress && isVisible())
    if (TratarTecla(static_cast<QKeyEvent*>(evento))) return true;
  return QDialog::eventFilter(alvo, evento);
}

void TfrmPesquisa::keyPressEvent(QKeyEvent* evento) {
  // Without the preview only keys typed on the window itself count.
  if (!previewTeclas_ && hasFocus() && TratarTecla(evento)) return;
  QDialog::keyPressEvent(evento);
}
