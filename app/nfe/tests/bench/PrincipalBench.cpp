// The benchmarks of the windows run in a widget application, offscreen when
// there is no display, with the embedded engine's locks in the build folder.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
  // Runs from a terminal without a display too; the embedded engine's locks stay in the build folder.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (std::getenv("FIREBIRD_LOCK") == nullptr) {
    std::filesystem::create_directories(FISCORA_FIREBIRD_LOCK);
    setenv("FIREBIRD_LOCK", FISCORA_FIREBIRD_LOCK, 1);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
