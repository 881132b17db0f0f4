// Printed forms of CPF, CNPJ, CEP and telephone numbers.

#include <gtest/gtest.h>

#include <string>

#include "ZetaValidador.h"

// PreencherMascara puts one character of the value into each '*', filling from the right. Mask
// characters other than '*' are copied as they are. Stars left over become '0', and extra value
// characters are dropped from the left. Outer blanks are not counted. Example: "123" into
// "(**)****-****" has ten stars, so seven zeros pad the left, giving "(00)0000-0123". The "é1" row
// expects a two-byte character to fill a single star.
TEST(Mascaras, FillingAMaskFromTheRight) {
  struct Caso {
    std::string valor, mascara, resultado;
  };
  const Caso casos[] = {
      {"123", "(**)****-****", "(00)0000-0123"},
      {" 1234567890 ", "(**)****-****", "(12)3456-7890"},
      {"991234567890", "(**)****-****", "(12)3456-7890"},  // extra characters dropped from the left
      {"", "**-*", "00-0"},
      {"ab", "*.*", "a.b"},
      {"é1", "[*/*]", "[é/1]"},
      {"12", "", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(PreencherMascara(c.valor, c.mascara), c.resultado) << c.valor;
}

// The expected forms depend on the digit count. A leading trunk zero is dropped ("011" becomes
// "(11)"). The ddd argument is used only when the number has no area code of its own, so a
// ten-digit number keeps "11" despite ddd "21". A leading 55 becomes "+55". Fewer than eight
// digits are padded to "0000-0123", and input whose digits are all zero or absent gives "".
TEST(Mascaras, TelephoneByItsDigitCount) {
  struct Caso {
    std::string telefone, ddd, resultado;
  };
  const Caso casos[] = {
      {"0800 123 4567", "", "0800-123-4567"},
      {"011 3333-4444", "", "(11)3333-4444"},
      {"98765-4321", "11", "(11)98765-4321"},
      {"98765-4321", "", "98765-4321"},
      {"3333-4444", "", "3333-4444"},
      {"3333-4444", "21", "(21)3333-4444"},
      {"1133334444", "21", "(11)3333-4444"},
      {"+55 11 98765-4321", "", "+55(11)98765-4321"},
      {"55 11 3333-4444", "", "+55(11)3333-4444"},
      {"55 011 98765-4321", "", "+55(11)98765-4321"},  // zeros after the country code dropped
      {"123", "", "0000-0123"},
      {"0000", "11", ""},
      {"tel: -", "11", ""},
      {"", "", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(MascararTelefone(c.telefone, c.ddd), c.resultado) << c.telefone;
}

// CPF and CNPJ are padded on the left with zeros to 11 or 14 digits, and longer input keeps its
// leftmost digits. MascararCNPJouCPF chooses the form by digit count and returns "" when no digit
// is present, while MascararCPF("") still prints all zeros.
TEST(Mascaras, DocumentsAndPostalCodes) {
  EXPECT_EQ(MascararCPF("12345678909"), "123.456.789-09");
  EXPECT_EQ(MascararCPF("345678909"), "003.456.789-09");
  EXPECT_EQ(MascararCPF("1234567890955"), "123.456.789-09");
  EXPECT_EQ(MascararCPF(""), "000.000.000-00");
  EXPECT_EQ(MascararCNPJ("11.222.333/0001-81"), "11.222.333/0001-81");
  EXPECT_EQ(MascararCNPJ("1222333000181"), "01.222.333/0001-81");
  EXPECT_EQ(MascararCNPJ("112223330001819"), "11.222.333/0001-81");
  EXPECT_EQ(MascararCNPJouCPF("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(MascararCNPJouCPF("123.456.789-09"), "123.456.789-09");
  EXPECT_EQ(MascararCNPJouCPF("123456789091"), "123.456.789-09");  // 12 digits: the first 11
  EXPECT_EQ(MascararCNPJouCPF("-"), "");
  EXPECT_EQ(MascararCNPJouCPF(""), "");

  EXPECT_EQ(MascararCEP("01310-100"), "01310-100");
  // Up to five digits form the prefix, padded to five, with the suffix "000". Six to eight digits
  // are padded on the left to eight ("1234567" becomes "01234-567"), and more than eight keep the
  // first eight.
  EXPECT_EQ(MascararCEP("12345"), "12345-000");
  EXPECT_EQ(MascararCEP("1234"), "01234-000");
  EXPECT_EQ(MascararCEP("1234567"), "01234-567");
  EXPECT_EQ(MascararCEP("123456789"), "12345-678");
  EXPECT_EQ(MascararCEP(""), "00000-000");
  EXPECT_EQ(MascararCEPNumero(1310100), "01310-100");
  EXPECT_EQ(MascararCEPNumero(12345), "12345-000");
  EXPECT_EQ(MascararCEPNumero(0), "00000-000");
}
