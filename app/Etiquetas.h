#pragma once
// The text rules of the product labels: the printer model named by the
// options, how a description splits into the label's two lines, the price
// text and the copies typed. Lengths and positions count characters.

#include <optional>
#include <string>
#include <string_view>

#include "Currency.h"
#include "ZetaETQ.h"

// "etqPpla", "etqPplb", "etqZPLII" and "etqEpl2", whatever their case; anything
// else is etqNenhum.
etq::TZetaETQModelo ConverterETQ(std::string_view nome);

struct TLinhasEtiqueta {
  std::string Linha1;
  std::string Linha2;
};

// Three-across labels: up to 25 characters on line 1, the next 25 on line 2
// (empty when the description fits line 1).
TLinhasEtiqueta LinhasDescricao(std::string_view descricao);
// Two-across labels: under 20 characters on line 1 and a blank on line 2,
// else characters 1–19 and 20–38; both trimmed and padded on the right to 19.
TLinhasEtiqueta LinhasDescricaoDupla(std::string_view descricao);
// Hanging tags: under 26 characters on line 1 and a blank on line 2, else cut
// before the last blank among characters 2 to 26 (or after character 25); both
// trimmed and centred in 25.
TLinhasEtiqueta LinhasDescricaoAba(std::string_view descricao);

// The price with two decimals (rounded half away from zero) and ',' as the
// mark, blanks in front up to `largura` characters, as "%<largura>.2f" gives.
std::string TextoPreco(Currency preco, int largura);

// The copies typed: an integer with an optional sign, blanks in front allowed;
// nothing for any other text or one past the integer range.
std::optional<int> LerCopias(std::string_view texto);
