#pragma once
// An edit's validator that turns what is typed into upper case by the program's
// own rules (accented letters included), as the windows' upper-case edits do.

#include <QValidator>

class TValidadorMaiusculas : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// The same for the lower-case edits (e-mail addresses).
class TValidadorMinusculas : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};
