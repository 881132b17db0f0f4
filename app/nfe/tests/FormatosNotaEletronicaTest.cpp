/*
 * Checks two formatting functions of the note screens against fixed tables: phone numbers masked
 * by how many digits they hold, and freight modality codes turned into their printed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "FormatosNotaEletronica.h"

TEST(FormatarTelefone, MaskByDigitCountLeadingZeroKeptOutside) {
  struct Caso {
    const char* entrada;
    const char* esperado;
  };
  // Digits are counted with everything else ignored. 8, 9, 10, 11, 12 and 13 digits each get their
  // own mask, and a leading 0 is put in front of the mask. In "0123" the 0 is put in front and the
  // three digits left are too few, so the whole input follows: "0" + "0123" gives "00123".
  const Caso casos[] = {
      {"32210000", "3221-0000"},
      {"932210000", "9 3221-0000"},
      {"85 3221-0000", "(85) 3221-0000"},
      {"85999887766", "(85) 9 9988-7766"},
      {"553299887766", "55(32)9988-7766"},
      {"5532999887766", "55(32)9 9988-7766"},
      {"08532210000", "0(85) 3221-0000"},     // 0 + ten digits
      {"085999887766", "0(85) 9 9988-7766"},  // 0 + eleven digits
      {"0123", "00123"},                      // three digits left: the text as it came
      {"(85) 3221", "(85) 3221"},             // six digits: unchanged
      {"12345678901234", "12345678901234"},   // fourteen: unchanged
      {"sem numero", ""},
      {"", ""},
  };
  // The input is streamed after a failure, so the case that broke is named.
  for (const Caso& c : casos) EXPECT_EQ(FormatarTelefone(c.entrada), c.esperado) << c.entrada;
}

TEST(TextoModalidadeFrete, EachCodeItsTextOthersNone) {
  struct Caso {
    int codigo;
    const char* texto;
  };
  // Codes 0 to 4 and 9 have a text. 5 and -1 show that any other code gives the empty string.
  const Caso casos[] = {
      {0, "Contratação do Frete por conta do Remetente (CIF)"},
      {1, "Contratação do Frete por conta do Destinatário (FOB)"},
      {2, "Contratação do Frete por conta de Terceiros"},
      {3, "Transporte Próprio por conta do Remetente"},
      {4, "Transporte Próprio por conta do Destinatário"},
      {9, "Sem Ocorrência de Transporte"},
      {5, ""},
      {-1, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(TextoModalidadeFrete(c.codigo), c.texto) << c.codigo;
}
