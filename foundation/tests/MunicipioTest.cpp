// Municipality names and codes from the per-state files.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArquivosTeste.h"
#include "RtlErrors.h"
#include "ZetaDFeUtil.h"

namespace {

class Municipio : public ::testing::Test {
 protected:
  void SetUp() override {
    // São Paulo's file: a name written in Windows-1252, a line holding only a
    // code, and a town whose name begins with another's.
    Gravar("MunIBGE-UF35.txt",
           "3500105 Adamantina\r\n"
           "3549805 S\xE3o Jos\xE9 do Rio Preto\r\n"
           "3549806\r\n"
           "3549806 S\xE3o Jos\xE9\r\n"
           "3550308;São Paulo\n"
           "35x0001 Cidade Torta\n");
  }

  void Gravar(const std::string& nome, const std::string& texto) {
    std::ofstream out(pasta_.File(nome), std::ios::binary);
    out << texto;
  }

  std::string Pasta() const { return pasta_.Path().string(); }

  TempDir pasta_{"municipios"};
};

}  // namespace

TEST_F(Municipio, NameByCode) {
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 3500105, Pasta()), "Adamantina");
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 3549805, Pasta()), "São José do Rio Preto");
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 3549806, Pasta()), "São José");  // the bare line does not stop the search
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 3550308, Pasta() + "/"), "São Paulo");
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 35, Pasta()), "");  // a part of a code is no code
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 1234567, Pasta()), "");
  EXPECT_EQ(LocalizarNomeMunicipio("RJ", 3550308, Pasta()), "");  // no file for the state
  EXPECT_EQ(LocalizarNomeMunicipio("XX", 3550308, Pasta()), "");
  EXPECT_EQ(LocalizarNomeMunicipio("SP", 3550308, ""), "");  // the program's folder has no tables
  Gravar("MunIBGE-UF0.txt", "0000001 Lugar Nenhum\n");
  EXPECT_EQ(LocalizarNomeMunicipio("XX", 1, Pasta()), "Lugar Nenhum");
}

// Before: the first name that merely began with the one asked for matched, so
// "São José" found São José do Rio Preto.
TEST_F(Municipio, CodeByWholeNameWithoutAccentsOrCase) {
  EXPECT_EQ(LocalizarCodigoMunicipio("São José", "SP", Pasta()), 3549806);
  EXPECT_EQ(LocalizarCodigoMunicipio("sao jose do rio preto", "SP", Pasta()), 3549805);
  EXPECT_EQ(LocalizarCodigoMunicipio(" SÃO PAULO ", "SP", Pasta()), 3550308);
  EXPECT_EQ(LocalizarCodigoMunicipio("São", "SP", Pasta()), 0);
  EXPECT_EQ(LocalizarCodigoMunicipio("", "SP", Pasta()), 0);
  EXPECT_EQ(LocalizarCodigoMunicipio("Adamantina", "MG", Pasta()), 0);
  EXPECT_THROW(LocalizarCodigoMunicipio("Cidade Torta", "SP", Pasta()), EConvertError);
}
