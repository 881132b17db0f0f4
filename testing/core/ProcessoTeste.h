#pragma once
// A helper program a test starts and owns (a small server): it reads the first
// line the program writes (a port, say) and, when the object goes, closes the
// program's standard input, which tells it to end, then waits for it; a program
// still running after two seconds is killed. Nothing is left running.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ProcessoTeste {
 public:
  explicit ProcessoTeste(const std::vector<std::string>& argumentos) {
    int entrada[2];
    int saida[2];
    if (::pipe2(entrada, O_CLOEXEC) != 0 || ::pipe2(saida, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(entrada[0], 0);
      ::dup2(saida[1], 1);
      std::vector<char*> argv;
      for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    entrada_ = entrada[1];
    saida_ = saida[0];
  }
  ~ProcessoTeste() {
    ::close(entrada_);
    ::close(saida_);
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ProcessoTeste(const ProcessoTeste&) = delete;
  ProcessoTeste& operator=(const ProcessoTeste&) = delete;

  // The next line the program writes, without its line break; empty when it
  // ended first.
  std::string LerLinha() {
    std::string linha;
    char c;
    while (::read(saida_, &c, 1) == 1 && c != '\n') linha += c;
    return linha;
  }

 private:
  pid_t pid_ = -1;
  int entrada_ = -1;
  int saida_ = -1;
};
