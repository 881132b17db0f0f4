#pragma once
// What the registration windows share: the button bar ("&Novo" ... "&Fechar",
// the navigator), the two status bars, the browse and edit modes, the keys that
// press the bar's buttons, a window that cannot be closed while a row is
// edited, and the handling of a save that fails (the user is told and the
// failure is logged; the typed row stays in edit mode so nothing is lost).

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AtualizacaoSQL.h"
#include "DBFonte.h"
#include "Query.h"
#include "Transaction.h"

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class TControleDados;
class TDBComboBox;
class TDBEdit;
class TAppException;

// The first text field of the row being edited holding a character that
// Windows-1252 (the databases' character set) cannot store, with that character.
struct TTextoNaoGravavel {
  std::string Campo;
  std::string Caractere;
};
std::optional<TTextoNaoGravavel> TextoNaoGravavel(db::TQuery& dados);

class TfrmCadastro : public QDialog {
  Q_OBJECT

 public:
  // `janelaLog` names the window in the error log ("Janela Ativa: ").
  TfrmCadastro(const char* nome, const QString& legenda, std::string janelaLog, QWidget* parent);
  ~TfrmCadastro() override;

  QPushButton* btNovo;
  QPushButton* btAlterar;
  QPushButton* btexcluir;
  QPushButton* btGravar;
  QPushButton* btCancelar;
  QPushButton* btFechar;
  QToolButton* btPrimeiro;
  QToolButton* btAnterior;
  QToolButton* btProximo;
  QToolButton* btUltimo;
  QStatusBar* StatusBar2;  // the keys
  QStatusBar* Ebar;        // hints in its first panel

  QLabel* PainelEbar(int indice) const { return paineisEbar_.at(static_cast<std::size_t>(indice)); }
  // Edit mode: "&Fechar" is disabled between "&Novo"/"&Alterar" and "&Gravar"/"&Cancelar".
  bool Editando() const { return !btFechar->isEnabled(); }

  // Closes the window when "&Fechar" is enabled; in edit mode nothing happens.
  void reject() override;
  // The first show of the window.
  virtual void FormShow() {}

 protected:
  // The dataset the navigator moves through.
  void SetNavegacao(db::TQuery* dados) { navegacao_ = dados; }
  // The widgets whose enabled state Controlarbotoes flips beside the bar's own.
  void AdicionarBotoes(std::initializer_list<QWidget*> botoes);
  // Flips the enabled state of every button of the mode (browse <-> edit).
  void Controlarbotoes();
  // Leaves the bar in the browsing set, whatever it was in.
  void BotoesNavegacao();
  // Flips every data control between read-only (browsing) and writable
  // (editing), except those SempreSomenteLeitura names.
  void ControlarCampos();
  void AplicarCampos();
  virtual std::vector<TControleDados*> SempreSomenteLeitura() const { return {}; }
  // Leaves edit mode: the bar and the data controls in their browsing sets.
  virtual void Navegacao();

  // The layout above the status bars, where the window puts its page.
  QVBoxLayout* Corpo() const { return corpo_; }
  // The bar's layout, for a window's extra buttons (print, search).
  QHBoxLayout* Barra() const { return barra_; }
  void DefinirPaineis(QStatusBar* barra, std::initializer_list<const char*> textos, std::vector<QLabel*>* paineis);
  void DefinirPaineisEbar(int quantidade);

  // The window's own buttons that keys press: F3 the search, F5 (while
  // "&Alterar" is enabled) the refresh, F11 the municipality lookup when given.
  void DefinirTeclas(QAbstractButton* pesquisa, QAbstractButton* atualizar, QAbstractButton* municipio = nullptr);
  // Keys the bar and those buttons act on. True when a key was used.
  bool TeclaPadrao(int tecla);
  virtual bool FormKeyDown(QKeyEvent* evento);
  // The window is closing (browse mode).
  virtual void FormClose() {}

  // A save or deletion failed: rolls `transacao` back with retaining (so the
  // datasets, and a row the database refused, stay as they are), tells the
  // user `linha1`, then `linha2` when given, then the cause and what to do,
  // and logs the failure.
  void FalhaGravacao(db::TTransaction& transacao, const std::string& linha1, const std::string& linha2,
                     const std::exception& erro);
  // A deletion failed: rolls `transacao` back with retaining, tells the user
  // `titulo` with the cause and what to do (the record stays), and logs it.
  void FalhaExclusao(db::TTransaction& transacao, const std::string& titulo, const std::exception& erro);
  // Refuses a row holding text Windows-1252 cannot store: tells the user which
  // field and character, focuses `foco` when given. True when the row can go.
  bool TextoGravavel(db::TQuery& dados, QWidget* foco);
  // The last checks of a save: the text can be stored and the user answers
  // "Sim" to "Confirma as informações?"; otherwise `foco` gets the focus.
  bool ConfirmarGravacao(db::TQuery& dados, QWidget* foco);

  // An edit of `campo` (object name "ed" + campo unless `nome` is given) under
  // its label, at (linha, coluna) of a grid whose rows go in pairs.
  TDBEdit* Editor(QGridLayout* grade, int linha, int coluna, int vao, const QString& rotulo, TDataSource* fonte,
                  const char* campo, const char* nome = nullptr);
  TDBComboBox* Combo(QGridLayout* grade, int linha, int coluna, int vao, const QString& rotulo, TDataSource* fonte,
                     const char* campo, std::initializer_list<const char*> valores, const char* nome = nullptr);
  // The label last placed by Editor or Combo.
  QLabel* UltimoRotulo() const { return ultimoRotulo_; }

  // The fields only the municipality lookup (and a new row's defaults) fill,
  // in tab order, each with the name its label shows. Tab and Enter pass them
  // by: F11 or the "..." beside them is how they are filled. A key typed into
  // one (entered by a click) is told so in a box instead of being dropped.
  void DefinirCamposMunicipio(std::vector<std::pair<QWidget*, QString>> campos);
  // The municipality search; on "OK" the row gets CIDADE (without accents, in
  // upper case), UF, IBGEUF and IBGECIDADE of the chosen municipality, and the
  // cursor goes on to the field Tab reaches after the municipality's fields.
  void EscolherMunicipio(db::TQuery& dados);
  // Disconnects and reconnects the first connection (its transactions end
  // with their default action).
  static void ReconectarBanco();

  void keyPressEvent(QKeyEvent* evento) override;
  void showEvent(QShowEvent* evento) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  bool mostrada_ = false;
  bool camposSomenteLeitura_ = true;
  std::string janelaLog_;
  db::TQuery* navegacao_ = nullptr;
  std::vector<QWidget*> botoes_;
  QAbstractButton* pesquisa_ = nullptr;
  QAbstractButton* atualizar_ = nullptr;
  QAbstractButton* municipio_ = nullptr;
  std::vector<QLabel*> paineisStatus_;
  std::vector<QLabel*> paineisEbar_;
  QVBoxLayout* corpo_;
  QHBoxLayout* barra_;
  QLabel* ultimoRotulo_ = nullptr;
  std::vector<std::pair<QWidget*, QString>> camposMunicipio_;

  // Rolls `transacao` back with retaining and logs `erro`.
  void DesfazerERegistrar(db::TTransaction& transacao, const std::exception& erro);
  void Rotular(QGridLayout* grade, int linha, int coluna, int vao, const QString& rotulo, QWidget* controle);

  QPushButton* Botao(const char* nome, const QString& texto, const QString& dica);
  QToolButton* BotaoNavegador(const char* nome, Qt::ArrowType seta, const QString& dica);
  void Navegar(void (db::TQuery::*mover)());
};
