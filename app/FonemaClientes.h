#pragma once
// The phonetic key of a customer's name (TBCLIENTES.FONEMA), on which the
// customer search's phonetic filter and locate match.

#include <atomic>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace db {
class TDatabase;
}

// The key stored for a name: FoneticaFrase of the name in upper case, as the
// search's input box hands it the typed text, within the column's 50 characters.
std::string FonemaCliente(std::string_view nome);

// Writes the key of every customer whose FONEMA is null (rows saved before the
// key was kept, or by another program) and answers how many rows it wrote. The
// rows go in code order, `lote` to a short transaction that never waits on a
// lock: rows another workstation is writing (filling the same keys, or saving
// a customer) end the fill there, leaving the rest to a later start; a stop
// request ends it after the batch under way. A customer without a name gets
// an empty key, so each row is filled once.
int PreencherFonemasClientes(db::TDatabase& banco, std::stop_token parar = {}, int lote = 100);

// The fill above in the background, on a connection of its own to the
// database `nome` names, so the program's start never waits for it. Its
// failures go to the standard error. Destroying it stops the fill after the
// batch under way and waits for that.
class TFonemasEmSegundoPlano {
 public:
  TFonemasEmSegundoPlano(std::string nome, std::vector<std::string> params);
  ~TFonemasEmSegundoPlano();
  TFonemasEmSegundoPlano(const TFonemasEmSegundoPlano&) = delete;
  TFonemasEmSegundoPlano& operator=(const TFonemasEmSegundoPlano&) = delete;

  bool Terminado() const { return terminado_; }
  // Rows written, once finished.
  int Gravados() const { return gravados_; }

 private:
  std::atomic<bool> terminado_{false};
  std::atomic<int> gravados_{0};
  std::jthread trabalho_;
};
