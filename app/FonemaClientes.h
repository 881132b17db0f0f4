#pragma once
// The phonetic key of a customer's name (TBCLIENTES.FONEMA), on which the
// customer search's phonetic filter and locate match.

#include <string>
#include <string_view>

namespace db {
class TDatabase;
}

// The key stored for a name: FoneticaFrase of the name in upper case, as the
// search's input box hands it the typed text.
std::string FonemaCliente(std::string_view nome);

// Writes the key of every customer whose FONEMA is null (rows saved before the
// key was kept, or by another program), in a transaction of its own, and
// answers how many rows it wrote. A customer without a name gets an empty key,
// so each row is filled once.
int PreencherFonemasClientes(db::TDatabase& banco);
