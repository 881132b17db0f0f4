#pragma once
// An INI text held in memory: sections of "key=value" lines, read and written
// the way the Windows INI functions treat them. Section and key names are
// compared without regard to case and trimmed; values are trimmed; lines that
// start with ";" and lines outside any section are ignored on reading.
// Sections and keys keep the order in which they were first met or written.
// Nothing is written to disk until UpdateFile.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMemIniFile {
 public:
  // Loads the file when it exists; a missing file gives an empty table.
  // Raises EFOpenError when the file exists but cannot be read.
  explicit TMemIniFile(std::string fileName = "");

  const std::string& FileName() const { return fileName_; }
  // Replaces the whole content by the lines of the text (CR LF or LF).
  void SetText(std::string_view text);
  // The content as text, CR LF after each line.
  std::string Text() const;
  void Clear() { sections_.clear(); }

  bool SectionExists(std::string_view section) const;
  // The key names of the section, in order; empty for a missing section.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> Sections() const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // The value read as a decimal integer; the default when absent or not a number.
  std::int64_t ReadInteger(std::string_view section, std::string_view key, std::int64_t defaultValue) const;
  // Any integer other than 0 is true; the default when absent or not a number.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);
  // A comment line (";" and the text) at the end of the section, once.
  void WriteComment(std::string_view section, std::string_view text);
  void DeleteComment(std::string_view section, std::string_view text);

  // Writes the content to FileName, replacing the file atomically. With
  // ownerOnly the file is readable and writable by its owner only, from the
  // moment it exists. Raises EFCreateError / EWriteError.
  void UpdateFile(bool ownerOnly = false) const;

 private:
  struct Linha {
    std::string chave;  // empty for a comment line
    std::string valor;
  };
  struct Secao {
    std::string nome;
    std::vector<Linha> linhas;
  };
  static constexpr std::size_t kNenhum = static_cast<std::size_t>(-1);
  // Positions in sections_ / in the section's lines; kNenhum when absent.
  std::size_t Achar(std::string_view section) const;
  Secao& AcharOuCriar(std::string_view section);
  static std::size_t AcharChave(const Secao& secao, std::string_view key);
  const Linha* AcharChave(std::string_view section, std::string_view key) const;

  std::string fileName_;
  std::vector<Secao> sections_;
};
