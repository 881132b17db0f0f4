#pragma once
// The per-user data folder: what the program writes or reads beside itself
// (Config.dat, server.dat, the error log, later the notes) lives there, so the
// program folder can stay read-only.

#include <filesystem>

// FISCORA_DADOS when set; otherwise $XDG_DATA_HOME/fiscora, by default
// ~/.local/share/fiscora.
std::filesystem::path PastaDados();

// Creates the data folder (private to the user) when missing and, unless
// FIREBIRD_LOCK is set, points the embedded engine's lock files at a folder
// inside it, so an ordinary user needs no shared system folder. Call before
// the first database is opened. Raises std::filesystem::filesystem_error.
void PrepararPastaDados();
