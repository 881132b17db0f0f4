/*
 * Keeps one process-wide generator state behind a mutex. Next answers from the source set by
 * SetSource when there is one, and otherwise from the 64-bit engine. Seed and SetSource change
 * that state under the same lock.
 */
#include "Random.h"

#include <chrono>
#include <mutex>
#include <random>

namespace {

struct Estado {
  std::mutex mutex;
  // Mixes the clock's ticks with one random_device draw to make the first seed.
  std::mt19937_64 gerador{static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                          std::random_device{}()};
  std::function<std::int32_t(std::int32_t)> fonte;
};

Estado& Global() {
  static Estado estado;
  return estado;
}

// Unbiased without the library's distributions, whose output differs between
// standard libraries: draws above the largest multiple of the bound are redrawn.
std::int32_t Limitado(std::mt19937_64& gerador, std::uint64_t bound) {
  // For bound 10, UINT64_MAX % 10 is 5, so limite is the largest multiple of 10 that fits. Draws
  // at or above it are redrawn, which gives each remainder 0..9 equal weight.
  const std::uint64_t limite = UINT64_MAX - UINT64_MAX % bound;
  std::uint64_t x = gerador();
  while (x >= limite) x = gerador();
  return static_cast<std::int32_t>(x % bound);
}

}  // namespace

namespace Random {

std::int32_t Next(std::int32_t bound) {
  if (bound < 1) return 0;
  Estado& e = Global();
  std::function<std::int32_t(std::int32_t)> fonte;
  {
    const std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.fonte) return Limitado(e.gerador, static_cast<std::uint64_t>(bound));
    // The source is copied and then called after the lock is released, so a source that calls Next
    // or SetSource does not block on the mutex.
    fonte = e.fonte;
  }
  return fonte(bound);
}

void Seed(std::uint64_t seed) {
  Estado& e = Global();
  const std::lock_guard<std::mutex> lock(e.mutex);
  e.gerador.seed(seed);
}

void SetSource(std::function<std::int32_t(std::int32_t bound)> source) {
  Estado& e = Global();
  const std::lock_guard<std::mutex> lock(e.mutex);
  e.fonte = std::move(source);
}

void ResetSource() { SetSource({}); }

}  // namespace Random
