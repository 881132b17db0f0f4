#pragma once
// Checks a code table that is only read: each listed code, in any letter case,
// reads as its value; each unknown code reads as the default with ok false.

#include "TabelaCodigosTeste.h"

template <class E>
void VerificarLeitura(const std::vector<std::pair<E, std::string_view>>& linhas, TTextoPara<E> textoPara, E padrao,
                      const std::vector<std::string_view>& desconhecidos) {
  for (const auto& [valor, codigo] : linhas) {
    for (const std::string& forma : {std::string(codigo), EmCaixa(codigo, ::tolower), EmCaixa(codigo, ::toupper)}) {
      bool ok = false;
      EXPECT_EQ(textoPara(ok, forma), valor) << '"' << forma << '"';
      EXPECT_TRUE(ok) << '"' << forma << '"';
    }
  }
  for (std::string_view codigo : desconhecidos) {
    bool ok = true;
    EXPECT_EQ(textoPara(ok, codigo), padrao) << '"' << codigo << '"';
    EXPECT_FALSE(ok) << '"' << codigo << '"';
  }
}
