#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "NumeroDigitado.h"

namespace {

// What a text typed into a number edit holds, for columns of two decimals,
// of three, of whole numbers and of floating point; "X": refused as typed.
TEST(NumeroDigitado, CommaIsTheMarkAndDotsGroupThousands) {
  const struct {
    const char* texto;
    int casas;
    const char* valor;
  } casos[] = {
      {"3,46", 2, "3.46"},
      {"3,4567", kCasasLivres, "3.4567"},
      {"3,456", 2, "X"},  // a decimal more than the column keeps
      {"3,3,", 2, "X"},   // a second mark
      {"3,3,", kCasasLivres, "X"},
      {"1234,1.", kCasasLivres, "X"},  // a dot after the mark
      {"1.234,56", 2, "1234.56"},
      {"1.234,56", kCasasLivres, "1234.56"},
      {"12.345.678,9", 2, "12345678.9"},
      {"1.23,4", 2, "X"},       // not a group of three
      {"1.2345,6", 2, "X"},
      {"0.234,5", 2, "X"},      // no thousands before a lone zero
      {"2.15", 3, "2.15"},      // the keypad's mark
      {"2.15", kCasasLivres, "2.15"},
      {"1.234", kCasasLivres, "1.234"},  // still the keypad's mark...
      {"1.234,", kCasasLivres, "1234"},  // ...until a comma makes it a thousands mark
      {"1.234", 2, "1234"},              // more decimals than the column keeps: thousands
      {"1.2345", 2, "X"},
      {"1.234.5", 2, "12345"},  // the last group still being typed
      {"1.234.", 2, "1234"},
      {"1.2.3", 2, "X"},
      {"1.234", 0, "1234"},
      {"1,5", 0, "X"},
      {"-7,5", 2, "-7.5"},
      {"7-5", 2, "X"},
      {"--5", 2, "X"},
      {",5", 2, "0.5"},
      {".5", kCasasLivres, "0.5"},
      {"", 2, ""},  // no value
      {"-", 2, ""},
      {",", 2, ""},
      {"12a", 2, "X"},
      {"2.1e5", 3, "X"},
      {" 5", 2, "X"},
      {"99999999999999999999", 2, "X"},  // past what the column holds
      {"922337203685478", 4, "X"},
      {"922337203685478", 2, "922337203685478"},
  };
  for (const auto& c : casos) {
    const std::optional<std::string> lido = LerNumeroDigitado(c.texto, c.casas);
    EXPECT_EQ(lido.value_or("X"), c.valor) << '"' << c.texto << "\" " << c.casas;
  }
}

}  // namespace
