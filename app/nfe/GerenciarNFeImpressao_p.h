#pragma once
// What the printing, checking and e-mail commands of the management window share.

#include <functional>
#include <string>
#include <string_view>

#include "Query.h"

class TZetaNFe;

namespace impressao_nfe {

inline constexpr const char* kXMLNaoInformado = "XML desta NFe não foi informado";
inline constexpr const char* kXMLNaoEncontrado = "XML desta NFe não foi encontrado";

// Runs a command; an error it raises ends it in the error box.
void Executar(const std::function<void()>& comando);
// The field's display text in the current row; empty for a null or a missing field.
std::string TextoDoCampo(const db::TQuery& q, std::string_view campo);
// The note's file named by XMLPATH, or empty after the box that says why:
// semCaminho (with "Certifique-se que o mesmo já foi gerado!") when the column
// is missing, or null unless nuloComoVazio; "not found" when no file matches.
std::string ArquivoXMLDaNota(const db::TQuery& q, const char* semCaminho, bool nuloComoVazio);
// Empties the component's list and loads the file into it; raises
// EZetaNFeException when the file holds no note, and the loader's errors.
void CarregarSomente(TZetaNFe& nfe, const std::string& arquivo);

}  // namespace impressao_nfe
