#pragma once
// The login box: user name and password checked against TBUSER, the password
// against its stored salted hash. Success fills the main window's operator,
// access level and status panels; "&Desistir" (or Escape) shuts the program down.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

class TfrmPrincipal;

class TfrmSenha : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmSenha(TfrmPrincipal& principal);

  QLineEdit* Edit1;      // user name, upper case
  QLineEdit* Edit2;      // password, upper case, shown as '#'
  QPushButton* BitBtn2;  // "&Identificar-se"
  QPushButton* BitBtn1;  // "&Desistir"
  QStatusBar* StatusBar1;
  bool LoginEfetuado = false;

  // After this many failures in a row each try waits EsperaMs first, so
  // passwords cannot be guessed quickly; nobody is ever locked out.
  static constexpr int kFalhasAntesDeEsperar = 5;
  int EsperaMs = 3000;
  QTimer* Espera;  // single shot; tries are refused while it runs

  void BitBtn2Click();
  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  TfrmPrincipal& principal_;
  int falhas_ = 0;

  void Falhou(const char* mensagem);
  void Entrar(const std::string& nome, int acesso);
};
