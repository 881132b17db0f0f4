/*
 * On each validation, the whole text is replaced by its upper-case or lower-case form, and any
 * text is accepted.
 */
#include "Maiusculas.h"

#include <Utf8.h>

QValidator::State TValidadorMaiusculas::validate(QString& input, int&) const {
  input = QString::fromStdString(utf8::Upper(input.toStdString()));
  return Acceptable;
}

QValidator::State TValidadorMinusculas::validate(QString& input, int&) const {
  input = QString::fromStdString(utf8::Lower(input.toStdString()));
  return Acceptable;
}
