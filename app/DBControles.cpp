#include "DBControles.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>

#include <DateTimeText.h>
#include <FormatoNumero.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <QWidget>

#include "CausasBanco.h"
#include "DataDigitada.h"
#include "Dialogos.h"
#include "DocumentoDigitado.h"
#include "DocumentosCadastro.h"
#include "InscricaoDigitada.h"
#include "LimiteTexto.h"
#include "Maiusculas.h"
#include "NomeCampo.h"
#include "NumeroDigitado.h"
#include "Protecao.h"
#include "SelecaoEntrada.h"
#include "StrCon.h"
#include "untFuncoes.h"

namespace {

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

std::string SoDigitos(const QString& texto) { return ::SoDigitos(texto.toStdString()); }

// Our masks use 9 for a digit; in Qt's mask language a digit that may be left
// blank is 0 and every other character is escaped to stay a literal.
QString MascaraQt(const std::string& mascara) {
  QString qt;
  for (const QChar c : Q(mascara)) {
    if (c == QLatin1Char('9')) {
      qt += QLatin1Char('0');
    } else {
      qt += QLatin1Char('\\');
      qt += c;
    }
  }
  return qt;
}

bool Digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The decimals a value really has: 3,450 as fixed point has two; a floating
// one counts those of its shortest text (3,4567 has four), up to ten.
int CasasSignificativas(const db::TValue& valor) {
  if (valor.Kind() == db::TValueKind::Float) {
    char texto[64];
    const auto [fim, erro] = std::to_chars(texto, texto + sizeof texto, valor.ToFloat(""));
    const std::string_view lido(texto, erro == std::errc() ? static_cast<std::size_t>(fim - texto) : 0);
    const std::size_t ponto = lido.find('.');
    if (ponto == std::string_view::npos || lido.find('e') != std::string_view::npos) return 0;
    return static_cast<int>(std::min<std::size_t>(lido.size() - ponto - 1, 10));
  }
  if (valor.Kind() != db::TValueKind::Integer || valor.Scale() >= 0) return 0;
  int casas = -valor.Scale();
  for (std::int64_t v = valor.RawInteger(); casas > 0 && v % 10 == 0; v /= 10) --casas;
  return casas;
}

// A display format never shows fewer decimals than the value keeps: 3,457
// shown as "R$ 3,46" would not be what is stored.
std::string FormatoSemArredondar(const std::string& formato, const db::TValue& valor) {
  const int casas = CasasSignificativas(valor);
  bool aspas = false;
  for (std::size_t i = 0; i < formato.size(); ++i) {
    if (formato[i] == '\'' || formato[i] == '"') aspas = !aspas;
    if (aspas || formato[i] != '.') continue;
    std::size_t fim = i + 1;
    while (fim < formato.size() && (formato[fim] == '0' || formato[fim] == '#')) ++fim;
    const auto mostradas = static_cast<int>(fim - i - 1);
    if (casas <= mostradas) return formato;
    std::string ampliado = formato;
    ampliado.insert(fim, static_cast<std::size_t>(casas - mostradas), '#');
    return ampliado;
  }
  return formato;
}

// A decimal column shows two places at least, as money is written ("25,90"),
// and its further places only when they are not zero ("1,125").
std::string TextoDecimal(const db::TValue& valor) {
  if (valor.Kind() != db::TValueKind::Integer || valor.Scale() == 0) return valor.DisplayText();
  const int casas = valor.Scale() < 0 ? -valor.Scale() : valor.Scale();
  const std::string mascara = "0.00" + std::string(casas > 2 ? static_cast<std::size_t>(casas - 2) : 0, '#');
  return FormatWithMask(valor.ToFloat(""), mascara, ',', 0);
}

}  // namespace

void MostrarPagina(QWidget* campo) {
  for (QWidget* filho = campo; filho->parentWidget() != nullptr; filho = filho->parentWidget()) {
    auto* pilha = qobject_cast<QStackedWidget*>(filho->parentWidget());
    if (pilha == nullptr) continue;
    if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) abas->setCurrentWidget(filho);
    // A page switch that a box interrupted may have left the bar on this tab
    // and the pages on another.
    pilha->setCurrentWidget(filho);
  }
}

std::string TextoExibicao(const db::TValue& valor, const std::string& formato) {
  if (formato.empty() || valor.IsNull()) return valor.DisplayText();
  switch (valor.Kind()) {
    case db::TValueKind::Integer:
    case db::TValueKind::Float:
      return FormatWithMask(valor.ToFloat(""), FormatoSemArredondar(formato, valor), ',', '.');
    case db::TValueKind::Date:
    case db::TValueKind::Time:
    case db::TValueKind::DateTime:
      return FormatarDataHora(valor.ToDateTime(""), formato);
    default:
      return valor.DisplayText();
  }
}

// ---- TControleDados

TControleDados::~TControleDados() {
  if (fonte_ != nullptr) fonte_->RemoverConferencia(conferencia_);
}

void TControleDados::SetCampo(TDataSource* fonte, std::string campo) {
  QObject::disconnect(ligacao_);
  if (fonte_ != nullptr) fonte_->RemoverConferencia(conferencia_);
  fonte_ = fonte;
  campo_ = std::move(campo);
  if (fonte != nullptr) {
    ligacao_ = QObject::connect(fonte, &TDataSource::Mudou, Contexto(), Protegido([this](db::TDataEvent) {
                                  if (!gravando_) Mostrar();
                                }));
    conferencia_ = fonte->AdicionarConferencia(Contexto(), [this] { return Conferir(); });
  }
  Mostrar();
}

db::TField* TControleDados::CampoAtual() const {
  if (fonte_ == nullptr || !fonte_->DataSet().Active()) return nullptr;
  return fonte_->DataSet().FindField(campo_);
}

void TControleDados::Gravar(const std::string& valor) { GravarValor(db::TValue::Text(valor)); }

void TControleDados::GravarValor(const db::TValue& valor) {
  db::TField* campo = CampoAtual();
  if (campo == nullptr || !fonte_->Editando()) return;
  gravando_ = true;
  try {
    campo->SetValue(valor);
  } catch (const std::exception& e) {
    gravando_ = false;
    Dialogos().Excecao(TextoFalha(e));
    Mostrar();
    return;
  }
  gravando_ = false;
}

std::string TextoComMascara(std::string_view texto, std::string_view mascara) {
  const std::string digitos = ::SoDigitos(texto);
  const auto vagas = static_cast<std::size_t>(
      std::count_if(mascara.begin(), mascara.end(), [](char c) { return c == '9' || c == '0'; }));
  if (digitos.empty() || digitos.size() > vagas) return std::string(texto);
  std::string saida;
  std::size_t usados = 0;
  for (const char c : mascara) {
    if (usados == digitos.size()) break;
    saida += (c == '9' || c == '0') ? digitos[usados++] : c;
  }
  return saida;
}

// ---- TDBEdit

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), limite_(new TValidadorLimite(this)) {
  setValidator(limite_);
  connect(this, &QLineEdit::textEdited, this, Protegido([this](const QString& texto) {
            avisado_ = false;  // typed again: the next leaving tells what it holds then
            // A date being typed is no date yet ("1"): it is stored once left.
            if (ValidadorData() != nullptr) {
              dataDigitada_ = true;
              return;
            }
            const TValidadorGuardado* guardado = Guardado();
            if (!mascara_.empty()) {
              Gravar(SoDigitos(texto));
            } else if (guardado == nullptr) {
              Gravar(texto.toStdString());
            } else if (const std::optional<std::string> valor = guardado->Guardado(texto)) {
              // The validator let only readable texts in; a number with no
              // value yet ("", "-", "1.5") is no value.
              if (ValidadorNumero() != nullptr && valor->empty())
                GravarValor(db::TValue());
              else
                Gravar(*valor);
            }
          }));
  connect(this, &QLineEdit::inputRejected, this, Protegido([this] {
            // Qt validates a value shown too; only the user's input is refused.
            if (mostrando_) return;
            if (colando_)
              recusado_ = true;
            else if (digitando_ || limite_->Excedeu() || (ValidadorData() != nullptr && DataCheia(text())))
              AvisarRecusa(!teclando_);
            else if (const TValidadorNumero* numero = ValidadorNumero(); numero != nullptr && !teclaNumero_.isEmpty())
              AvisarNumeroRecusado(*numero);
          }));
}

void TDBEdit::SetMascara(const std::string& mascara) {
  mascara_ = mascara;
  setInputMask(mascara.empty() ? QString() : MascaraQt(mascara));
  // A mask keeps its own length; Qt would put the mask's text through a validator.
  setValidator(mascara.empty() ? limite_ : nullptr);
  Mostrar();
}

void TDBEdit::SetFormato(std::string formato) {
  formato_ = std::move(formato);
  Mostrar();
}

void TDBEdit::SetMaiusculas(bool valor) { TrocarForma(valor ? new TValidadorMaiusculas(this) : nullptr); }

void TDBEdit::SetMinusculas(bool valor) { TrocarForma(valor ? new TValidadorMinusculas(this) : nullptr); }

void TDBEdit::SetInscricaoEstadual() { TrocarForma(new TValidadorInscricao(this)); }

void TDBEdit::SetDocumento() { TrocarForma(new TValidadorDocumento(this)); }

void TDBEdit::TrocarForma(QValidator* forma) {
  QValidator* anterior = limite_->Dentro();
  limite_->SetDentro(forma);
  if (anterior != nullptr && anterior->parent() == this) delete anterior;
}

const TValidadorNumero* TDBEdit::ValidadorNumero() const {
  return dynamic_cast<const TValidadorNumero*>(limite_->Dentro());
}

const TValidadorData* TDBEdit::ValidadorData() const {
  return dynamic_cast<const TValidadorData*>(limite_->Dentro());
}

const TValidadorGuardado* TDBEdit::Guardado() const {
  return dynamic_cast<const TValidadorGuardado*>(limite_->Dentro());
}

void TDBEdit::Mostrar() {
  const QScopedValueRollback<bool> mostrando(mostrando_, true);
  const db::TField* campo = CampoAtual();
  if (campo == nullptr) {
    clear();
    return;
  }
  if (campo->DataKind() == db::TValueKind::Text && campo->Size() > 0 && mascara_.empty())
    limite_->SetLimite(campo->Size());
  const db::TValue& valor = campo->Value();
  AjustarDecimais(*campo);
  AjustarData(*campo);
  // A date typed and not yet stored stays as typed while the row is edited.
  if (dataDigitada_ && Fonte()->Editando()) return;
  dataDigitada_ = false;
  // Another field of the row changing while this one is typed into: writing
  // the same value again would reformat the text and put the cursor in front
  // of what is being typed. A number left unfinished, which holds no value,
  // stays as typed to be finished.
  const bool inacabado = TextoSemValor();
  if (mascara_.empty() && (hasFocus() || inacabado) && Fonte()->Editando() && MostraOValor(*campo)) return;
  if (!mascara_.empty()) {
    const QString texto = Q(valor.DisplayText()).trimmed();
    std::string digitos = SoDigitos(texto);
    // A number held as an integer lost its leading zeros (a CEP 01310-100);
    // the mask's places give them back.
    const auto vagas = static_cast<std::size_t>(std::count(mascara_.begin(), mascara_.end(), '9'));
    if (valor.Kind() == db::TValueKind::Integer && !digitos.empty() && digitos.size() < vagas)
      digitos.insert(0, vagas - digitos.size(), '0');
    // More digits than the mask holds, or a text without digits ("ISENTO"):
    // shown whole without the mask, so no edit cuts or hides the stored value.
    const bool cabe = digitos.size() <= vagas && (!digitos.empty() || texto.isEmpty());
    if (inputMask().isEmpty() == cabe) setInputMask(cabe ? MascaraQt(mascara_) : QString());
    setText(cabe ? Q(digitos) : texto);
  } else if (const TValidadorGuardado* guardado = Guardado(); guardado != nullptr && ValidadorNumero() == nullptr) {
    setText(Q(guardado->Exibido(valor.DisplayText())));
  } else if (Fonte()->Editando() || formato_.empty()) {
    setText(Q(TextoDecimal(valor)));
  } else {
    setText(Q(TextoExibicao(valor, formato_)));
  }
  setCursorPosition(0);
}

void TDBEdit::focusOutEvent(QFocusEvent* evento) {
  Compactar();
  QLineEdit::focusOutEvent(evento);
  if (Guardado() == nullptr) return;
  // A box opened here takes the focus too; only a real move counts.
  const bool saida = evento->reason() != Qt::ActiveWindowFocusReason && evento->reason() != Qt::PopupFocusReason;
  if (saida && (NumeroInacabado() || !GuardarData())) {
    // Left as typed, to be finished: it holds no value meanwhile.
    AvisarInacabado();
    return;
  }
  // "1.234,56" or "110.042.490.114" as typed: shown as stored once left.
  Mostrar();
}

bool TDBEdit::TextoSemValor() const {
  const TValidadorNumero* numero = ValidadorNumero();
  // A value shown by the program ("1e+15") is not being typed.
  return numero != nullptr && NumeroSemValor(text().trimmed().toStdString(), numero->Casas());
}

bool TDBEdit::NumeroInacabado() const {
  return !isReadOnly() && Fonte() != nullptr && Fonte()->Editando() && TextoSemValor();
}

bool TDBEdit::DataInacabada() const {
  return dataDigitada_ && !isReadOnly() && Fonte() != nullptr && Fonte()->Editando() &&
         !text().trimmed().isEmpty() && !LerDataDigitada(text().toStdString());
}

bool TDBEdit::GuardarData() {
  if (!dataDigitada_ || isReadOnly() || Fonte() == nullptr || !Fonte()->Editando()) return true;
  if (DataInacabada()) return false;
  const std::optional<TDateTime> dia = LerDataDigitada(text().toStdString());
  dataDigitada_ = false;
  GravarValor(dia ? db::TValue::Date(*dia) : db::TValue());
  return true;
}

void TDBEdit::AvisarInacabado() {
  if (!avisado_) {
    if (DataInacabada())
      AvisarDataInvalida(Nome(), text().toStdString());
    else
      AvisarMilharIncompleto(Nome(), text().toStdString());
    // Set once the box is gone: its own event loop would clear it at once.
    avisado_ = true;
    QTimer::singleShot(0, this, [this] { avisado_ = false; });
  }
  MostrarPagina(this);
  VoltarAoCampo();
  // A box raised while the pages were switching (a click on a tab) is ended
  // before the switch is: once it is, this page is shown again.
  QTimer::singleShot(0, this, [this] {
    if (!window()->isVisible() || !(NumeroInacabado() || DataInacabada())) return;
    MostrarPagina(this);
    VoltarAoCampo();
  });
}

void TDBEdit::VoltarAoCampo() {
  // An unfinished number is finished where it stopped; a date that is none is
  // typed again whole, over the one refused.
  if (!DataInacabada()) ManterCursorAoVoltar(this);
  setFocus();
}

std::optional<std::string> TDBEdit::Conferir() {
  if (!NumeroInacabado() && GuardarData()) return std::nullopt;
  const std::string recusa = DataInacabada() ? DataInvalida(Nome(), text().toStdString())
                                             : NumeroIncompleto(Nome(), text().toStdString());
  AvisarInacabado();
  return recusa;
}

bool NumerosCompletos(QWidget* raiz, const db::TQuery* linha) {
  QList<TDBEdit*> edits = raiz->findChildren<TDBEdit*>();
  // The one being typed in is the one the user means.
  if (auto* foco = qobject_cast<TDBEdit*>(raiz->window()->focusWidget()); foco != nullptr && raiz->isAncestorOf(foco))
    edits.prepend(foco);
  for (TDBEdit* edit : edits) {
    if (linha != nullptr && (edit->Fonte() == nullptr || &edit->Fonte()->DataSet() != linha)) continue;
    if (edit->Conferir()) return false;
  }
  return true;
}

// Qt ends a word at ',' and '.': a double-click would pick only the cents of
// "3,46", and what is typed next would land beside the rest of the number.
void TDBEdit::mouseDoubleClickEvent(QMouseEvent* evento) {
  QLineEdit::mouseDoubleClickEvent(evento);
  if (ValidadorNumero() != nullptr) selectAll();
}

bool TDBEdit::MostraOValor(const db::TField& campo) const {
  const db::TValue& valor = campo.Value();
  const TValidadorNumero* numero = ValidadorNumero();
  if (numero == nullptr) {
    const TValidadorGuardado* guardado = Guardado();
    if (guardado == nullptr) return text().toStdString() == valor.DisplayText();
    const std::optional<std::string> lido = guardado->Guardado(text());
    return lido && *lido == valor.DisplayText();
  }
  const std::optional<std::string> lido = LerNumeroDigitado(text().toStdString(), numero->Casas());
  if (!lido) return false;
  if (lido->empty()) return valor.IsNull();
  try {
    return db::TValue::Text(*lido).ConvertTo(campo.DataKind(), campo.Scale(), campo.Name()) == valor;
  } catch (const std::exception&) {
    return false;
  }
}

// A click into a number that is still zero selects it, so what is typed
// replaces it: typed after "0,00" it would be read as 0,0015 and rounded to
// nothing. Tab selects the whole text already.
void TDBEdit::focusInEvent(QFocusEvent* evento) {
  QLineEdit::focusInEvent(evento);
  selecionarAoSoltar_ = evento->reason() == Qt::MouseFocusReason && !isReadOnly() && NumeroZero();
}

// A click past the digits typed would leave blanks before what is typed next,
// and the end of the mask would drop the rest.
void TDBEdit::mousePressEvent(QMouseEvent* evento) {
  QLineEdit::mousePressEvent(evento);
  LimitarCursor();
}

void TDBEdit::keyPressEvent(QKeyEvent* evento) {
  if (!inputMask().isEmpty() && evento->matches(QKeySequence::Paste)) {
    Colar();
    return;
  }
  // The numeric keypad's decimal key, whatever the keyboard layout gives it.
  const int tecla = evento->key();
  if (ValidadorNumero() != nullptr && (evento->modifiers() & Qt::KeypadModifier) != 0 &&
      (tecla == Qt::Key_Period || tecla == Qt::Key_Comma)) {
    QKeyEvent virgula(evento->type(), Qt::Key_Comma, evento->modifiers() & ~Qt::KeypadModifier, QStringLiteral(","));
    keyPressEvent(&virgula);
    evento->setAccepted(virgula.isAccepted());
    return;
  }
  const bool digito = !inputMask().isEmpty() && evento->text().size() == 1 && Digito(evento->text().front());
  if (digito) LimitarCursor();
  digitando_ = digito;
  teclando_ = !evento->matches(QKeySequence::Paste);
  // A digit or a mark refused in a number changes what the keys after it
  // mean ("1234.5" would go on as 12345): it is told. A letter is not.
  const QString texto = evento->text();
  const bool marca =
      texto.size() == 1 && (Digito(texto.front()) || texto == QLatin1String(".") || texto == QLatin1String(","));
  teclaNumero_ = marca && ValidadorNumero() != nullptr ? texto : QString();
  QLineEdit::keyPressEvent(evento);
  digitando_ = false;
  teclando_ = false;
  teclaNumero_.clear();
}

void TDBEdit::contextMenuEvent(QContextMenuEvent* evento) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  if (!inputMask().isEmpty()) {
    for (QAction* acao : menu->actions()) {
      // Qt names the action only by its text, in the language loaded.
      if (acao->text().section(QLatin1Char('\t'), 0, 0) != QCoreApplication::translate("QLineEdit", "&Paste")) continue;
      acao->disconnect();
      connect(acao, &QAction::triggered, this, Protegido([this] { Colar(); }));
    }
  }
  menu->exec(evento->globalPos());
}

// A paste into a mask goes in as its digits typed one by one would; one
// that does not fit whole is refused whole, so the mask's end cuts nothing.
void TDBEdit::Colar() {
  if (inputMask().isEmpty() || isReadOnly()) {
    paste();
    return;
  }
  const QString antes = text();
  const int cursorAntes = cursorPosition();
  if (hasSelectedText()) del();
  LimitarCursor();
  colando_ = true;
  recusado_ = false;
  for (const QChar c : QGuiApplication::clipboard()->text()) {
    if (!Digito(c)) continue;
    insert(QString(c));
    if (recusado_) break;
  }
  colando_ = false;
  if (recusado_) {
    setText(antes);
    setCursorPosition(cursorAntes);
  }
  Gravar(SoDigitos(displayText()));
  if (recusado_) AvisarRecusa(true);
}

int TDBEdit::PrimeiraVaga() const {
  const QString texto = displayText();
  int vaga = -1;
  for (int i = 0; i < static_cast<int>(mascara_.size()) && i < texto.size(); ++i) {
    if (mascara_[static_cast<std::size_t>(i)] != '9') continue;
    if (Digito(texto[i]))
      vaga = -1;
    else if (vaga < 0)
      vaga = i;
  }
  return vaga < 0 ? static_cast<int>(texto.size()) : vaga;
}

// Between the mask's first place (not on a literal before it) and the first
// free one.
void TDBEdit::LimitarCursor() {
  if (inputMask().isEmpty() || hasSelectedText()) return;
  const auto primeira = static_cast<int>(std::min(mascara_.find('9'), mascara_.size()));
  const int cursor = std::clamp(cursorPosition(), primeira, std::max(primeira, PrimeiraVaga()));
  if (cursor != cursorPosition()) setCursorPosition(cursor);
}

// A digit erased in the middle leaves a blank that the stored digits do not
// have. Typed again, it fills the blank; left so, the rest moves up when the
// edit is left, so the edit shows what is stored.
void TDBEdit::Compactar() {
  if (inputMask().isEmpty()) return;
  const QString texto = displayText();
  bool branco = false;
  bool lacuna = false;
  for (int i = 0; i < static_cast<int>(mascara_.size()) && i < texto.size(); ++i) {
    if (mascara_[static_cast<std::size_t>(i)] != '9') continue;
    if (!Digito(texto[i]))
      branco = true;
    else if (branco)
      lacuna = true;
  }
  if (!lacuna) return;
  const int cursor = cursorPosition();
  setText(Q(SoDigitos(texto)));
  setCursorPosition(std::min(cursor, PrimeiraVaga()));
}

void TDBEdit::AvisarRecusa(bool colado) { AvisarCampoCompleto(Nome(), colado); }

void TDBEdit::AvisarNumeroRecusado(const TValidadorNumero& numero) {
  ExibirMensagem(Nome() + ": a tecla \"" + teclaNumero_.toStdString() + "\" não foi aceita",
                 RegraDoNumero(numero.Casas()), "", "!", "1");
}

std::string TDBEdit::Nome() const { return NomeDoCampo(*this, Campo()); }

std::optional<int> CasasDigitadas(const db::TField& campo) {
  switch (campo.DataKind()) {
    case db::TValueKind::Integer:
      return campo.Scale() < 0 ? -campo.Scale() : 0;
    case db::TValueKind::Float:
      return kCasasLivres;
    default:
      return std::nullopt;
  }
}

void TDBEdit::AjustarDecimais(const db::TField& campo) {
  const std::optional<int> casas = CasasDigitadas(campo);
  // An edit that validates otherwise (upper case) keeps its validator.
  const TValidadorNumero* atual = ValidadorNumero();
  if (!mascara_.empty() || (atual == nullptr && limite_->Dentro() != nullptr)) return;
  if (atual != nullptr && casas && atual->Casas() == *casas) return;
  if (atual == nullptr && !casas) return;
  TrocarForma(casas ? new TValidadorNumero(*casas, this) : nullptr);
}

void TDBEdit::AjustarData(const db::TField& campo) {
  const bool ehData = campo.DataKind() == db::TValueKind::Date;
  // An edit that validates otherwise (a mask, upper case) keeps its validator.
  if (!mascara_.empty() || ehData == (ValidadorData() != nullptr)) return;
  if (ehData && limite_->Dentro() != nullptr) return;
  TrocarForma(ehData ? new TValidadorData(this) : nullptr);
}

void TDBEdit::mouseReleaseEvent(QMouseEvent* evento) {
  QLineEdit::mouseReleaseEvent(evento);
  if (selecionarAoSoltar_ && !hasSelectedText()) selectAll();
  selecionarAoSoltar_ = false;
}

bool TDBEdit::NumeroZero() const {
  const db::TField* campo = CampoAtual();
  if (campo == nullptr || !mascara_.empty()) return false;
  const db::TValue& valor = campo->Value();
  if (valor.Kind() != db::TValueKind::Integer && valor.Kind() != db::TValueKind::Float) return false;
  try {
    return valor.ToFloat(campo->Name()) == 0.0;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- TDBComboBox

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, Protegido([this](int indice) {
            if (indice >= 0) Gravar(ValorDe(indice));
          }));
}

void TDBComboBox::AdicionarPar(const QString& texto, const std::string& valor) {
  valores_.push_back(valor);
  addItem(texto);
  Mostrar();
}

void TDBComboBox::Mostrar() {
  const db::TField* campo = CampoAtual();
  int indice = -1;
  if (campo != nullptr) {
    const std::string valor = campo->DisplayText();
    for (std::size_t i = 0; i < valores_.size(); ++i)
      if (valores_[i] == valor) indice = static_cast<int>(i);
  }
  setCurrentIndex(indice);
}

// ---- TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent) {
  connect(this, &QCheckBox::clicked, this,
          Protegido([this](bool marcado) { Gravar(marcado ? marcado_ : desmarcado_); }));
}

void TDBCheckBox::SetValores(std::string marcado, std::string desmarcado) {
  marcado_ = std::move(marcado);
  desmarcado_ = std::move(desmarcado);
  Mostrar();
}

void TDBCheckBox::Mostrar() {
  const db::TField* campo = CampoAtual();
  setChecked(campo != nullptr && campo->DisplayText() == marcado_);
}

// ---- TDBMemo

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab leaves the memo as it leaves every field; Enter starts a new line.
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, Protegido([this] {
            if (!mostrando_ && !isReadOnly()) Gravar(toPlainText().toStdString());
          }));
}

void TDBMemo::keyPressEvent(QKeyEvent* evento) {
  const QString texto = evento->text();
  if (maiusculas_ && !texto.isEmpty() && texto != texto.toUpper() && !isReadOnly()) {
    insertPlainText(QString::fromStdString(StringCollection.Maiusculas(texto.toStdString())));
    return;
  }
  QPlainTextEdit::keyPressEvent(evento);
}

void TDBMemo::Mostrar() {
  const db::TField* campo = CampoAtual();
  const QString texto = campo == nullptr ? QString() : Q(campo->DisplayText());
  if (texto == toPlainText()) return;
  mostrando_ = true;
  setPlainText(texto);
  mostrando_ = false;
}

void DefinirSomenteLeitura(QWidget* raiz, bool valor) {
  for (QWidget* w : raiz->findChildren<QWidget*>()) {
    if (auto* controle = dynamic_cast<TControleDados*>(w)) controle->SetSomenteLeitura(valor);
  }
}
