#pragma once
// SANE pointed at its own `test` backend alone for the object's lifetime: a
// scratch configuration folder whose dll.conf names only `test` (so no other
// backend loads and nothing is searched on the network) and whose test.conf
// holds the backend's settings, the given lines after the defaults below.
// Make it before SANE starts; later SANE starts read it again. SANE looks its
// configuration folder up once a process, so the folder is one per process and
// each object rewrites its files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "ArquivosTeste.h"

// SANE's test backend reads in a thread of its own that may still hold its
// buffer when an acquisition ends, and is unloaded before LeakSanitizer looks,
// so the leak cannot be suppressed by name: under the sanitizers the tests that
// acquire through it are skipped (the frame and file tests still run).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FISCORA_COM_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define FISCORA_COM_ASAN 1
#endif
#if defined(FISCORA_COM_ASAN)
#define PULAR_AQUISICAO_SANE() GTEST_SKIP() << "SANE's test backend leaks under LeakSanitizer"
#else
#define PULAR_AQUISICAO_SANE() static_cast<void>(0)
#endif

class SaneTeste {
 public:
  // `ajustes`: test.conf lines such as "mode Color" or "test-picture \"Solid white\"".
  explicit SaneTeste(std::initializer_list<std::string> ajustes = {}) {
    std::ofstream(Pasta().File("dll.conf")) << "test\n";
    std::ofstream conf(Pasta().File("test.conf"));
    // Two sources, grey 8 bits, a 100 × 50 pixel black picture (254 dpi over 10 × 5 mm).
    conf << "number_of_devices 2\nmode Gray\ndepth 8\nresolution 254.0\ntl_x 0.0\ntl_y 0.0\nbr_x 10.0\nbr_y 5.0\n"
            "test-picture \"Solid black\"\n";
    for (const std::string& linha : ajustes) conf << linha << '\n';
    setenv("SANE_CONFIG_DIR", Pasta().Path().c_str(), 1);
  }
  ~SaneTeste() { unsetenv("SANE_CONFIG_DIR"); }
  SaneTeste(const SaneTeste&) = delete;
  SaneTeste& operator=(const SaneTeste&) = delete;

  static constexpr int kLargura = 100;
  static constexpr int kAltura = 50;

 private:
  static const TempDir& Pasta() {
    static const TempDir pasta{"sane"};
    return pasta;
  }
};
