#pragma once
// The flushes of the whole-file writes, replaceable so tests can show what a
// failing disk does to them.

namespace arquivo_atomico {

using Flush = int (*)(int fd);
// Flushes a file's bytes (fdatasync by default); 0 or -1 with errno set.
Flush& FlushArquivo();
// Flushes a folder's names (fsync by default); 0 or -1 with errno set.
Flush& FlushPasta();

}  // namespace arquivo_atomico
