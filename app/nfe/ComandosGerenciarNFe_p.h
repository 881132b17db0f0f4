#pragma once
// What every command group of the management window shares: running a
// command with its errors shown, and finding the note's XML file.

#include <QObject>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "Query.h"

namespace comandos_nfe {

inline constexpr const char* kXMLNaoInformado = "XML desta NFe não foi informado";
inline constexpr const char* kXMLNaoEncontrado = "XML desta NFe não foi encontrado";

// The status column holds 'SIM'; a null (or a missing column) does not.
bool Sim(const db::TQuery& q, std::string_view coluna);
// Runs a command; an error it raises ends it in the program's error box, a
// database failure told by its cause and what to do.
void Executar(const std::function<void()>& comando);
// Connects each button's click to its command of the window, run through Executar.
template <class Janela, class Botao>
void ConectarComandos(Janela& janela, std::initializer_list<std::pair<Botao*, void (Janela::*)()>> comandos) {
  for (const auto& [botao, comando] : comandos)
    QObject::connect(botao, &Botao::clicked, &janela, [&janela, comando] { Executar([&] { (janela.*comando)(); }); });
}
// The same, each command run only when `antes` answers true (having said why not).
template <class Janela, class Botao>
void ConectarComandos(Janela& janela, bool (Janela::*antes)(),
                      std::initializer_list<std::pair<Botao*, void (Janela::*)()>> comandos) {
  for (const auto& [botao, comando] : comandos)
    QObject::connect(botao, &Botao::clicked, &janela, [&janela, antes, comando] {
      Executar([&] {
        if ((janela.*antes)()) (janela.*comando)();
      });
    });
}
// The note's file named by XMLPATH, or empty after the box that says why:
// semCaminho (with "Certifique-se que o mesmo já foi gerado!") when the column
// is missing, or null unless nuloComoVazio; "not found" when no file matches.
std::string ArquivoXMLDaNota(const db::TQuery& q, const char* semCaminho, bool nuloComoVazio);

}  // namespace comandos_nfe
