/*
 * Builds one error block and appends it, in binary append mode, to the file named by ErrorLog. The
 * block holds the active window and the user when they are set, the clock's date and time, the
 * message, a line of 32 asterisks and a blank line. The setters only store what LogException
 * reads. Any failure to open, write or close becomes EInOutError, and the box is shown only after
 * the block is on disk.
 */
#include "Appex.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <Clock.h>
#include <DateTimeText.h>

#include "CausasBanco.h"
#include "Dialogos.h"

namespace {

// Closes the file on every throw between opening it and the explicit close below.
struct FecharArquivo {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

TAppException::TAppException(QObject* owner) : QObject(owner) {}

void TAppException::SetErrorLog(const std::string& valor) { errorLog_ = valor; }
void TAppException::SetUserName(const std::string& valor) { userName_ = valor; }
void TAppException::SetFormAtual(const std::string& valor) { formAtual_ = valor; }
void TAppException::SetShowExcep(bool valor) { showExcep_ = valor; }

void TAppException::LogException(QObject*, const std::exception& E) {
  std::string bloco;
  if (!formAtual_.empty()) bloco += "Janela Ativa: " + formAtual_ + '\n';
  if (!userName_.empty()) bloco += "Usuário: " + userName_ + '\n';
  bloco += "Data e Hora: " + FormatarDataHora(Clock::Now(), "dd/mm/yyyy hh:nn:ss") + '\n';
  bloco += "Mensagem: " + std::string(E.what()) + '\n';
  bloco += std::string(32, '*') + '\n';
  bloco += '\n';

  // Cleared so that a failure which leaves errno untouched reports EIO rather than an old code.
  errno = 0;
  std::unique_ptr<std::FILE, FecharArquivo> arquivo(std::fopen(errorLog_.c_str(), "ab"));
  if (!arquivo) throw EInOutError(errno != 0 ? errno : EIO);
  if (std::fwrite(bloco.data(), 1, bloco.size(), arquivo.get()) != bloco.size())
    throw EInOutError(errno != 0 ? errno : EIO);
  // release() hands the file to fclose, so the deleter never closes it a second time, and an error
  // flushed at close still raises.
  if (std::fclose(arquivo.release()) != 0) throw EInOutError(errno != 0 ? errno : EIO);

  if (showExcep_) Dialogos().Excecao(TextoFalha(E));
}
