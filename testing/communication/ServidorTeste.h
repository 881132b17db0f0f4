#pragma once
// A test server run as a child process (a Python script of this folder): it
// writes its port on its first output line and ends when its standard input
// closes, so it never outlives the test even when the test dies. The object
// closes that pipe and reaps the process when it goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ServidorTeste {
 public:
  ServidorTeste() = default;
  ~ServidorTeste() { Parar(); }
  ServidorTeste(const ServidorTeste&) = delete;
  ServidorTeste& operator=(const ServidorTeste&) = delete;

  // Starts the command line and gives the port the server announced; raises
  // std::runtime_error when it announced none.
  int Iniciar(const std::vector<std::string>& argumentos) {
    int entrada[2], saida[2];
    // Close-on-exec: no other server inherits this one's pipes and keeps it alive.
    if (::pipe2(entrada, O_CLOEXEC) != 0 || ::pipe2(saida, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
      ::dup2(entrada[0], 0);
      ::dup2(saida[1], 1);
      ::close(entrada[1]);
      ::close(saida[0]);
      std::vector<char*> argv;
      for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(entrada[0]);
    ::close(saida[1]);
    escrita_ = entrada[1];
    std::string linha;
    char c = 0;
    while (::read(saida[0], &c, 1) == 1 && c != '\n') linha += c;
    ::close(saida[0]);
    if (linha.empty() || !std::all_of(linha.begin(), linha.end(), [](char d) { return std::isdigit(d) != 0; })) {
      Parar();
      throw std::runtime_error(argumentos[1] + " não iniciou");
    }
    return std::stoi(linha);
  }

  void Parar() {
    if (escrita_ >= 0) ::close(escrita_);
    escrita_ = -1;
    if (pid_ <= 0) return;
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int escrita_ = -1;
};
