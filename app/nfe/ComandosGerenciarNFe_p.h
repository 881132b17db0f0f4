#pragma once
// What every command group of the management window shares: running a
// command with its errors shown, and finding the note's XML file.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "Query.h"

class QAbstractButton;
class TZetaNFe;
class TfrmGerenciarNFE;

namespace comandos_nfe {

inline constexpr const char* kXMLNaoInformado = "XML desta NFe não foi informado";
inline constexpr const char* kXMLNaoEncontrado = "XML desta NFe não foi encontrado";

// The status column holds 'SIM'; a null (or a missing column) does not.
bool Sim(const db::TQuery& q, std::string_view coluna);
// Runs a command; an error it raises ends it in the program's error box, a
// database failure told by its cause and what to do.
void Executar(const std::function<void()>& comando);
// A command of the management window, and the check that runs before it
// (having said why not when it answers false).
using TComandoGerenciar = void (TfrmGerenciarNFE::*)();
using TAntesDoComando = bool (TfrmGerenciarNFE::*)();
// Connects each button's click to its command of the window, run through
// Executar after `antes` (when given) answers true. Every command starts with
// the fiscal component holding no note: one that works on the row's note
// loads that note's file, one that goes by the row's key sends the key
// alone; none acts on a note an earlier command generated, sent or loaded.
void ConectarComandos(TfrmGerenciarNFE& janela,
                      std::initializer_list<std::pair<QAbstractButton*, TComandoGerenciar>> comandos,
                      TAntesDoComando antes = nullptr);
// The note's file named by XMLPATH, or empty after the box that says why:
// semCaminho (with "Certifique-se que o mesmo já foi gerado!") when the column
// is missing, or null unless nuloComoVazio; "not found" when no file matches.
std::string ArquivoXMLDaNota(const db::TQuery& q, const char* semCaminho, bool nuloComoVazio);
// Empties the component's list of notes and loads the file into it; raises
// when the file holds no note, and the loader's errors.
void CarregarSomente(TZetaNFe& nfe, const std::string& arquivo);

// An event on the note of `chave` (a cancellation, a correction letter) is
// dated with the zone of the component's settings: true when the layout has a
// place for it; false, nothing signed or sent, after the box that names it
// and says to fix it and `refazer` ("envie a carta de correção").
bool FusoDoEventoAceito(TZetaNFe& nfe, std::string_view chave, std::string_view refazer);

}  // namespace comandos_nfe
