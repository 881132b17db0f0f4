#pragma once
// Checks a code table's conversions against the expected rows, one row per
// value in ordinal order.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

template <class E>
struct TLinhaCodigo {
  E valor;
  std::string_view escrito;  // what the value is written as
  std::string_view lido;     // the code it is read back from
};

template <class E>
using TParaTexto = std::string (*)(E);

template <class E>
using TTextoPara = E (*)(bool&, std::string_view);

inline std::string EmCaixa(std::string_view s, int (*conv)(int)) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(conv(static_cast<unsigned char>(c)));
  return r;
}

// Every row both ways (reading in any letter case), the rows in ordinal order,
// and unknown codes, including a known code with a blank around it, reading
// as the default with ok false.
template <class E>
void VerificarTabela(const std::vector<TLinhaCodigo<E>>& linhas, TParaTexto<E> paraTexto, TTextoPara<E> textoPara,
                     E padrao, const std::vector<std::string_view>& desconhecidos = {}) {
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const auto& l = linhas[i];
    SCOPED_TRACE("ordinal " + std::to_string(i) + ", code \"" + std::string(l.lido) + "\"");
    EXPECT_EQ(static_cast<std::size_t>(l.valor), i);
    EXPECT_EQ(paraTexto(l.valor), l.escrito);
    for (const std::string& codigo : {std::string(l.lido), EmCaixa(l.lido, ::tolower), EmCaixa(l.lido, ::toupper)}) {
      bool ok = false;
      EXPECT_EQ(textoPara(ok, codigo), l.valor) << codigo;
      EXPECT_TRUE(ok) << codigo;
    }
    for (const std::string& codigo : {" " + std::string(l.lido), std::string(l.lido) + " "}) {
      bool ok = true;
      EXPECT_EQ(textoPara(ok, codigo), padrao) << '"' << codigo << '"';
      EXPECT_FALSE(ok) << '"' << codigo << '"';
    }
  }
  for (std::string_view codigo : desconhecidos) {
    bool ok = true;
    EXPECT_EQ(textoPara(ok, codigo), padrao) << '"' << codigo << '"';
    EXPECT_FALSE(ok) << '"' << codigo << '"';
  }
}

// The printed text of every value, byte for byte.
template <class E>
void VerificarDescricoes(const std::vector<std::pair<E, std::string_view>>& linhas, TParaTexto<E> descricao) {
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(linhas[i].first), i);
    EXPECT_EQ(descricao(linhas[i].first), linhas[i].second) << "ordinal " << i;
  }
}
