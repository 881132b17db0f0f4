#pragma once
// A text edit's maximum length that never cuts. Qt's maxLength keeps the head
// of a paste, a drop or a default text that does not fit; here a key, a paste
// or a drop that would pass the limit is refused whole (the edit emits
// inputRejected and keeps what it had), and a text set by the program is
// shown whole.

#include <QPointer>
#include <QValidator>
#include <optional>
#include <string>

class QLineEdit;

// A validator whose edit stores something else than the text it shows (the
// digits of "110.042.490.114", the number "1234.5" of "1.234,5").
class TValidadorGuardado : public QValidator {
 public:
  using QValidator::QValidator;
  // What the edit stores for `texto`; empty when it holds nothing yet,
  // nullopt when it cannot be read.
  virtual std::optional<std::string> Guardado(const QString& texto) const = 0;
  // How the edit shows a stored value once it is left.
  virtual std::string Exibido(const std::string& guardado) const { return guardado; }
};

// Refuses every text whose stored form passes `Limite()` characters, after
// the validator inside (case, number, document) had its say. No limit at 0.
// Put on an edit by LimiteDe, it also tells a key or a paste refused for the
// length (AvisarCampoCompleto).
class TValidadorLimite : public QValidator {
 public:
  explicit TValidadorLimite(QObject* pai) : QValidator(pai) {}
  State validate(QString& texto, int& posicao) const override;

  int Limite() const { return limite_; }
  void SetLimite(int limite) { limite_ = limite; }
  // Not owned; a validator parented to the edit lives as long as it.
  QValidator* Dentro() const { return dentro_; }
  void SetDentro(QValidator* dentro) { dentro_ = dentro; }
  // The last text refused was refused for its length.
  bool Excedeu() const { return excedeu_; }
  // The last input into the edit was a key, not a paste or a drop.
  bool Teclado() const { return teclando_; }
  // Set while the program itself puts a text in the edit (items filled, a
  // stored value shown): a text refused then is nobody's input and is not told.
  bool Calado() const { return calado_; }
  void SetCalado(bool calado) { calado_ = calado; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  int limite_ = 0;
  QPointer<QValidator> dentro_;
  mutable bool excedeu_ = false;
  bool teclando_ = false;
  bool calado_ = false;
};

// The limit of `campo`, put around the validator it had when there was none.
// A key refused because the field is full, or a paste that does not fit, is
// told, naming the field by its label.
TValidadorLimite& LimiteDe(QLineEdit& campo);
// `campo` takes at most `limite` characters, without cutting anything.
void LimitarSemCortar(QLineEdit& campo, int limite);

// The box of a field that took no more: "<name>: o campo já está completo".
void AvisarCampoCompleto(const std::string& nome, bool colado);
