#pragma once
// Error logger: appends one block per reported error to a text file and may
// then show the error. Only code that catches an error and hands it over is logged.

#include <QObject>
#include <stdexcept>
#include <string>

#include "StreamErrors.h"  // EInOutError, raised by LogException

class TAppException : public QObject {
  Q_OBJECT

 public:
  explicit TAppException(QObject* owner = nullptr);

  const std::string& ErrorLog() const { return errorLog_; }
  void SetErrorLog(const std::string& valor);
  const std::string& UserName() const { return userName_; }
  void SetUserName(const std::string& valor);
  const std::string& FormAtual() const { return formAtual_; }
  void SetFormAtual(const std::string& valor);
  bool ShowExcep() const { return showExcep_; }
  void SetShowExcep(bool valor);

  // Appends the block for E to ErrorLog (a relative path resolves against the
  // current folder), then shows E when ShowExcep is set. Raises EInOutError
  // when the file cannot be written.
  void LogException(QObject* Sender, const std::exception& E);

 private:
  std::string errorLog_;
  std::string userName_;
  std::string formAtual_;
  bool showExcep_ = true;
};
