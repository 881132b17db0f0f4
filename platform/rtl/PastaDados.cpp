/*
 * Picks the data folder from FISCORA_DADOS, else XDG_DATA_HOME/fiscora, else
 * HOME/.local/share/fiscora, with "." standing in for a missing HOME. Empty variables count as
 * unset. PrepararPastaDados creates the folder for its owner only. Unless FIREBIRD_LOCK is already
 * set, it also points that variable to a private firebird subfolder.
 */
#include "PastaDados.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace {

const char* Variavel(const char* nome) {
  const char* v = std::getenv(nome);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

void CriarPrivada(const fs::path& pasta) {
  // Permissions are set only on a folder created here; an existing folder keeps its own.
  if (fs::create_directories(pasta)) fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::replace);
}

}  // namespace

fs::path PastaDados() {
  if (const char* dados = Variavel("FISCORA_DADOS")) return fs::path(dados);
  if (const char* xdg = Variavel("XDG_DATA_HOME")) return fs::path(xdg) / "fiscora";
  const char* home = Variavel("HOME");
  return fs::path(home != nullptr ? home : ".") / ".local" / "share" / "fiscora";
}

void PrepararPastaDados() {
  const fs::path pasta = PastaDados();
  CriarPrivada(pasta);
  if (Variavel("FIREBIRD_LOCK") == nullptr) {
    const fs::path travas = pasta / "firebird";
    CriarPrivada(travas);
    setenv("FIREBIRD_LOCK", travas.c_str(), 1);
  }
}
