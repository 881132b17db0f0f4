#pragma once
// A pair of joined pseudo-terminals made by socat, standing in for a serial
// cable: what is written to one end is read at the other. Both ends appear as
// links in the scratch folder; socat ends with the object.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ArquivosTeste.h"

extern char** environ;

class TParSerial {
 public:
  TParSerial() {
    const std::string a = "pty,raw,echo=0,link=" + Porta();
    const std::string b = "pty,raw,echo=0,link=" + Outra();
    char socat[] = "socat";
    std::string argA = a, argB = b;
    char* argv[] = {socat, argA.data(), argB.data(), nullptr};
    if (posix_spawnp(&pid_, "socat", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    // The bound only ends a hang: a busy machine may take a while to start socat.
    for (int i = 0; i < 6000 && pid_ > 0 && !Pronto(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~TParSerial() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  TParSerial(const TParSerial&) = delete;
  TParSerial& operator=(const TParSerial&) = delete;

  // Both ends exist.
  bool Pronto() const { return std::filesystem::exists(Porta()) && std::filesystem::exists(Outra()); }
  // The end the program opens, and the end the test writes to.
  std::string Porta() const { return dir_.File("leitor"); }
  std::string Outra() const { return dir_.File("teste"); }

 private:
  TempDir dir_{"fiscora-serial"};
  pid_t pid_ = -1;
};
