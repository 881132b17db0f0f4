#pragma once
// Checks shared by the code-table tests: rows written as codes, codes read
// back as values in any letter case, and the answer for an unknown code.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

template <class E>
using TLinhaTabela = std::pair<E, std::string_view>;

inline std::string TrocarCaixa(std::string_view text, bool maiusculas) {
  std::string result(text);
  for (char& c : result) {
    if (maiusculas && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!maiusculas && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

template <class E, class ParaTexto>
void ConferirEscrita(std::initializer_list<TLinhaTabela<E>> linhas, ParaTexto paraTexto) {
  for (const auto& [valor, texto] : linhas) {
    SCOPED_TRACE(testing::Message() << "value " << static_cast<int>(valor));
    EXPECT_EQ(paraTexto(valor), texto);
  }
}

template <class E, class ParaValor>
void ConferirLeitura(std::initializer_list<TLinhaTabela<E>> linhas, ParaValor paraValor) {
  for (const auto& [valor, texto] : linhas) {
    for (const std::string& forma : {std::string(texto), TrocarCaixa(texto, false), TrocarCaixa(texto, true)}) {
      SCOPED_TRACE(testing::Message() << "code \"" << forma << "\"");
      bool ok = false;
      EXPECT_EQ(paraValor(ok, forma), valor);
      EXPECT_TRUE(ok);
    }
  }
}

template <class E, class ParaTexto, class ParaValor>
void ConferirIdaEVolta(std::initializer_list<TLinhaTabela<E>> linhas, ParaTexto paraTexto, ParaValor paraValor) {
  ConferirEscrita(linhas, paraTexto);
  ConferirLeitura(linhas, paraValor);
}

// A code outside the table: ok false and the table's default.
template <class E, class ParaValor>
void ConferirDesconhecido(ParaValor paraValor, std::string_view texto, E padrao) {
  SCOPED_TRACE(testing::Message() << "unknown code \"" << texto << "\"");
  bool ok = true;
  EXPECT_EQ(paraValor(ok, texto), padrao);
  EXPECT_FALSE(ok);
}
