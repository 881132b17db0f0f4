#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>

int main(int argc, char** argv) {
  if (std::getenv("FIREBIRD_LOCK") == nullptr) {
    std::filesystem::create_directories(FISCORA_FIREBIRD_LOCK);
    setenv("FIREBIRD_LOCK", FISCORA_FIREBIRD_LOCK, 1);
  }
  std::setlocale(LC_ALL, "");
  try {
    std::locale::global(std::locale(""));
  } catch (const std::exception&) {
    // An unknown locale name leaves the classic locale in place.
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
