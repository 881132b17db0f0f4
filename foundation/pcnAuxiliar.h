#pragma once
// Recurring values of the layout: state codes, the layout's date-time text,
// the access key's check digit and fields, and the value checks that the
// writers turn into alerts.

#include <cstdint>
#include <string>
#include <string_view>

#include "DateTime.h"

std::string SiglaUFDoCodigo(std::int32_t code);
std::int32_t CodigoDaSiglaUF(std::string_view abbreviation);
bool CodigoUFValido(std::int32_t code);
bool SiglaUFValida(std::string_view abbreviation);

// YYYY-MM-DDThh:nn:ss, no fraction, no offset.
std::string IsoDateTimeText(TDateTime value);

template <class T>
T EscolherValor(bool flag, const T& ifTrue, const T& ifFalse) {
  return flag ? ifTrue : ifFalse;
}

// Exactly `width` characters, keeping the rightmost digits (12345, 3 -> "345").
std::string InteiroComZeros(std::int32_t value, int width);

bool AccessKeyCheckDigit(int& digit, std::string_view key);
bool IsValidAccessKey(std::string_view key);
std::string ModeloDaChave(std::string_view key);
std::int32_t CodigoUFDaChave(std::string_view key);
std::string CNPJDaChave(std::string_view key);
std::int32_t SerieDaChave(std::string_view key);
std::int32_t CodigoNumericoDaChave(std::string_view key);
std::int32_t TipoEmissaoDaChave(std::string_view key);
std::int32_t DigitoDaChave(std::string_view key);

bool AnoMesValido(std::string_view text);
// 1 listed, 0 right by its check digit, -1 wrong.
int CodigoPaisValido(std::int32_t code);
bool ItemListaServicoValido(std::int32_t item);
bool CNPJValido(std::string_view text);
bool CPFValido(std::string_view text);
bool CNPJouCPFValido(std::string_view text);
bool IEValidaParaUF(std::string_view registration, std::string_view abbreviation);
bool ModeloNFRefValido(std::int32_t model, double layoutVersion);
bool CodigoMunicipioValido(std::int32_t code);
// Raises EConvertError when one of the first nine characters is not a digit.
bool InscricaoSUFRAMAValida(std::string_view text);
bool CodigoNumericoPermitido(std::int32_t candidate, std::int32_t noteNumber);
bool TextoSoDeDigitos(std::string_view text);
