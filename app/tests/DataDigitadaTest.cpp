#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DataDigitada.h"
#include "DateTime.h"

namespace {

// Whole dates with and without slashes, one-digit day and month with them;
// what is unfinished or does not exist reads as no date.
TEST(DataDigitada, ReadsWholeDatesOnly) {
  const struct {
    const char* texto;
    std::optional<TDateTime> data;
  } casos[] = {
      {"10/03/2005", EncodeDate(2005, 3, 10)},
      {"10032005", EncodeDate(2005, 3, 10)},
      {"1/3/2005", EncodeDate(2005, 3, 1)},
      {" 10/03/2005 ", EncodeDate(2005, 3, 10)},
      {"29/02/2024", EncodeDate(2024, 2, 29)},
      {"31/12/9999", EncodeDate(9999, 12, 31)},
      {"29/02/2026", std::nullopt},
      {"31/02/2026", std::nullopt},
      {"00/03/2005", std::nullopt},
      {"10/13/2005", std::nullopt},
      {"10/03/0000", std::nullopt},
      {"1/1", std::nullopt},
      {"1", std::nullopt},
      {"10/03/05", std::nullopt},
      {"100305", std::nullopt},
      {"1003200", std::nullopt},
      {"10/032005", std::nullopt},
      {"/10/032005", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(LerDataDigitada(c.texto), c.data);
  }
}

// As typed: only digits and two slashes get in, ten characters and eight
// digits at most; a text is acceptable once empty or a whole date, and what
// is stored is the date as the field shows it.
TEST(DataDigitada, TheValidatorLetInOnlyWhatCanBecomeADate) {
  TValidadorData validador(nullptr);
  const struct {
    const char* texto;
    QValidator::State estado;
    std::optional<std::string> guardado;
  } casos[] = {
      {"", QValidator::Acceptable, ""},
      {"1", QValidator::Intermediate, std::nullopt},
      {"10/0", QValidator::Intermediate, std::nullopt},
      {"31/02/2026", QValidator::Intermediate, std::nullopt},
      {"10/03/2005", QValidator::Acceptable, "10/03/2005"},
      {"10032005", QValidator::Acceptable, "10/03/2005"},
      {"1/3/2005", QValidator::Acceptable, "01/03/2005"},
      {"100320051", QValidator::Invalid, std::nullopt},
      {"10/03/20051", QValidator::Invalid, std::nullopt},
      {"10/03/2005/", QValidator::Invalid, std::nullopt},
      {"1/2/3/", QValidator::Invalid, std::nullopt},
      {"10-03-2005", QValidator::Invalid, std::nullopt},
      {"1a", QValidator::Invalid, std::nullopt},
      {" ", QValidator::Invalid, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    QString texto = QString::fromUtf8(c.texto);
    int posicao = static_cast<int>(texto.size());
    EXPECT_EQ(validador.validate(texto, posicao), c.estado);
    if (c.estado != QValidator::Invalid || c.guardado) {
      EXPECT_EQ(validador.Guardado(texto), c.guardado);
    }
  }
}

TEST(DataDigitada, TheRefusalNamesTheFieldByItsCaption) {
  EXPECT_EQ(DataInvalida("Nascimento:", "31/02/2026"), "Nascimento: \"31/02/2026\" não é uma data válida");
}

}  // namespace
