#include "ArquivoAtomico.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "StreamErrors.h"
#include "Utf8.h"

namespace fs = std::filesystem;

namespace {

std::string SystemMessage(int error) { return std::system_category().message(error); }

void SyncFolder(const fs::path& folder) {
  FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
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
  SubstituicaoAtomica substituicao;
  substituicao.Adicionar(fileName, bytes, ownerOnly);
  substituicao.Concluir();
}

SubstituicaoAtomica::~SubstituicaoAtomica() {
  for (const Pendente& p : pendentes_) ::unlink(p.temporario.c_str());
  for (const std::string& pasta : pastas_) SyncFolder(pasta);
}

void SubstituicaoAtomica::Adicionar(const std::string& fileName, std::string_view bytes, bool ownerOnly) {
  static std::atomic<unsigned> counter{0};
  const fs::path target = ResolvedTarget(fileName);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // At most 50 characters of the name, so the temporary name stays within the
  // system's limit however long the target's name is.
  const std::string base(utf8::Left(target.filename().string(), 50));
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    temp = folder / ("." + base + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                     std::to_string(stamp % 1000000));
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
  if (::fdatasync(file.get()) != 0) fail(errno, false);
  if (const int error = file.CloseNow()) fail(error, false);
  pendentes_.push_back({fileName, temp.string(), target.string()});
}

void SubstituicaoAtomica::Renomear() {
  while (!pendentes_.empty()) {
    const Pendente p = pendentes_.front();
    pendentes_.erase(pendentes_.begin());
    if (::rename(p.temporario.c_str(), p.destino.c_str()) != 0) {
      const int error = errno;
      ::unlink(p.temporario.c_str());
      throw EFCreateError(p.nome, SystemMessage(error));
    }
    const fs::path destino(p.destino);
    const std::string pasta = destino.has_parent_path() ? destino.parent_path().string() : std::string(".");
    if (std::find(pastas_.begin(), pastas_.end(), pasta) == pastas_.end()) pastas_.push_back(pasta);
  }
}

void SubstituicaoAtomica::Concluir() {
  Renomear();
  for (const std::string& pasta : pastas_) SyncFolder(pasta);
  pastas_.clear();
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
