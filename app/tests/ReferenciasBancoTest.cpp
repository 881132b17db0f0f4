#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReferenciasBanco.h"

namespace {

TEST(Municipios, TheShippedListIsComplete) {
  EXPECT_EQ(ListaMunicipios().size(), 5570u);
  struct Caso {
    const char* uf;
    const char* texto;
    std::vector<int> codigos;
  } const casos[] = {
      {"SP", "sao paulo", {3550308}},       // an exact name wins over the ones that contain it
      {"sp", "SÃO PAULO", {3550308}},       // case and accents do not matter
      {"MG", "Belo Horizonte", {3106200}},  //
      {"SP", "Sao Paulo ", {3550308}},      // blanks around are trimmed
      {"RJ", "Sao Paulo", {}},              // another state's municipality is not found
      {"SP", "", {}},                       //
      {"AC", "rio branco", {1200401}},      //
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.uf) + " " + c.texto);
    std::vector<int> achados;
    for (const TMunicipio* m : ProcurarMunicipios(c.uf, c.texto)) achados.push_back(m->Codigo);
    EXPECT_EQ(achados, c.codigos);
  }
  // Part of a name lists every municipality of the state that contains it.
  const auto paulo = ProcurarMunicipios("SP", "paulo");
  ASSERT_EQ(paulo.size(), 2u);  // São Paulo and Paulo de Faria
  for (const TMunicipio* m : paulo) EXPECT_EQ(m->UF, "SP");
  EXPECT_EQ(CodigoUF("sp"), 35);
  EXPECT_EQ(CodigoUF("DF"), 53);
  EXPECT_EQ(CodigoUF("XX"), 0);
}

}  // namespace
