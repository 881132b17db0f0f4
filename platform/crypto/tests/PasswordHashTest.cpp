#include <gtest/gtest.h>

#include "PasswordHash.h"

namespace {

TEST(PasswordHash, VerifiesOnlyTheSamePassword) {
  const std::string stored = crypto::HashPassword("SEGREDO");
  EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$"));
  EXPECT_EQ(stored.find("SEGREDO"), std::string::npos);
  EXPECT_TRUE(crypto::VerifyPassword("SEGREDO", stored));
  EXPECT_FALSE(crypto::VerifyPassword("segredo", stored));
  EXPECT_FALSE(crypto::VerifyPassword("", stored));
  // A fresh salt each time.
  EXPECT_NE(crypto::HashPassword("SEGREDO"), stored);
}

TEST(PasswordHash, OtherStoredFormsNeverMatch) {
  std::string tampered = crypto::HashPassword("ABC");
  // The first character of the digest: every one of its bits counts, unlike the last one's.
  char& digito = tampered[tampered.rfind('$') + 1];
  digito = digito == 'A' ? 'B' : 'A';
  for (const std::string& stored :
       {std::string("ABC"), std::string(), std::string("pbkdf2-sha256$1$$"), std::string("pbkdf2-sha256$0$AAAA$AAAA"),
        std::string("md5$1$AAAA$AAAA"), tampered}) {
    EXPECT_FALSE(crypto::VerifyPassword("ABC", stored)) << stored;
  }
}

}  // namespace
