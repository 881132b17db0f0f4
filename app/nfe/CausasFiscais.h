#pragma once
// Why the fiscal component failed, in the user's words: a web service of the
// tax authority that did not answer or answered with an error status, and
// compressed data that is damaged. The registers' boxes (CausasBanco.h) read
// these once RegistrarCausasFiscais has run; every NF-e window runs it when it
// opens.

#include <exception>
#include <optional>

#include "CausasBanco.h"

// The cause and what to do for a failure of the fiscal layers; nothing for
// any other failure.
std::optional<TCausaFalha> CausaFiscal(const std::exception& erro);

// Gives CausaFiscal to the registers' boxes. Idempotent.
void RegistrarCausasFiscais();
