#pragma once
// The layouts' models as scripts/gerar-leiaute-nfe.py writes them from the
// schemas: each group's children by name and its content as a tree of
// sequences, choices and elements.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "pcnLeiauteNFe.h"

namespace leiaute_nfe {

struct ModeloLeiaute {
  std::string_view pai;
  int primeiroLugar;
  int quantosLugares;
  int raiz;  // its content's node
  int primeiraEscolha;
  int quantasEscolhas;
  std::uint64_t obrigatorios;  // places required whatever else stands
  bool simples;                // no choice, no optional run with required fields: obrigatorios says all
  bool aninha;                 // holds a child it may also hold deeper down
  int primeiroAtributo;        // its attributes with a form, in the layout's run
  int quantosAtributos;
};

// An attribute typed with digits (the item's number, the day of a delivery).
struct AtributoLeiaute {
  std::string_view nome;
  int forma;  // in kFormasLeiaute
  bool obrigatorio;
};

struct LugarLeiaute {
  std::string_view filho;
  int posicao;  // in the model's order; -1: the model names it twice
  bool repete;
  bool texto;  // holds text only
  int modelo;  // the model the child opens; -1 for text
  // An amount: digits, then '.' and more digits where decimais allows; no sign.
  // Both 0 for any other field.
  int inteiros;  // at most before the point
  int decimais;  // at most after it
  int forma;     // a field typed with digits or as a date: its kFormasLeiaute; -1 for any other
};

// A run of a digit form: digits each in `algarismos` (bit d for digit d), at
// least `minimo` and at most `maximo` of them.
struct CorridaForma {
  std::uint16_t algarismos;
  int minimo;
  int maximo;
};

// One alternative of a digit form: its runs, of which only the last varies
// in length.
struct AlternativaForma {
  int primeiraCorrida;  // in kCorridasFormas
  int quantasCorridas;
};

// What a field or attribute typed with digits (a count, a code, a list of
// rates) or as a date may hold, checked without a pattern engine: digits by
// runs, one value of a list, or a date and time that exists, as the layout
// writes them. The schema's pattern (or its enumeration written as one) is
// kept to be quoted and tested against; where its class takes a comma among
// digits ("0[1,3-9]") the form does not. What it asks for, to say so in a
// refusal ("um número de 8 algarismos"); its longest text.
struct FormaLeiaute {
  enum Tipo {
    Algarismos,    // kAlternativasFormas[primeira .. primeira + quantas)
    Lista,         // kValoresFormas[primeira .. primeira + quantas)
    Data,          // AAAA-MM-DD, a day that exists from 2000 to 2099
    Hora,          // hh:mm:ss
    DataHora,      // AAAA-MM-DDThh:mm:ss
    DataHoraFuso,  // that followed by a zone of whole hours, -11:00 to +12:00
  };
  Tipo tipo;
  int primeira;
  int quantas;
  std::string_view padrao;
  std::string_view pede;
  int maximo;
};

// A model's place is its bit in the masks: its index in the model's run.
struct NoLeiaute {
  enum Tipo { Elemento, Sequencia, Escolha };
  Tipo tipo;
  bool obrigatorio;  // minOccurs of 1 or more
  std::uint64_t mascara;  // the places under it
  int primeiro;           // an element's place; a compositor's first child node
  int quantos;            // a compositor's children, in a run
};

#include "pcnLeiauteNFeTabela.inc"

struct TabelaLeiaute {
  std::span<const ModeloLeiaute> modelos;  // the first is infNFe's
  std::span<const LugarLeiaute> lugares;
  std::span<const NoLeiaute> nos;
  std::span<const int> escolhas;
  std::span<const std::pair<std::string_view, std::string_view>> aninhados;
  std::span<const std::string_view> nomes;  // sorted
  std::span<const AtributoLeiaute> atributos;
};

inline TabelaLeiaute Tabela(TVersaoLeiauteNFe versao) {
  switch (versao) {
    case TVersaoLeiauteNFe::v200:
      return {kModelosLeiaute200, kLugaresLeiaute200, kNosLeiaute200, kEscolhasLeiaute200, kAninhadosLeiaute200,
              kNomesLeiaute200, kAtributosLeiaute200};
    case TVersaoLeiauteNFe::v310:
      return {kModelosLeiaute310, kLugaresLeiaute310, kNosLeiaute310, kEscolhasLeiaute310, kAninhadosLeiaute310,
              kNomesLeiaute310, kAtributosLeiaute310};
    case TVersaoLeiauteNFe::v400:
      break;
  }
  return {kModelosLeiaute400, kLugaresLeiaute400, kNosLeiaute400, kEscolhasLeiaute400, kAninhadosLeiaute400,
          kNomesLeiaute400, kAtributosLeiaute400};
}

}  // namespace leiaute_nfe
