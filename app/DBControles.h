#pragma once
// Data-aware controls: an edit, a combo box and a check box bound to one field
// of a dataset through a TDataSource. Each shows the field of the current row
// and, while the dataset edits or inserts a row, writes what the user changes
// into that field. Display formats and masks never depend on the locale.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DBFonte.h"

class QWidget;
class TValidadorGuardado;
class TValidadorData;
class TValidadorLimite;
class TValidadorNumero;

// A value as a control or grid column shows it: numbers through a picture mask
// ("R$ #,##0.00": ',' decimal mark, '.' thousands), dates and times through a
// date mask ("dd/mm/yyyy"); without a format, the data layer's own text.
std::string TextoExibicao(const db::TValue& valor, const std::string& formato);

// A text shown through an edit mask ("999.999.999-00": each 9 or 0 takes one
// digit, any other character stands before the next digit): the text's digits
// laid into the mask, so stored digits read as the mask writes them. A text
// with no digits, or more than the mask holds, is shown as it stands.
std::string TextoComMascara(std::string_view texto, std::string_view mascara);

// The decimals a number column takes as typed (NumeroDigitado.h): 0 for whole
// numbers, kCasasLivres for floating point; nothing for a column of another kind.
std::optional<int> CasasDigitadas(const db::TField& campo);

// What every bound control shares.
class TControleDados {
 public:
  virtual ~TControleDados();

  // Binds the control to `campo` of the source's dataset (null unbinds).
  void SetCampo(TDataSource* fonte, std::string campo);
  TDataSource* Fonte() const { return fonte_; }
  const std::string& Campo() const { return campo_; }

  // Browsing set (true) or editing set (false) of a registration window.
  virtual void SetSomenteLeitura(bool valor) = 0;

 protected:
  // The bound field, or null when the dataset is closed or has no such field.
  db::TField* CampoAtual() const;
  // Stores `valor` (text, converted to the column's type) while the dataset
  // edits; shows the data layer's error and the field again when it is refused.
  void Gravar(const std::string& valor);
  void GravarValor(const db::TValue& valor);
  // Asked before any post of the source's dataset (TDataSource::
  // AdicionarConferencia): what the user was told when the control shows
  // what is not yet a value; nothing when it may be posted.
  virtual std::optional<std::string> Conferir() { return std::nullopt; }
  // Shows the field of the current row.
  virtual void Mostrar() = 0;
  // The widget itself, to tie the source's signal to its lifetime.
  virtual QObject* Contexto() = 0;

 private:
  QPointer<TDataSource> fonte_;
  std::string campo_;
  QMetaObject::Connection ligacao_;
  int conferencia_ = 0;
  bool gravando_ = false;
};

// Edit of one field. Mascara ("999.999.999-99": each 9 is one digit, the rest
// literal) takes digits only and stores the digits alone; typing always goes
// to the first free place (never past a blank), a digit typed that the mask
// cannot take is told at once, a paste that does not fit whole is refused
// whole, and a stored value the mask cannot hold whole is shown without it.
// A text column takes no more characters than it holds: a key, a paste or a
// drop past that is refused whole and told, never cut (LimiteTexto.h).
// Formato shows a number or date formatted while the dataset browses; editing
// shows the plain value. A number column takes what NumeroDigitado.h reads,
// refusing the rest as typed: no more decimals than it keeps, one decimal
// mark, no letters; emptied, or with a thousands group unfinished (or a sign
// alone), it holds no value (NULL). Left so it says what is missing and keeps
// the focus; its dataset posts no row while it shows so (Conferir), whatever
// road the post takes. A date column takes what DataDigitada.h reads and
// stores it only once it is whole: when the edit is left or its row is
// posted; emptied, it holds no date (NULL); a date that does not exist is
// told and kept on screen as a number unfinished is.
class TDBEdit : public QLineEdit, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBEdit(QWidget* parent = nullptr);

  void SetMascara(const std::string& mascara);
  const std::string& Mascara() const { return mascara_; }
  void SetFormato(std::string formato);
  // Upper-cases what is typed.
  void SetMaiusculas(bool valor);
  // Lower-cases what is typed.
  void SetMinusculas(bool valor);
  // A state registration: digits with punctuation, stored as the digits, or
  // "ISENTO" (InscricaoDigitada.h); the column's length counts the digits.
  void SetInscricaoEstadual();
  // A CNPJ or a CPF: digits with punctuation, stored as the digits, at most
  // 14, shown punctuated once left (DocumentoDigitado.h).
  void SetDocumento();
  // True while an editable number shows a text that holds no value: a
  // thousands group still being typed ("1.00"), or a sign or mark alone ("-",
  // ","). A row confirmed now would go without it.
  bool NumeroInacabado() const;
  // True while an editable date shows what was typed and is no date: it
  // cannot be stored.
  bool DataInacabada() const;
  // Says what is missing in a box, naming the field by its label, and puts
  // the focus back here (on its page). One leaving of the field and the save
  // it started (a click on "Gravar") make one box: a second call before the
  // events go on, or before a key is typed, only takes the focus back.
  void AvisarInacabado();
  void VoltarAoCampo();
  // Before a post: a date typed is stored; an unfinished number or a date
  // that is none is told (AvisarInacabado) and the box's first line returned.
  std::optional<std::string> Conferir() override;
  // The caption the user sees for the edit: its label (a buddy, else the
  // label beside it in its layout), without '&' and a closing ':'; the
  // field's name when it has none.
  std::string Nome() const;
  void SetSomenteLeitura(bool valor) override { setReadOnly(valor); }

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }
  void focusInEvent(QFocusEvent* evento) override;
  void focusOutEvent(QFocusEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;
  void mouseDoubleClickEvent(QMouseEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void contextMenuEvent(QContextMenuEvent* evento) override;

 private:
  bool NumeroZero() const;
  // Where the next digit goes: the place after the last digit shown (the
  // first place of the mask when none is).
  int PrimeiraVaga() const;
  void LimitarCursor();
  // Lays the digits back without blanks between them, as they are stored.
  void Compactar();
  void AvisarRecusa(bool colado);
  void AvisarNumeroRecusado(const TValidadorNumero& numero);
  void Colar();
  // The validator of what the edit takes (case, number, IE), inside the limit.
  void TrocarForma(QValidator* forma);
  const TValidadorGuardado* Guardado() const;
  // A number column gets its number validator, a date column its date one.
  void AjustarDecimais(const db::TField& campo);
  void AjustarData(const db::TField& campo);
  const TValidadorNumero* ValidadorNumero() const;
  const TValidadorData* ValidadorData() const;
  // Stores the date typed; false when what was typed is no date.
  bool GuardarData();
  // A number shows a text that holds no value yet ("1.5", "-", ",").
  bool TextoSemValor() const;
  // The text shown already reads as the field's value.
  bool MostraOValor(const db::TField& campo) const;

  TValidadorLimite* limite_;
  std::string mascara_;
  std::string formato_;
  bool selecionarAoSoltar_ = false;
  bool digitando_ = false;
  bool teclando_ = false;
  bool mostrando_ = false;
  QString teclaNumero_;  // the digit or mark being typed into a number
  bool colando_ = false;
  bool recusado_ = false;
  bool avisado_ = false;  // the unfinished number was just told
  bool dataDigitada_ = false;  // a date typed and not yet stored
};

// Combo box whose items stand for stored values ("Sim" for "S", "Não" for "N").
class TDBComboBox : public QComboBox, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBComboBox(QWidget* parent = nullptr);

  void AdicionarPar(const QString& texto, const std::string& valor);
  const std::string& ValorDe(int indice) const { return valores_.at(static_cast<std::size_t>(indice)); }
  void SetSomenteLeitura(bool valor) override { setEnabled(!valor); }

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }

 private:
  std::vector<std::string> valores_;
};

// Check box storing one of two values ("S"/"N", "A"/"T"); any other value
// shows it unchecked.
class TDBCheckBox : public QCheckBox, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBCheckBox(QWidget* parent = nullptr);

  void SetValores(std::string marcado, std::string desmarcado);
  void SetSomenteLeitura(bool valor) override { setEnabled(!valor); }

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }

 private:
  std::string marcado_ = "S";
  std::string desmarcado_ = "N";
};

// Memo of one text field; what is typed is stored as it changes. Upper-case memos turn what is typed into upper case.
class TDBMemo : public QPlainTextEdit, public TControleDados {
  Q_OBJECT

 public:
  explicit TDBMemo(QWidget* parent = nullptr);

  void SetMaiusculas(bool valor) { maiusculas_ = valor; }
  void SetSomenteLeitura(bool valor) override { setReadOnly(valor); }

 protected:
  void Mostrar() override;
  QObject* Contexto() override { return this; }
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  bool mostrando_ = false;
  bool maiusculas_ = false;
};

// Before a save begins: every number or date edit inside `raiz` (only those
// bound to `linha`, when given) holds a value or nothing, and the dates typed
// are stored. The first that does not, the focused one before the others, is
// told (AvisarInacabado) and false returned: nothing may be written then. The dataset asks its own
// edits the same again when it posts.
bool NumerosCompletos(QWidget* raiz, const db::TQuery* linha = nullptr);

// Shows the pages (of tab controls) that hold `campo`, so the focus can go
// there; the tab bar and the page shown agree afterwards.
void MostrarPagina(QWidget* campo);

// Flips every bound control inside `raiz` between the browsing set (read-only)
// and the editing set.
void DefinirSomenteLeitura(QWidget* raiz, bool valor);
