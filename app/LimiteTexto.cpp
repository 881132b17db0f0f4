#include "LimiteTexto.h"

#include <Utf8.h>

#include <QLineEdit>

QValidator::State TValidadorLimite::validate(QString& texto, int& posicao) const {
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
  if (auto* limite = const_cast<TValidadorLimite*>(dynamic_cast<const TValidadorLimite*>(campo.validator())))
    return *limite;
  auto* limite = new TValidadorLimite(&campo);
  limite->SetDentro(const_cast<QValidator*>(campo.validator()));
  campo.setValidator(limite);
  return *limite;
}

void LimitarSemCortar(QLineEdit& campo, int limite) { LimiteDe(campo).SetLimite(limite); }
