#include <gtest/gtest.h>

#include "ZetaDFeSSL.h"

TEST(DFeSSL, Padroes) {
  TDFeSSL ssl;
  EXPECT_EQ(ssl.SSLDgst(), dgstSHA1);
}
