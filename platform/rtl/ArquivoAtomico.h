#pragma once
// Files read whole, files written whole or not at all, and a file descriptor
// that closes itself.

#include <unistd.h>

#include <cerrno>
#include <functional>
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

// Several files, each replaced or created whole as ReplaceAtomically does one,
// with one flush per folder for the lot. Each file on its own is atomic; the
// lot is not: a crash between two renames leaves some files new and the
// others as they were. Adicionar writes a file's bytes to a temporary file
// beside it and flushes them; Renomear puts every file added so far in place
// of its target; CriarNovos puts files in place under names no file holds yet;
// Concluir renames what is left, then flushes each folder of the files put in
// place. A temporary file not renamed is removed; the folders of files put in
// place are flushed at the latest when the object ends (there on a best-effort
// basis, as the object then ends on a failure already raised). The first
// write to a folder in a process removes the temporary files a crashed writer
// left there an hour or more before. Raises EFCreateError / EWriteError
// naming the file (the folder, when its flush fails).
class SubstituicaoUmAUm {
 public:
  SubstituicaoUmAUm() = default;
  SubstituicaoUmAUm(const SubstituicaoUmAUm&) = delete;
  SubstituicaoUmAUm& operator=(const SubstituicaoUmAUm&) = delete;
  ~SubstituicaoUmAUm();

  void Adicionar(const std::string& fileName, std::string_view bytes, bool ownerOnly = false);
  void Renomear();
  void Concluir();

  struct ArquivoNovo {
    std::string sufixo;
    std::string_view bytes;
  };
  // Creates the files named nome(n) + sufixo, for the first n = 1, 2, ... for
  // which every one of those names is free, and nome(n) + each of `livres`
  // too (names kept for files to come, checked but not taken), and returns
  // that nome(n). No file is ever replaced, not even one another process
  // creates in the same instant: each name is taken only while free
  // (renameat2 RENAME_NOREPLACE, or an exclusive create where the file system
  // lacks it); when one is taken, those already placed under that n are taken
  // back and the next n is tried. Every nome(n) must lie in one folder.
  // Raises EFCreateError after 1000 names.
  std::string CriarNovos(const std::function<std::string(int)>& nome, const std::vector<ArquivoNovo>& arquivos,
                         const std::vector<std::string>& livres = {});

 private:
  struct Pendente {
    std::string nome;  // as the caller named it, for the errors
    std::string temporario;
    std::string destino;
  };
  Pendente Escrever(const std::string& fileName, std::string_view bytes, bool ownerOnly);
  void Colocado(const std::string& destino);
  std::vector<Pendente> pendentes_;
  std::vector<std::string> pastas_;  // of the files put in place, not yet flushed
};

// Every byte of the file, unchanged. Raises EFOpenError for a folder or a file
// that cannot be opened.
std::string LerArquivoInteiro(const std::string& fileName);
