/*
 * Puts a length check on an edit's stored text around its existing validator, and shows a box when
 * input is refused for length. The event filter records whether the last input was a key or a
 * paste. Excedeu and Calado then decide whether the box is shown.
 */
#include "LimiteTexto.h"

#include <Utf8.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <Protecao.h>

#include "NomeCampo.h"
#include "untFuncoes.h"

QValidator::State TValidadorLimite::validate(QString& texto, int& posicao) const {
  // Reset on each call so a text the inner validator refused is not reported as too long.
  excedeu_ = false;
  const State estado = dentro_ != nullptr ? dentro_->validate(texto, posicao) : Acceptable;
  if (estado == Invalid || limite_ <= 0) return estado;
  const auto* guardado = dynamic_cast<const TValidadorGuardado*>(dentro_.data());
  const std::optional<std::string> valor =
      guardado != nullptr ? guardado->Guardado(texto) : std::optional<std::string>(texto.toStdString());
  excedeu_ = valor && utf8::Length(*valor) > static_cast<std::size_t>(limite_);
  return excedeu_ ? Invalid : estado;
}

TValidadorLimite& LimiteDe(QLineEdit& campo) {
  // A second call returns the validator already installed, so limits are never nested.
  if (auto* limite = const_cast<TValidadorLimite*>(dynamic_cast<const TValidadorLimite*>(campo.validator())))
    return *limite;
  auto* limite = new TValidadorLimite(&campo);
  limite->SetDentro(const_cast<QValidator*>(campo.validator()));
  campo.setValidator(limite);
  // A list's own edit gets its keys through the list, which holds the focus.
  campo.installEventFilter(limite);
  if (QWidget* foco = campo.focusProxy()) foco->installEventFilter(limite);
  QObject::connect(&campo, &QLineEdit::inputRejected, limite, Protegido([&campo, limite] {
                     if (!limite->Excedeu() || limite->Calado()) return;
                     // A list's own edit is named after the list that holds it.
                     QWidget* lista = qobject_cast<QComboBox*>(campo.parentWidget());
                     const QWidget& nomeado = lista != nullptr ? *lista : static_cast<QWidget&>(campo);
                     AvisarCampoCompleto(NomeDoCampo(nomeado, nomeado.objectName().toStdString()),
                                         !limite->Teclado());
                   }));
  return *limite;
}

bool TValidadorLimite::eventFilter(QObject*, QEvent* evento) {
  switch (evento->type()) {
    case QEvent::KeyPress:
      // A paste shortcut counts as a paste, so the box says pasted text was refused.
      teclando_ = !static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Paste);
      break;
    case QEvent::MouseButtonPress:  // the selection pasted by the middle button
    case QEvent::ContextMenu:
    case QEvent::Drop:
      teclando_ = false;
      break;
    default:
      break;
  }
  // Returns false so every event still reaches the edit.
  return false;
}

void AvisarCampoCompleto(const std::string& nome, bool colado) {
  ExibirMensagem(nome + ": o campo já está completo",
                 colado ? "O texto colado não cabe no campo e nada dele foi colado."
                        : "O que foi digitado a mais não foi guardado.",
                 "", "!", "1");
}

void LimitarSemCortar(QLineEdit& campo, int limite) { LimiteDe(campo).SetLimite(limite); }
