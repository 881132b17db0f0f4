#pragma once
// The picture capture behind the photo window's camera tab: the imaging
// library and its source manager are loaded for one capture, the operator
// picks a source, and the source delivers one picture as a BMP file. The
// program captures through SANE; a test installs its own capture, so no window
// under test reaches the workstation's devices.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Scanner.h"

class QWidget;

// One loaded source manager; the library is released when the session goes.
class TSessaoCaptura {
 public:
  virtual ~TSessaoCaptura() = default;
  // The source the operator picked; empty when none was (or there is none).
  virtual std::string SelecionarOrigem(QWidget* dono) = 0;
  // Acquires one picture from `origem` into `arquivo`, BMP format. Raises
  // Exception with the library's or the file's error; nothing is written then.
  virtual void Adquirir(const std::string& origem, const std::string& arquivo) = 0;
};

class TCapturaImagem {
 public:
  virtual ~TCapturaImagem() = default;
  // Loads the library and its source manager; null when there is none.
  virtual std::unique_ptr<TSessaoCaptura> Carregar() = 0;
};

// The capture in use (SANE unless a test installed another).
TCapturaImagem& CapturaImagem();
// Puts `nova` in place and hands back the previous one; null restores SANE.
std::unique_ptr<TCapturaImagem> InstalarCapturaImagem(std::unique_ptr<TCapturaImagem> nova);

// Capture through SANE (Scanner.h).
class TCapturaSane : public TCapturaImagem {
 public:
  // Picks one of the listed sources, empty for none; EscolherOrigemNaLista unless set.
  using TEscolha = std::function<std::string(const std::vector<scanner::TOrigem>& origens, QWidget* dono)>;
  explicit TCapturaSane(TEscolha escolha = {});

  std::unique_ptr<TSessaoCaptura> Carregar() override;

 private:
  TEscolha escolha_;
};

// The source-choice dialog: the sources in a list, "OK" and "Cancelar"; the
// chosen source's name, or empty when cancelled. With no source it is not shown.
std::string EscolherOrigemNaLista(const std::vector<scanner::TOrigem>& origens, QWidget* dono);
