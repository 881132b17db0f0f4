#pragma once
// What every search window shares: a read-only grid over the list qrPadrao on
// the first connection, "OK" (result 1) and "Cancelar" (result 2), a status bar,
// alternate row colours, the keys the window previews and, for some members, a
// 50 ms timer that presses the space bar once the window is up so the input
// box opens at once. The caller shows the window modally and, on result 1,
// reads the current row of qrPadrao; the windows change nothing in the database.

#include <QColor>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DBFonte.h"
#include "DBGrade.h"
#include "PadraoPesquisa.h"
#include "Query.h"

class QKeyEvent;
class QVBoxLayout;

// The alternate row colours of the family.
inline const QColor kCorPrata(192, 192, 192);
inline const QColor kCorCreme(233, 231, 191);

// "Tipo da Pesquisa" of the product and NCM searches, switched by F5, F6 and F7.
class TGrupoModos : public QGroupBox {
  Q_OBJECT

 public:
  explicit TGrupoModos(QWidget* parent);

  QRadioButton* rb1;  // "F5 - Começa com"
  QRadioButton* rb2;  // "F6 - Contém"
  QRadioButton* rb3;  // "F7 - Termina Com"

  TModoPesquisa Modo() const;
  void SetModo(TModoPesquisa modo);
  // F5, F6 or F7 checks its mode; false for any other key.
  bool Tecla(int tecla);
};

class TfrmPesquisa : public QDialog {
  Q_OBJECT

 public:
  // `okPressionado` is the member's own flag (unit state), kept beyond the
  // window's life; it must outlive the window.
  TfrmPesquisa(const char* nome, const QString& legenda, bool& okPressionado, QWidget* parent);
  ~TfrmPesquisa() override;

  db::TQuery qrPadrao;
  std::unique_ptr<TDataSource> DataSource1;
  TDBGrid* DBGrid1;
  QPushButton* BitBtn1;  // "OK"
  QPushButton* BitBtn2;  // "Cancelar"
  QStatusBar* StatusBar1;
  QTimer* Timer1 = nullptr;  // only on the members that open the input box at once

  QLabel* Painel(int indice) const { return paineis_.at(static_cast<std::size_t>(indice)); }
  bool OkPressionado() const { return okPressionado_; }

  // "OK": sets OkPressionado and ends with result 1.
  void BitBtn1Click();

 protected:
  // Layout and behaviour the member chooses in its constructor.
  void DefinirColunas(std::vector<TColunaGrade> colunas);
  // No colour: every row drawn alike.
  void DefinirCorAlternada(const QColor& cor, bool fixasCinza);
  void CriarTimer();
  void DefinirPaineis(int quantidade);
  // The member's own controls go above the grid.
  QVBoxLayout* Topo() const { return topo_; }
  void SetPreviewTeclas(bool valor) { previewTeclas_ = valor; }
  void DefinirOk(bool valor) { okPressionado_ = valor; }

  // Points the list at the first connection of the data module.
  void Conectar();
  // Closes the list, lets `parametros` set its parameters and opens it again;
  // a database error goes to the error box.
  void Reabrir(const std::function<void()>& parametros = {});
  // Moves to the first row when the list has rows.
  void IrParaPrimeiro();
  // Moves to the first row whose field begins with its text (ignoring case and
  // accents, as the names' collation compares), trying the fields in order;
  // false when none does or the list is closed.
  bool Localizar(std::initializer_list<std::pair<std::string_view, std::string_view>> campos);
  // The first row from `inicio` on whose field begins with `texto`, compared as
  // Localizar does; 0 when none does or the list is closed.
  int LinhaQueComeca(std::string_view campo, std::string_view texto, int inicio);
  // Nothing found: the information box with `mensagem`, then the first row.
  void NaoEncontrado(const std::string& mensagem);

  // The member's handlers; the key handlers return true for a key they used.
  virtual void FormShow() {}
  // Escape clicks "Cancelar".
  virtual bool FormKeyDown(QKeyEvent* evento);
  // A typed character; each member takes its own set.
  virtual bool FormKeyPress(QChar tecla);
  // Closes the list unless "OK" was pressed.
  virtual void FormClose();

  // The input box's initial text for a typed key: the key itself, or empty for a space.
  static std::string TextoInicial(QChar tecla);
  static bool LetraOuDigito(QChar tecla);

  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 public:
  void done(int resultado) override;
  void reject() override;

 private:
  bool& okPressionado_;
  bool previewTeclas_ = true;
  std::vector<QLabel*> paineis_;
  QVBoxLayout* topo_;

  void Timer1Timer();
  bool TratarTecla(QKeyEvent* evento);
};

// Shows a search window modally (the program's own instance, or a fresh one
// while none was made); `escolhido` runs on result 1; its list is closed after.
template <class TJanela>
void ExibirPesquisa(std::unique_ptr<TJanela>& instancia, QWidget* dono,
                    const std::function<void(db::TQuery&)>& escolhido) {
  std::unique_ptr<TJanela> propria;
  TJanela* janela = instancia.get();
  if (janela == nullptr) {
    propria = std::make_unique<TJanela>(dono);
    janela = propria.get();
  }
  if (janela->exec() == 1) escolhido(janela->qrPadrao);
  janela->qrPadrao.Close();
}
