#pragma once
// The settings command: on the first run it creates the database in the data
// folder and asks for the company, the general options and the first
// operator; later it asks the same questions again over what is stored.

#include <filesystem>
#include <string>

class TPerguntas;

// Creates `pasta`/FISCORA.FDB and Config.dat/server.dat naming it. Raises
// std::runtime_error when the input ends (nothing is left behind) and the
// database's errors.
void PrimeiroUso(TPerguntas& perguntas, const std::filesystem::path& pasta);

// Asks again over the database at `caminho` and commits the answers; fills
// the reference tables that an older database left empty.
void Reconfigurar(TPerguntas& perguntas, const std::string& caminho);
