#pragma once
// A field value turned into the text the generator writes, by format.

#include <string>

#include "pcnGerador.h"

struct TCampoConvertido {
  std::string texto;
  // Counts as no value: an optional field then writes nothing.
  bool vazio = false;
  // A number that could not be read; it is written as zero.
  bool invalido = false;
};

bool FormatoDecimal(TFormatoCampo formato);

// tamanhoMinimo is the one zero-filling uses (already raised for decimals).
// Raises EConvertError for a date, time or boolean that cannot be converted.
TCampoConvertido ConverterCampo(TFormatoCampo formato, const TValorCampo& valor, int tamanhoMinimo, int ocorrencia,
                                const TGeradorOpcoes& opcoes);
