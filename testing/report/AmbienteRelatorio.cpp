#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

// Reports measure and draw text, which needs a GUI application; it must go
// before Qt's own statics do, so it lives between the first test and the last.
class AmbienteRelatorio : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QApplication::instance() == nullptr) app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char nome_[14] = "fiscora_tests";
  char* argv_[2] = {nome_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const ambiente = ::testing::AddGlobalTestEnvironment(new AmbienteRelatorio);

}  // namespace
