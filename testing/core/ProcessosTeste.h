#pragma once
// Work run in several processes at once, to show what two programs doing the
// same thing at the same instant do to each other; and a child's memory held
// to a limit.

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Forks `processos` children that start together (when a pipe they wait on
// closes) and each run trabalho(index) and end; true for each child whose
// work returned true. The children end with _exit, so nothing of the parent
// (scratch folders, the test framework) is torn down twice.
inline std::vector<bool> EmProcessos(int processos, const std::function<bool(int)>& trabalho) {
  int largada[2];
  if (::pipe(largada) != 0) throw std::runtime_error("pipe");
  std::vector<pid_t> filhos;
  for (int p = 0; p < processos; ++p) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
      ::close(largada[1]);
      char c;
      (void)!::read(largada[0], &c, 1);
      bool ok = false;
      try {
        ok = trabalho(p);
      } catch (...) {  // the child's failure is its exit status
      }
      ::_exit(ok ? 0 : 1);
    }
    filhos.push_back(pid);
  }
  ::close(largada[0]);
  ::close(largada[1]);
  std::vector<bool> resultados;
  for (const pid_t pid : filhos) {
    int status = -1;
    resultados.push_back(::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  return resultados;
}

// Limits this process's address space to what it holds now and `mais` bytes
// more; false when it cannot, or when twice that can still be mapped. For a
// child of EmProcessos: the limit stays with the process.
inline bool LimitarMemoria(rlim_t mais) {
  std::ifstream status("/proc/self/status");
  rlim_t kB = 0;
  for (std::string linha; std::getline(status, linha);)
    if (linha.starts_with("VmSize:")) std::istringstream(linha.substr(7)) >> kB;
  rlimit limite{};
  if (kB == 0 || getrlimit(RLIMIT_AS, &limite) != 0) return false;
  limite.rlim_cur = kB * 1024 + mais;
  if (setrlimit(RLIMIT_AS, &limite) != 0) return false;
  void* alem = mmap(nullptr, 2 * mais, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (alem == MAP_FAILED) return true;
  munmap(alem, 2 * mais);
  return false;
}

// Limits this process to `segundos` of processor time, past which it is
// killed (SIGXCPU); false when it cannot.
inline bool LimitarProcessador(rlim_t segundos) {
  rlimit limite{};
  if (getrlimit(RLIMIT_CPU, &limite) != 0) return false;
  limite.rlim_cur = segundos;
  return setrlimit(RLIMIT_CPU, &limite) == 0;
}
