/*
 * Runs the login box that the main window opens on its first show. The constructor lays out the
 * gradient band, the upper-case name and password edits and the two buttons, installs the Enter
 * handling and wires the buttons. "Identificar-se" reads TBUSER, finds the row by NOME and checks
 * the password hash; on success it fills the main window's panels, access level and operator and
 * accepts. Failures are counted, and from the fifth in a row each one starts a single-shot wait
 * during which tries are refused. "Desistir", Escape and reject all shut the program down.
 */
#include "untSenha.h"

#include <Clock.h>
#include <DateTimeText.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "BandaGradiente.h"
#include "CausasBanco.h"
#include "ControleEdicao.h"
#include "DbError.h"
#include "Dialogos.h"
#include "LimiteTexto.h"
#include "Maiusculas.h"
#include "PasswordHash.h"
#include "Protecao.h"
#include "untDados.h"
#include "untFuncoes.h"
#include "untPrincipal.h"

namespace {

// Shows each typed character of the password as '#'.
class TEstiloSenha : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* retorno) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '#';
    return QProxyStyle::styleHint(hint, option, widget, retorno);
  }
};

// Each edit upper-cases what is typed and has its length limited by LimitarSemCortar: 20 for the
// name and 10 for the password at the calls below.
QLineEdit* Campo(const char* nome, int tamanho, QWidget* dono) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(nome);
  e->setValidator(new TValidadorMaiusculas(e));
  LimitarSemCortar(*e, tamanho);
  return e;
}

// The login is the one box whose last field leads to its button: Enter in the
// password goes on to "Identificar-se", where the next Enter logs in, as the
// typist of a login expects; it presses nothing by itself.
class TEnterAteIdentificar : public QObject {
 public:
  // Parented to the password edit, so the filter is freed with it.
  TEnterAteIdentificar(QLineEdit* senha, QPushButton* identificar) : QObject(senha), identificar_(identificar) {}

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    // Events other than an Enter key press pass on unchanged; Enter is consumed after the focus
    // moves.
    if (evento->type() != QEvent::KeyPress || !TeclaEnter(*static_cast<const QKeyEvent*>(evento)))
      return QObject::eventFilter(objeto, evento);
    identificar_->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  QPushButton* identificar_;
};

}  // namespace

// The flags leave the close button out of the title bar; Escape still reaches reject.
TfrmSenha::TfrmSenha(TfrmPrincipal& principal)
    : QDialog(&principal, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      principal_(principal) {
  setObjectName("frmSenha");
  setWindowTitle(QStringLiteral("Identificação de usuário"));

  auto* banda = new TBandaGradiente(Qt::blue, QColor(0, 0, 128), this);
  banda->setFixedHeight(41);
  banda->SetTexto(QStringLiteral("Identifique-se, por favor"));
  Edit1 = Campo("Edit1", 20, this);
  Edit2 = Campo("Edit2", 10, this);
  Edit2->setEchoMode(QLineEdit::Password);
  auto* estilo = new TEstiloSenha;
  // Parented to the edit so that the style is freed with it.
  estilo->setParent(Edit2);
  Edit2->setStyle(estilo);
  BitBtn2 = new QPushButton(QStringLiteral("&Identificar-se"), this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn1 = new QPushButton(QStringLiteral("&Desistir"), this);
  BitBtn1->setObjectName("BitBtn1");
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->addWidget(new QLabel(QStringLiteral("Verifique a data do sistema!!!"), StatusBar1));
  Espera = new QTimer(this);
  Espera->setObjectName("Espera");
  Espera->setSingleShot(true);

  auto* campos = new QGridLayout;
  campos->setContentsMargins(16, 12, 16, 8);
  campos->addWidget(new QLabel(QStringLiteral("Usuário:"), this), 0, 0);
  campos->addWidget(Edit1, 0, 1);
  campos->addWidget(new QLabel(QStringLiteral("Senha:"), this), 1, 0);
  campos->addWidget(Edit2, 1, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(BitBtn2);
  botoes->addWidget(BitBtn1);
  campos->addLayout(botoes, 2, 0, 1, 2);
  auto* tudo = new QVBoxLayout(this);
  tudo->setContentsMargins(0, 0, 0, 0);
  tudo->addWidget(banda);
  tudo->addLayout(campos);
  tudo->addWidget(StatusBar1);
  setFixedWidth(380);

  // Enter moves through the edits; the buttons answer it only when they hold the focus.
  TControleEdicao::Instalar(this);
  Edit2->installEventFilter(new TEnterAteIdentificar(Edit2, BitBtn2));
  connect(BitBtn2, &QPushButton::clicked, this, Protegido([this] { BitBtn2Click(); }));
  connect(BitBtn1, &QPushButton::clicked, this, Protegido([this] { BitBtn1Click(); }));
}

void TfrmSenha::showEvent(QShowEvent* event) {
  // Cleared on each show, so a box shown again starts not logged in.
  LoginEfetuado = false;
  QDialog::showEvent(event);
  Edit1->setFocus();
}

void TfrmSenha::reject() { BitBtn1Click(); }

void TfrmSenha::BitBtn1Click() {
  principal_.FinalizarOSistema();
  // The program is ending; the box goes with the loop it ran.
  QDialog::done(QDialog::Rejected);
}

void TfrmSenha::Falhou(const char* mensagem) {
  // The count only grows on failures and returns to 0 at a login. With kFalhasAntesDeEsperar 5 and
  // EsperaMs 3000, the fifth wrong try starts a 3000 ms wait, and every later failure restarts it.
  if (++falhas_ >= kFalhasAntesDeEsperar) {
    Espera->start(EsperaMs);
  }
  MsgAtencao(mensagem, "!");
  Edit2->setFocus();
}

void TfrmSenha::BitBtn2Click() {
  // A try during the wait is refused without reading TBUSER and does not count as a failure.
  if (Espera->isActive()) {
    StatusBar1->showMessage(QStringLiteral("Aguarde alguns segundos para tentar de novo"), EsperaMs);
    return;
  }
  const std::string nome = Edit1->text().toStdString();
  const std::string senha = Edit2->text().toStdString();
  // Local query on BDValdrin; each path closes it before returning or showing an error.
  db::TQuery usuarios;
  try {
    if (!dmDados) throw db::EDatabaseError("Sem conexão com a base de dados");
    dmDados->BDValdrin.Open();
    usuarios.SetDatabase(&dmDados->BDValdrin);
    usuarios.SetSQL("select * from TBUSER");
    usuarios.Open();
    // The user is looked up by NOME with the name as typed, which the validator has already
    // upper-cased.
    if (!usuarios.Locate("NOME", nome)) {
      usuarios.Close();
      Falhou("Usuário nao cadastrado");
      return;
    }
    const db::TField& guardada = usuarios.FieldByName("SENHA");
    // Only the salted hash is compared; a null or plain-text value never matches.
    const bool confere = !guardada.IsNull() && crypto::VerifyPassword(senha, guardada.AsString());
    if (!confere) {
      usuarios.Close();
      Falhou("Senha Incorreta");
      return;
    }
    // Read before Close, while the matched row is current.
    const int acesso = usuarios.FieldByName("ACESSO").AsInteger();
    usuarios.Close();
    Entrar(nome, acesso);
  } catch (const std::exception& e) {
    usuarios.Close();
    Dialogos().Excecao(TextoFalha(e));
  }
}

void TfrmSenha::Entrar(const std::string& nome, int acesso) {
  falhas_ = 0;
  principal_.Painel(1)->setText(QString::fromStdString("OPERADOR: " + nome));
  principal_.Painel(2)->setText(QString::fromStdString(FormatarDataHora(Clock::Now(), "dd/mm/yy hh:nn")));
  NivelAcesso = acesso;
  principal_.Painel(3)->setText(QStringLiteral("ACESSO: %1").arg(acesso));
  principal_.Operador = nome;
  LoginEfetuado = true;
  // accept ends the exec in TfrmPrincipal::FormShow, which then goes on to the caption and the
  // company check.
  accept();
}
