#include "ArquivoAtomico.h"

#include "ArquivoAtomico_p.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>

#include "StreamErrors.h"
#include "Utf8.h"

namespace fs = std::filesystem;

namespace arquivo_atomico {

Flush& FlushArquivo() {
  static Flush flush = ::fdatasync;
  return flush;
}

Flush& FlushPasta() {
  static Flush flush = ::fsync;
  return flush;
}

}  // namespace arquivo_atomico

namespace {

std::string SystemMessage(int error) { return std::system_category().message(error); }

std::string PastaDe(const fs::path& arquivo) {
  return arquivo.has_parent_path() ? arquivo.parent_path().string() : std::string(".");
}

void SyncFolder(const std::string& folder) {
  FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid() || arquivo_atomico::FlushPasta()(dir.get()) != 0) throw EWriteError(folder, SystemMessage(errno));
}

// A symbolic link is written through, as opening it would.
fs::path ResolvedTarget(const std::string& fileName) {
  const fs::path target(fileName);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    const fs::path real = fs::weakly_canonical(target, ec);
    if (!ec) return real;
  }
  return target;
}

// The temporary name of a file being written: "." + at most 50 characters of
// the target's name (so it stays within the system's limit) + ".tmp" + pid,
// counter and clock. Only names of this form are ever swept.
std::string NomeTemporario(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return "." + std::string(utf8::Left(target.filename().string(), 50)) + ".tmp" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(stamp % 1000000);
}

// A writer that crashed left its temporary files; one that is still writing
// is never an hour at it. Once per folder and process, on its first write.
void VarrerTemporarios(const std::string& pasta) {
  static std::mutex trava;
  static std::set<std::string> varridas;
  {
    const std::lock_guard<std::mutex> guarda(trava);
    if (!varridas.insert(pasta).second) return;
  }
  static const std::regex kTemporario(R"(\..+\.tmp[0-9]+-[0-9]+-[0-9]+)");
  const auto limite = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code ignorado;  // a file another writer removed meanwhile
    if (!std::regex_match(it->path().filename().string(), kTemporario) || !it->is_regular_file(ignorado)) continue;
    if (it->last_write_time(ignorado) < limite) fs::remove(it->path(), ignorado);
  }
}

// Whether anything (a dangling link too) holds the name; a name that cannot be
// looked at counts as held.
bool Existe(const std::string& nome) {
  struct stat st {};
  return ::lstat(nome.c_str(), &st) == 0 || errno != ENOENT;
}

// Puts the temporary file under its name only while the name is free: 0, or
// EEXIST when another file holds it, or the errno of a failure. renameat2
// where the file system has it; else the name is created exclusively and the
// temporary file renamed over that empty file of ours.
int ColocarSemSubstituir(const std::string& temporario, const std::string& destino) {
  if (::renameat2(AT_FDCWD, temporario.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  FileHandle reserva(::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!reserva.valid()) return errno;
  reserva.CloseNow();
  if (::rename(temporario.c_str(), destino.c_str()) != 0) {
    const int error = errno;
    ::unlink(destino.c_str());
    return error;
  }
  return 0;
}

}  // namespace

// Writes every byte; the errno of the failure, 0 when all went.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void ReplaceAtomically(const std::string& fileName, std::string_view bytes, bool ownerOnly) {
  SubstituicaoUmAUm substituicao;
  substituicao.Adicionar(fileName, bytes, ownerOnly);
  substituicao.Concluir();
}

SubstituicaoUmAUm::~SubstituicaoUmAUm() {
  for (const Pendente& p : pendentes_) ::unlink(p.temporario.c_str());
  for (const std::string& pasta : pastas_) {
    // Best effort: the object ends here only on a failure already raised.
    try {
      SyncFolder(pasta);
    } catch (const EWriteError&) {}
  }
}

SubstituicaoUmAUm::Pendente SubstituicaoUmAUm::Escrever(const std::string& fileName, std::string_view bytes,
                                                        bool ownerOnly) {
  const fs::path target = ResolvedTarget(fileName);
  const std::string folder = PastaDe(target);
  VarrerTemporarios(folder);
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = fs::path(folder) / NomeTemporario(target);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) throw EFCreateError(fileName, SystemMessage(errno));
  }
  FileHandle file(fd);
  auto fail = [&](int error, bool creating) {
    if (file.valid()) file.CloseNow();
    ::unlink(temp.c_str());
    if (creating) throw EFCreateError(fileName, SystemMessage(error));
    throw EWriteError(fileName, SystemMessage(error));
  };
  struct stat old {};
  if (ownerOnly) {
    if (::fchmod(file.get(), 0600) != 0) fail(errno, true);
  } else if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(file.get(), old.st_mode & 07777);
  }
  if (const int error = WriteAll(file.get(), bytes)) fail(error, false);
  // The bytes reach the disk before the name does, so a crash never leaves a
  // target half-written.
  if (arquivo_atomico::FlushArquivo()(file.get()) != 0) fail(errno, false);
  if (const int error = file.CloseNow()) fail(error, false);
  return {fileName, temp.string(), target.string()};
}

void SubstituicaoUmAUm::Colocado(const std::string& destino) {
  const std::string pasta = PastaDe(destino);
  if (std::find(pastas_.begin(), pastas_.end(), pasta) == pastas_.end()) pastas_.push_back(pasta);
}

void SubstituicaoUmAUm::Adicionar(const std::string& fileName, std::string_view bytes, bool ownerOnly) {
  pendentes_.push_back(Escrever(fileName, bytes, ownerOnly));
}

void SubstituicaoUmAUm::Renomear() {
  while (!pendentes_.empty()) {
    const Pendente p = pendentes_.front();
    pendentes_.erase(pendentes_.begin());
    if (::rename(p.temporario.c_str(), p.destino.c_str()) != 0) {
      const int error = errno;
      ::unlink(p.temporario.c_str());
      throw EFCreateError(p.nome, SystemMessage(error));
    }
    Colocado(p.destino);
  }
}

std::string SubstituicaoUmAUm::CriarNovos(const std::function<std::string(int)>& nome,
                                          const std::vector<ArquivoNovo>& arquivos,
                                          const std::vector<std::string>& livres) {
  // Written beside the first name; the names of every n share its folder.
  std::vector<std::string> temporarios;
  const auto descartar = [&] {
    for (const std::string& t : temporarios) ::unlink(t.c_str());
  };
  try {
    for (const ArquivoNovo& a : arquivos)
      temporarios.push_back(Escrever(nome(1) + a.sufixo, a.bytes, false).temporario);
  } catch (...) {
    descartar();
    throw;
  }
  for (int n = 1; n <= 1000; ++n) {
    const std::string base = nome(n);
    if (std::any_of(livres.begin(), livres.end(), [&](const std::string& l) { return Existe(base + l); })) continue;
    std::size_t colocados = 0;
    int erro = 0;
    while (colocados < arquivos.size() &&
           (erro = ColocarSemSubstituir(temporarios[colocados], base + arquivos[colocados].sufixo)) == 0)
      ++colocados;
    if (colocados == arquivos.size()) {
      for (const ArquivoNovo& a : arquivos) Colocado(base + a.sufixo);
      return base;
    }
    // Ours under this n go back to their temporary names: no one else
    // replaces a name, so they are still ours.
    for (std::size_t i = 0; i < colocados; ++i) ::rename((base + arquivos[i].sufixo).c_str(), temporarios[i].c_str());
    if (erro != EEXIST) {
      descartar();
      throw EFCreateError(base + arquivos[colocados].sufixo, SystemMessage(erro));
    }
  }
  descartar();
  throw EFCreateError(nome(1000) + arquivos.front().sufixo, SystemMessage(EEXIST));
}

void SubstituicaoUmAUm::Concluir() {
  Renomear();
  while (!pastas_.empty()) {
    const std::string pasta = pastas_.back();
    pastas_.pop_back();
    SyncFolder(pasta);
  }
}

std::string LerArquivoInteiro(const std::string& fileName) {
  std::error_code ec;
  if (fs::is_directory(fileName, ec)) throw EFOpenError(fileName, std::strerror(EISDIR));
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EFOpenError(fileName, std::strerror(errno));
  // Read in one piece into a string of the file's size, not grown by doubling.
  std::string bytes;
  const auto tamanho = fs::file_size(fileName, ec);
  if (!ec) {
    bytes.resize(static_cast<std::size_t>(tamanho));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
  }
  // A file that grew meanwhile, or one whose size is not known ahead.
  if (in) {
    std::ostringstream resto;
    resto << in.rdbuf();
    bytes.append(std::move(resto).str());
  }
  return bytes;
}
