#pragma once
// What every command group of the management window shares: running a
// command with its errors shown, and finding the note's XML file.

#include <functional>
#include <string>

#include "Query.h"

namespace comandos_nfe {

inline constexpr const char* kXMLNaoInformado = "XML desta NFe não foi informado";
inline constexpr const char* kXMLNaoEncontrado = "XML desta NFe não foi encontrado";

// Runs a command; an error it raises ends it in the program's error box.
void Executar(const std::function<void()>& comando);
// The note's file named by XMLPATH, or empty after the box that says why:
// semCaminho (with "Certifique-se que o mesmo já foi gerado!") when the column
// is missing, or null unless nuloComoVazio; "not found" when no file matches.
std::string ArquivoXMLDaNota(const db::TQuery& q, const char* semCaminho, bool nuloComoVazio);

}  // namespace comandos_nfe
