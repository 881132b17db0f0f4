#pragma once
// The document checks of the registration windows: the published CPF and CNPJ
// rules over the digits of what was typed.

#include <string>
#include <string_view>

// The digits of a text, in order.
std::string SoDigitos(std::string_view texto);

// 11 digits whose two check digits follow the CPF rule; anything else is invalid.
bool ValidarCPF(std::string_view digitos);
// 14 digits whose two check digits follow the CNPJ rule; anything else is invalid.
bool ValidaCNPJ(std::string_view digitos);
