#pragma once
// Small file and system services shared by the fiscal components: logs, text
// files, listing by mask, the program's folder and version, operating-system
// error codes, loading a function from a library and masking short secrets.
// Paths are Linux paths: "/" separates folders.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "StreamErrors.h"

// Every character outside 32..126 spelled out: "[STX]", "[CR]", "[4]", "[233]".
std::string SpellControlChars(std::string_view text);

// Appends the text (spelled out on request) and CR LF, creating the file when
// missing. Never raises: a log line that cannot be written is dropped.
void AppendLogLine(const std::string& fileName, std::string_view text, bool spellControlChars = false);

// Writes the text (and CR LF with lineBreak) to the file; nothing for an empty
// name, nor for an empty text when the file exists (whatever the flags: the file
// stays as it was). With append and an existing file the text is added at its
// end, other appenders waiting meanwhile. Otherwise the file is created or
// replaced as a whole: the text goes to a temporary file in the same folder, is
// flushed and renamed over the old file, so a crash leaves the old or the new
// file, never half of one. createFolders makes a missing folder and its
// parents. Raises EFCreateError / EFOpenError / EWriteError.
void GravarTextoArquivo(const std::string& fileName, std::string_view text, bool append, bool lineBreak,
                        bool createFolders);
// GravarTextoArquivo with the three flags off: the file created or replaced.
void RegravarArquivo(const std::string& fileName, std::string_view text);

// Fills the list with the entries matching the mask ("folder/*.xsd"; "*" and
// "?" wildcards, letter case ignored; names holding ".." skipped), preceded by
// the mask's folder with withFolder. sortKind 0 keeps the folder's order; 1
// sorts by modification time; any other kind sorts by name without regard to
// case. direction 2 is descending, any other ascending.
void ListarArquivosPorMascara(std::string_view mask, std::vector<std::string>& list, bool withFolder, int sortKind,
                              int direction);
// True when an entry other than "." and ".." matches the mask.
bool AnyFileMatches(std::string_view mask);

// The trimmed path ending with "/"; empty for a blank path.
std::string WithTrailingBackslash(std::string_view path);
// The folder of the running program, ending with "/".
std::string ExecutableFolder();
// The four-part version ("1.2.3.0") of the running program's own file, whose
// version is built in; empty for any other file, none of which carries one here.
std::string VersaoDoArquivo(const std::string& fileName);
// The code (the calling thread's last system error, errno, when 0) as eight
// upper-case hexadecimal digits.
std::string ErrorCodeAsHex(std::uint32_t code = 0);

// Loads the shared library and looks the function up in it; the address (and
// the library's handle) are cleared first and set only on success.
bool CarregarFuncaoComModulo(const std::string& libraryName, const std::string& functionName, void*& address,
                             void*& module);
bool CarregarFuncao(const std::string& libraryName, const std::string& functionName, void*& address);
// Releases one load of the library; true for an empty name and for a library
// that is not loaded.
bool DescarregarBiblioteca(const std::string& libraryName);

// A symmetric byte mask keyed by a repeating key: each byte that differs from
// its key byte is xor-ed with it. Masking twice restores a text without zero
// bytes. This hides a secret from a casual look; it is no encryption.
std::string MascararTexto(std::string_view text, std::string_view key);
