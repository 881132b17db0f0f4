#pragma once
// Files read whole, files written whole or not at all, and a file descriptor
// that closes itself.

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

// A file descriptor closed when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports the error close gave, 0 when none.
  int CloseNow() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Writes every byte; the errno of the failure, 0 when all went.
int WriteAll(int fd, std::string_view bytes);

// Creates or replaces the file as a whole: a temporary file in the same folder
// takes the bytes, is flushed, then renamed over the target (a symbolic link is
// written through). The new file keeps the old one's permissions, or with
// ownerOnly is readable and writable by its owner only from the moment it
// exists. Raises EFCreateError / EWriteError.
void ReplaceAtomically(const std::string& fileName, std::string_view bytes, bool ownerOnly = false);

// Several files replaced whole together, each as ReplaceAtomically replaces
// one: Adicionar writes a file's bytes to a temporary file beside it and
// flushes them; Renomear puts every file added so far in place of its target;
// Concluir renames what is left, then flushes each folder once. So a group of
// files costs one flush per file and one per folder. A temporary file not
// renamed is removed; folders of renamed files are flushed at the latest when
// the group ends. Raises EFCreateError / EWriteError naming the file.
class SubstituicaoAtomica {
 public:
  SubstituicaoAtomica() = default;
  SubstituicaoAtomica(const SubstituicaoAtomica&) = delete;
  SubstituicaoAtomica& operator=(const SubstituicaoAtomica&) = delete;
  ~SubstituicaoAtomica();

  void Adicionar(const std::string& fileName, std::string_view bytes, bool ownerOnly = false);
  void Renomear();
  void Concluir();

 private:
  struct Pendente {
    std::string nome;  // as the caller named it, for the errors
    std::string temporario;
    std::string destino;
  };
  std::vector<Pendente> pendentes_;
  std::vector<std::string> pastas_;  // of the files renamed, not yet flushed
};

// Every byte of the file, unchanged. Raises EFOpenError for a folder or a file
// that cannot be opened.
std::string LerArquivoInteiro(const std::string& fileName);
