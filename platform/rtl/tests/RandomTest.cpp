// The program's random generator: bounds, repeatable seeds and scripted numbers.

#include <gtest/gtest.h>

#include <set>

#include "Random.h"

TEST(Random, DrawsStayBelowTheBound) {
  // Random is global state shared across tests, so each test seeds it or replaces its source
  // before drawing.
  Random::Seed(1);
  std::set<std::int32_t> vistos;
  for (int i = 0; i < 2000; ++i) {
    const std::int32_t n = Random::Next(10);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 10);
    vistos.insert(n);
  }
  // With this seed, 2000 draws from ten values reach all ten.
  EXPECT_EQ(vistos.size(), 10u);
  EXPECT_EQ(Random::Next(1), 0);
  // A bound of zero or below gives 0 rather than failing.
  EXPECT_EQ(Random::Next(0), 0);
  EXPECT_EQ(Random::Next(-5), 0);
}

TEST(Random, SameSeedSameNumbers) {
  Random::Seed(99);
  std::vector<std::int32_t> a, b;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Next(99999999));
  Random::Seed(99);
  for (int i = 0; i < 20; ++i) b.push_back(Random::Next(99999999));
  EXPECT_EQ(a, b);
  Random::Seed(100);
  // A different seed is only checked to change the first draw.
  EXPECT_NE(Random::Next(99999999), a[0]);
}

TEST(Random, ScriptedSourceUntilReset) {
  std::int32_t limite = 0;
  // The scripted source receives the bound passed to Next, and its return value is used as it is.
  Random::SetSource([&](std::int32_t bound) {
    limite = bound;
    return 7;
  });
  EXPECT_EQ(Random::Next(50), 7);
  EXPECT_EQ(limite, 50);
  Random::ResetSource();
  Random::Seed(3);
  EXPECT_LT(Random::Next(5), 5);
}
