/*
 * Maps a printer name to its model, splits a product description into a label's two lines under
 * three layouts, formats a price and reads a copy count. Lengths go through utf8 helpers, so they
 * count characters; padding and centring go through StringCollection.
 */
#include "Etiquetas.h"

#include <Utf8.h>

#include <charconv>

#include "StrCon.h"
#include "untCadProdutos.h"

etq::TZetaETQModelo ConverterETQ(std::string_view nome) {
  using etq::TZetaETQModelo;
  static constexpr struct {
    std::string_view Nome;
    TZetaETQModelo Modelo;
  } kModelos[] = {{"etqPpla", TZetaETQModelo::etqPpla},
                  {"etqPplb", TZetaETQModelo::etqPplb},
                  {"etqZPLII", TZetaETQModelo::etqZPLII},
                  {"etqEpl2", TZetaETQModelo::etqEpl2}};
  for (const auto& m : kModelos)
    if (utf8::SameText(m.Nome, nome)) return m.Modelo;
  return TZetaETQModelo::etqNenhum;
}

TLinhasEtiqueta LinhasDescricao(std::string_view descricao) {
  if (utf8::Length(descricao) <= 25) return {std::string(descricao), {}};
  // Characters past the fiftieth are dropped.
  return {std::string(utf8::Copy(descricao, 1, 25)), std::string(utf8::Copy(descricao, 26, 25))};
}

TLinhasEtiqueta LinhasDescricaoDupla(std::string_view descricao) {
  TLinhasEtiqueta l = utf8::Length(descricao) < 20 ? TLinhasEtiqueta{std::string(descricao), " "}
                                                   : TLinhasEtiqueta{std::string(utf8::Copy(descricao, 1, 19)),
                                                                     std::string(utf8::Copy(descricao, 20, 19))};
  for (std::string* linha : {&l.Linha1, &l.Linha2}) *linha = StringCollection.Preencher(utf8::Trim(*linha), 19, U' ');
  return l;
}

TLinhasEtiqueta LinhasDescricaoAba(std::string_view descricao) {
  TLinhasEtiqueta l;
  if (utf8::Length(descricao) < 26) {
    l = {std::string(descricao), " "};
  } else {
    const long long b = TfrmCadProdutos::PosicaoQuebra(descricao);
    l = {std::string(utf8::Copy(descricao, 1, b - 1)), std::string(utf8::Copy(descricao, b, 25))};
  }
  for (std::string* linha : {&l.Linha1, &l.Linha2}) *linha = StringCollection.Centralizar(utf8::Trim(*linha), 25, U' ');
  return l;
}

std::string TextoPreco(Currency preco, int largura) {
  const std::int64_t bruto = preco.Raw();
  // Four decimals to two, half away from zero.
  const std::int64_t centavos = (bruto < 0 ? bruto - 50 : bruto + 50) / 100;
  const std::uint64_t absoluto = static_cast<std::uint64_t>(centavos < 0 ? -centavos : centavos);
  std::string decimais = std::to_string(absoluto % 100);
  if (decimais.size() < 2) decimais.insert(0, 1, '0');
  const std::string texto = (centavos < 0 ? "-" : "") + std::to_string(absoluto / 100) + "," + decimais;
  return StringCollection.Preencher(texto, static_cast<std::int16_t>(-largura), U' ');
}

std::optional<int> LerCopias(std::string_view texto) {
  while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  const bool mais = !texto.empty() && texto.front() == '+';
  if (mais) texto.remove_prefix(1);
  // A sign after '+' is refused here, since from_chars would otherwise read "+-5" as -5.
  if (texto.empty() || (mais && texto.front() == '-')) return std::nullopt;
  int n = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
  // Trailing text or blanks, and values beyond int, leave from_chars with an error or short of the
  // end.
  if (erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return n;
}
