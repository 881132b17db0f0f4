#pragma once
// The document checks of the registration windows: the published CPF and CNPJ
// rules over the digits of what was typed.

#include <functional>
#include <string>
#include <string_view>

// The digits of a text, in order.
std::string SoDigitos(std::string_view texto);

// 11 digits whose two check digits follow the CPF rule; anything else is invalid.
bool ValidarCPF(std::string_view digitos);
// 14 digits whose two check digits follow the CNPJ rule; anything else is invalid.
bool ValidaCNPJ(std::string_view digitos);

// The program's state-registration check, the fiscal layer's validator, which
// this layer does not link: set at start-up by the NF-e part. Empty when `ie`
// (digits, or "ISENTO") is a valid registration of the state `uf`, else what
// is wrong with it.
using TConferenciaInscricao = std::function<std::string(std::string_view ie, std::string_view uf)>;
extern TConferenciaInscricao ConferirInscricao;

// Why the IE of a customer, supplier or carrier of the state `uf` cannot be
// saved; empty when it can. Empty, "ISENTO" and "00" (not a contributor) are
// kept as they are; any other is checked with ConferirInscricao, and refused
// without a state or while there is no check.
std::string InscricaoRecusada(std::string_view ie, std::string_view uf);
