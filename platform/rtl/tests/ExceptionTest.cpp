/*
 * Checks at compile time that the library's error types derive from Exception, and at run time
 * that both raised and constructed errors carry their messages.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "Exception.h"
#include "RtlErrors.h"
#include "StreamErrors.h"

namespace {

// "Catch every Exception" must reach the run-time library's own errors.
static_assert(std::is_base_of_v<Exception, EConvertError>);
static_assert(std::is_base_of_v<Exception, EListError>);
static_assert(std::is_base_of_v<Exception, EStreamError>);
static_assert(std::is_base_of_v<Exception, EInOutError>);

TEST(Exception, CarriesItsMessageAndCatchesTheLibrarysErrors) {
  try {
    RaiseInvalidInteger("abc");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
  }
  // Non-ASCII text passes through what() byte for byte.
  EXPECT_STREQ(Exception(std::string("Tipo de documento informado inválido!")).what(),
               "Tipo de documento informado inválido!");
}

}  // namespace
