#pragma once
// SIGTERM (what a logout or a system shutdown sends first) and SIGHUP (the
// session that started the program went away) end the program as "Sair"
// does, without the question. The handler only writes the signal's number
// into a pipe; the message loop reads it and runs the end there, since almost
// nothing may run inside a signal handler.

#include <functional>
#include <memory>

class QSocketNotifier;

class TSinaisEncerramento {
 public:
  // Installs the handlers; `encerrar` runs on the message loop (also inside a
  // modal window's loop) once for each signal received. One object at a time.
  // Raises std::system_error when the pipe cannot be made.
  explicit TSinaisEncerramento(std::function<void()> encerrar);
  // Puts back the handlers there were before and closes the pipe.
  ~TSinaisEncerramento();
  TSinaisEncerramento(const TSinaisEncerramento&) = delete;
  TSinaisEncerramento& operator=(const TSinaisEncerramento&) = delete;

  // Installs the handlers again, over those a library put in place meanwhile
  // (the database client installs its own for SIGTERM when first used, which
  // cuts every connection and leaves the program running).
  void Reinstalar();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
