/*
 * Writes, appends and lists files and loads shared libraries on a POSIX system. GravarTextoArquivo
 * picks one of three write paths: CreateIfMissing for an empty text, AppendBytes under an flock
 * lock for appends, or ReplaceAtomically otherwise; AppendLogLine reuses AppendBytes after
 * SpellControlChars. Listing runs SplitMask, then MatchingEntries, which filters the folder
 * through MatchesMask and MatchesWildcards, then sorts on FoldedKey with an optional
 * modification-time prefix.
 */
#include "ZetaUtilArquivo.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "ArquivoAtomico.h"
#include "DateTime.h"
#include "FiscoraVersion.h"
#include "Utf8.h"
#include "ZetaUtilData.h"
#include "ZetaUtilTexto.h"

namespace fs = std::filesystem;

namespace {

std::string SystemMessage(int error) { return std::system_category().message(error); }

// Adds the bytes at the end of the file (created when missing) while holding an
// exclusive lock, so appenders never interleave.
void AppendBytes(const std::string& fileName, std::string_view bytes, bool exists) {
  // O_APPEND puts each write at the current end even after another process has appended; exists
  // only picks EFOpenError over EFCreateError.
  FileHandle file(::open(fileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!file.valid()) {
    if (exists) throw EFOpenError(fileName, SystemMessage(errno));
    throw EFCreateError(fileName, SystemMessage(errno));
  }
  // Waiting for the lock is retried while a signal interrupts it; closing the descriptor releases
  // the lock.
  while (::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {}
  if (const int error = WriteAll(file.get(), bytes)) throw EWriteError(fileName, SystemMessage(error));
  if (const int error = file.CloseNow()) throw EWriteError(fileName, SystemMessage(error));
}

// Creates the file with the bytes only if it is still missing: one that appeared
// since it was looked for is left as it is.
void CreateIfMissing(const std::string& fileName, std::string_view bytes) {
  // O_EXCL makes the existence test and the creation one step, so a file made by someone else in
  // between gives EEXIST and is kept.
  FileHandle file(::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.valid()) {
    if (errno == EEXIST) return;
    throw EFCreateError(fileName, SystemMessage(errno));
  }
  if (const int error = WriteAll(file.get(), bytes)) throw EWriteError(fileName, SystemMessage(error));
  if (const int error = file.CloseNow()) throw EWriteError(fileName, SystemMessage(error));
}

// Folder part of a mask (with its "/") and the name pattern after it.
std::pair<std::string, std::string> SplitMask(std::string_view mask) {
  const std::size_t slash = mask.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(mask)};
  return {std::string(mask.substr(0, slash + 1)), std::string(mask.substr(slash + 1))};
}

// "*" any run of characters, "?" one character; letter case ignored.
bool MatchesWildcards(std::string_view name, std::string_view pattern) {
  std::u32string n, p;
  // Both sides become upper-cased code points, so '?' takes one whole character, not one byte.
  for (std::size_t i = 0; i < name.size();) n += utf8::UpperChar(utf8::Next(name, i));
  for (std::size_t i = 0; i < pattern.size();) p += utf8::UpperChar(utf8::Next(pattern, i));
  // starP and starN remember the last '*' and the name position it began at; on a mismatch the
  // star swallows one more character and matching resumes after it. Example "A*C" against "abxc":
  // a matches, the star starts at b, b and x fail against C and are swallowed, c matches, and the
  // pattern is used up.
  std::size_t ni = 0, pi = 0, starP = std::u32string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
      ++ni;
      ++pi;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::u32string::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  // Trailing stars were skipped, so "AB*" matches "ab".
  return pi == p.size();
}

// Like Windows file masks, a final ".*" also matches a name
// without extension ("*.*" matches every name).
bool MatchesMask(std::string_view name, std::string_view pattern) {
  if (MatchesWildcards(name, pattern)) return true;
  // The second try drops ".*", so "nota.*" also matches "nota".
  return pattern.ends_with(".*") && MatchesWildcards(name, pattern.substr(0, pattern.size() - 2));
}

struct MaskEntry {
  std::string name;
  fs::path path;
};

// The entries matching the mask, in the folder's own order.
std::vector<MaskEntry> MatchingEntries(std::string_view mask) {
  const auto [folder, pattern] = SplitMask(mask);
  std::vector<MaskEntry> entries;
  std::error_code ec;
  // An empty folder means the current directory; an unreadable folder or an iteration error ends
  // the list with what was gathered, without throwing.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.find("..") == std::string::npos && MatchesMask(name, pattern))
      entries.push_back({std::move(name), it->path()});
  }
  return entries;
}

TDateTime ModificationTime(const fs::path& path) {
  struct stat st {};
  // lstat reads a symbolic link's own time; any failure gives 0.
  if (::lstat(path.c_str(), &st) != 0) return 0;
  std::tm local{};
  if (!::localtime_r(&st.st_mtime, &local)) return 0;
  TDateTime value = 0;
  // Local time in whole seconds; a leap second 60 is clamped to 59 so the encoding accepts it.
  const bool ok = TryEncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                     std::min(local.tm_sec, 59), 0},
                                    value);
  return ok ? value : 0;
}

// Sort key that ignores letter case and accents, the way a person reads names.
std::string FoldedKey(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  // Each code point first goes through LetraSemAcento, then is lowered.
  for (std::size_t i = 0; i < text.size();) key += utf8::Encode(utf8::LowerChar(LetraSemAcento(utf8::Next(text, i))));
  return key;
}

// Code points kEscapeBase+0x80 to kEscapeBase+0xFF, which ControlName prints as the byte c -
// kEscapeBase.
bool IsMalformedByte(char32_t cp) { return cp >= utf8::kEscapeBase + 0x80 && cp <= utf8::kEscapeBase + 0xFF; }

std::string ControlName(char32_t c) {
  // Only these controls have names; 4, 7, 11 and other unlisted codes fall through to a number.
  switch (c) {
    case 0:
      return "[NUL]";
    case 1:
      return "[SOH]";
    case 2:
      return "[STX]";
    case 3:
      return "[ETX]";
    case 5:
      return "[ENQ]";
    case 6:
      return "[ACK]";
    case 8:
      return "[BS]";
    case 9:
      return "[TAB]";
    case 10:
      return "[LF]";
    case 12:
      return "[FF]";
    case 13:
      return "[CR]";
    case 17:
      return "[WAK]";
    case 21:
      return "[NAK]";
    case 27:
      return "[ESC]";
    case 28:
      return "[FS]";
    case 29:
      return "[GS]";
    default:
      break;
  }
  // The Windows-1252 code where the character has one, so logs read as before.
  long code = static_cast<long>(c);
  // An escape-range code point prints its byte, one with a Windows-1252 code prints that code
  // (U+20AC gives [128]), and any other prints its own number.
  if (IsMalformedByte(c))
    code = static_cast<long>(c - utf8::kEscapeBase);
  else if (const int cp1252 = utf8::Cp1252Code(c); cp1252 >= 0)
    code = cp1252;
  return "[" + std::to_string(code) + "]";
}

}  // namespace

std::string SpellControlChars(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    // Only bytes 32 to 126 are copied; tabs, line breaks and non-ASCII letters alike become
    // bracketed text, so "a\tb" gives "a[TAB]b" and é gives "[233]".
    const char32_t c = utf8::Next(text, i);
    if (c >= 32 && c <= 126)
      r.append(text.substr(at, i - at));
    else
      r += ControlName(c);
  }
  return r;
}

void AppendLogLine(const std::string& fileName, std::string_view text, bool spellControlChars) {
  if (fileName.empty()) return;
  try {
    // Straight to the end of the file: an empty line is still a line.
    std::string line = spellControlChars ? SpellControlChars(text) : std::string(text);
    line += "\r\n";
    std::error_code ec;
    AppendBytes(fileName, line, fs::exists(fs::path(fileName), ec));
  } catch (...) {
    // A log line that cannot be written must not stop the work it records.
  }
}

void GravarTextoArquivo(const std::string& fileName, std::string_view text, bool append, bool lineBreak,
                        bool createFolders) {
  if (fileName.empty()) return;
  std::error_code ec;
  const bool exists = fs::exists(fs::path(fileName), ec);
  // An empty text leaves an existing file alone, whatever the flags.
  if (exists && text.empty()) return;
  if (!exists && createFolders) {
    const fs::path folder = fs::path(fileName).parent_path();
    // create_directories answers false without an error when the folders already exist; only a set
    // error code raises.
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec) throw EFCreateError(fileName, ec.message());
  }
  std::string bytes(text);
  if (lineBreak) bytes += "\r\n";
  // An empty text gets here only for a missing file, which is created holding nothing or just CR
  // LF.
  if (text.empty())
    CreateIfMissing(fileName, bytes);
  else if (append)
    AppendBytes(fileName, bytes, exists);
  else
    ReplaceAtomically(fileName, bytes);
}

void RegravarArquivo(const std::string& fileName, std::string_view text) {
  // An empty text on an existing file changes nothing.
  GravarTextoArquivo(fileName, text, false, false, false);
}

void ListarArquivosPorMascara(std::string_view mask, std::vector<std::string>& list, bool withFolder, int sortKind,
                              int direction) {
  list.clear();
  const std::string folder = withFolder ? SplitMask(mask).first : std::string();
  constexpr std::size_t kStampSize = 15;  // "yyyymmddhhnnss|"
  for (const auto& entry : MatchingEntries(mask)) {
    std::string item = folder + entry.name;
    // For sortKind 1 each item carries its modification time and "|", so sorting the folded item
    // orders by time, then by name; the 15-character prefix is cut off at the end.
    if (sortKind == 1) item = DataHoraCompacta(ModificationTime(entry.path)) + "|" + item;
    list.push_back(std::move(item));
  }
  // sortKind 0 keeps the folder's order; any value other than 0 and 1 sorts by folded name alone.
  if (sortKind == 0) return;
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(list.size());
  for (auto& item : list) keyed.emplace_back(FoldedKey(item), std::move(item));
  // Pairs compare the key first and the original item second, so names that fold alike still get a
  // fixed order.
  std::stable_sort(keyed.begin(), keyed.end());
  list.clear();
  for (auto& [key, item] : keyed) list.push_back(sortKind == 1 ? item.substr(kStampSize) : std::move(item));
  // Only direction 2 reverses; every other value keeps the ascending order.
  if (direction == 2) std::reverse(list.begin(), list.end());
}

bool AnyFileMatches(std::string_view mask) { return !MatchingEntries(mask).empty(); }

// Trims, then adds '/' unless already there; an empty path stays empty.
std::string WithTrailingBackslash(std::string_view path) {
  std::string r(utf8::Trim(path));
  if (!r.empty() && r.back() != '/') r += '/';
  return r;
}

std::string ExecutableFolder() {
  std::error_code ec;
  // The link to the running executable's file; an unreadable link gives an empty text.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string VersaoDoArquivo(const std::string& fileName) {
  std::error_code ec;
  // Answers only for the running executable itself, compared as the same file; any other name or a
  // comparison error gives empty.
  if (fileName.empty() || !fs::equivalent(fs::path(fileName), fs::path("/proc/self/exe"), ec) || ec) return {};
  return kFiscoraVersao;
}

std::string ErrorCodeAsHex(std::uint32_t code) {
  if (code == 0) code = static_cast<std::uint32_t>(errno);
  char digits[8];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, code, 16);
  (void)error;  // eight hexadecimal digits always hold a 32-bit value
  // Zero-filled to eight digits and upper-cased: 255 gives "000000FF".
  std::string r(static_cast<std::size_t>(8 - (end - digits)), '0');
  r.append(digits, end);
  return utf8::AsciiUpper(r);
}

bool CarregarFuncaoComModulo(const std::string& libraryName, const std::string& functionName, void*& address,
                             void*& module) {
  address = nullptr;
  module = nullptr;
  // Both outputs are reset first, so every failure leaves them null.
  if (libraryName.empty() || functionName.empty()) return false;
  void* handle = ::dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return false;
  // The handle is handed back even when the symbol is missing, so the caller can still close the
  // library.
  module = handle;
  address = ::dlsym(handle, functionName.c_str());
  return address != nullptr;
}

bool CarregarFuncao(const std::string& libraryName, const std::string& functionName, void*& address) {
  void* module = nullptr;
  return CarregarFuncaoComModulo(libraryName, functionName, address, module);
}

bool DescarregarBiblioteca(const std::string& libraryName) {
  if (libraryName.empty()) return true;
  // RTLD_NOLOAD finds only a library already loaded and, when it does, adds a reference; a library
  // not loaded counts as unloaded.
  void* handle = ::dlopen(libraryName.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return true;
  ::dlclose(handle);  // the reference the look-up itself took
  // The second close drops one earlier load reference; a library opened several times stays loaded
  // until each reference is closed.
  return ::dlclose(handle) == 0;
}

std::string MascararTexto(std::string_view text, std::string_view key) {
  if (key.empty() || text.empty()) return std::string(text);
  std::string r(text);
  for (std::size_t p = 0; p < r.size(); ++p) {
    const char k = key[p % key.size()];
    // The key repeats over the text byte by byte; a byte equal to its key byte is kept, so the XOR
    // never yields a zero byte.
    if (r[p] != k) r[p] = static_cast<char>(r[p] ^ k);
  }
  return r;
}
