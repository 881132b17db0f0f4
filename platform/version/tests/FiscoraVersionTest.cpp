/*
 * Checks that kFiscoraVersao joins the four version numbers with dots and begins with the build's
 * project version.
 */
#include <gtest/gtest.h>

#include <string>

#include "FiscoraVersion.h"

namespace {

TEST(FiscoraVersion, FourNumbersOfTheProjectVersion) {
  const std::string joined = std::to_string(kFiscoraVersaoMaior) + "." + std::to_string(kFiscoraVersaoMenor) + "." +
                             std::to_string(kFiscoraVersaoRelease) + "." + std::to_string(kFiscoraVersaoBuild);
  EXPECT_EQ(kFiscoraVersao, joined);
  // The build's project version, with the numbers it leaves out as 0.
  const std::string project = FISCORA_PROJECT_VERSION;
  EXPECT_EQ(joined.substr(0, project.size()), project);
  // Past the project's part only ".0" pairs may follow: a project version of 1.2 must give
  // 1.2.0.0.
  for (std::size_t at = project.size(); at < joined.size(); at += 2) EXPECT_EQ(joined.substr(at, 2), ".0");
}

}  // namespace
