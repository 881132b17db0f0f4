#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "NumeroDigitado.h"

namespace {

// What a text typed into a number edit holds, for columns of two decimals,
// of three, of whole numbers and of floating point; "X": refused as typed,
// "": no value (yet).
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
      {"1.23,4", 2, "X"},  // not a group of three
      {"1.2345,6", 2, "X"},
      {"0.234,5", 2, "X"},  // no thousands before a lone zero
      {"1234.5", 2, "X"},   // nor after four digits
      {"1.234.", 2, ""},    // a group being typed holds no value yet
      {"1.2", 0, ""},
      {"1.2345", 2, "X"},
      {"1.2.3", 2, "X"},
      {"1,5", 0, "X"},
      {"-7,5", 2, "-7.5"},
      {"-1.500", 2, "-1500"},
      {"7-5", 2, "X"},
      {"--5", 2, "X"},
      {",5", 2, "0.5"},
      {".5", kCasasLivres, "X"},
      {"", 2, ""},  // no value
      {"-", 2, ""},
      {",", 2, ""},
      {"12a", 2, "X"},
      {"2.1e5", 3, "X"},
      {" 5", 2, "X"},
      {"99999999999999999999", 2, "X"},  // past what the column holds
      {"922337203685478", 4, "X"},
      {"922337203685478", 2, "922337203685478"},
      {"922.337.203.685.48", 4, "X"},  // not even once its group is whole
      {"92.233.720.368.54", 4, ""},
  };
  for (const auto& c : casos) {
    const std::optional<std::string> lido = LerNumeroDigitado(c.texto, c.casas);
    EXPECT_EQ(lido.value_or("X"), c.valor) << '"' << c.texto << "\" " << c.casas;
  }
}

// '.' has one reading whatever the column's decimals: the same text is the
// same value in every column that can hold it, or no value yet in all, or
// refused in all that keep decimals. A thousands group still being typed is
// the only text that holds nothing and is not refused.
TEST(NumeroDigitado, ADotReadsTheSameInEveryColumn) {
  const char* textos[] = {"1.500", "1.234",   "2.15",   "1.000.00", "1.00",  "1.",    "1.000.000",
                          "12.5",  "1.234,5", "1.2345", "0.5",      "2.150", "-2.15", "100.000"};
  for (const char* texto : textos) {
    SCOPED_TRACE(texto);
    const std::optional<std::string> livre = LerNumeroDigitado(texto, kCasasLivres);
    for (const int casas : {0, 2, 3, 4}) {
      const std::optional<std::string> lido = LerNumeroDigitado(texto, casas);
      // Whole columns refuse a decimal part the others read.
      if (casas == 0 && livre && livre->find('.') != std::string::npos) continue;
      EXPECT_EQ(lido, livre) << casas;
    }
    EXPECT_EQ(MilharIncompleto(texto), livre && livre->empty()) << "unfinished";
  }
}

}  // namespace
