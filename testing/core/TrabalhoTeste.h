#pragma once
// How work grows with the input, told from the processor time the test's own
// thread spends, never from the wall clock: a busy machine stretches the wall
// time of a step, not the processor time that the step itself needs.

#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>

// Processor seconds the calling thread spends in `passo`.
inline double TempoDeProcessador(const std::function<void()>& passo) {
  timespec antes{};
  timespec depois{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &antes);
  passo();
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &depois);
  return static_cast<double>(depois.tv_sec - antes.tv_sec) + static_cast<double>(depois.tv_nsec - antes.tv_nsec) * 1e-9;
}

// The work of one run over an input `vezes` times longer (`longo`) against
// `vezes` runs over the short one (`curto`): about 1 when the work is linear,
// about `vezes` when it is quadratic. The least of a few tries of each, taken in
// turns, so that a pause of the machine counts against neither side.
inline double RazaoDeTrabalho(const std::function<void()>& curto, const std::function<void()>& longo, int vezes,
                              int tentativas = 5) {
  double tempoCurto = std::numeric_limits<double>::infinity();
  double tempoLongo = std::numeric_limits<double>::infinity();
  for (int t = 0; t < tentativas; ++t) {
    tempoCurto = std::min(tempoCurto, TempoDeProcessador([&] {
                            for (int i = 0; i < vezes; ++i) curto();
                          }));
    tempoLongo = std::min(tempoLongo, TempoDeProcessador(longo));
  }
  return tempoLongo / std::max(tempoCurto, 1e-9);
}

// A quadratic walk over the long input gives `kVezesTrabalho`; a linear one
// about 1. The bound leaves ten times a linear walk's figure, and still tells
// the two apart.
constexpr int kVezesTrabalho = 64;
constexpr double kLimiteTrabalhoLinear = 10.0;
