#pragma once
// Work run in several processes at once, to show what two programs doing the
// same thing at the same instant do to each other.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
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
