/*
 * These tests cover ZetaUtil's file and system helpers on Linux: spelling control characters,
 * folder paths, the executable's folder and version, error codes, loading functions from shared
 * libraries, text masking, writing and replacing files, log lines and listing files by mask.
 * ArquivoTest gives each test a fresh TempDir, and Names lists a folder so tests can check that
 * nothing extra is left behind. GravarTextoArquivo takes its three flags in the order append, line
 * break, create folders, as the EmptyText loop names them, and RegravarArquivo replaces a file
 * whole. The listing calls pass a mask, the output vector, a full-path flag, a sort kind and a
 * direction.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "ArquivosTeste.h"
#include "FiscoraVersion.h"
#include "ZetaUtil.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class ArquivoTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp_.File(name); }

  TempDir temp_{"fiscora-arquivo"};
  // temp_ is declared first and members are built in declaration order, so this reference is bound
  // to an existing path.
  const fs::path& dir_ = temp_.Path();
};

}  // namespace

TEST(ZetaUtilSistema, SpellControlChars) {
  // The literal is split so that the hex escape stops before "A".
  EXPECT_EQ(SpellControlChars("\x02"
                              "A\x03"),
            "[STX]A[ETX]");
  EXPECT_EQ(SpellControlChars("\x7F"), "[127]");
  EXPECT_EQ(SpellControlChars("\x04"), "[4]");
  // The explicit length keeps the embedded zero byte, which a plain literal would end at.
  EXPECT_EQ(SpellControlChars(std::string("a\0b", 3)), "a[NUL]b");
  EXPECT_EQ(SpellControlChars("\x01\x05\x06\x08\x09\x0A\x0C\x0D\x11\x15\x1B\x1C\x1D"),
            "[SOH][ENQ][ACK][BS][TAB][LF][FF][CR][WAK][NAK][ESC][FS][GS]");
  // Beyond ASCII a character is spelled by its Windows-1252 code where it has one.
  EXPECT_EQ(SpellControlChars("é€"), "[233][128]");
  EXPECT_EQ(SpellControlChars("中"), "[20013]");
  EXPECT_EQ(SpellControlChars("x\xFF"), "x[255]");
  EXPECT_EQ(SpellControlChars(" ~"), " ~");
}

TEST(ZetaUtilSistema, WithTrailingBackslash) {
  // Surrounding spaces are trimmed and a "/" is added only when missing. A text that is only
  // blanks gives "".
  EXPECT_EQ(WithTrailingBackslash(" /tmp/x "), "/tmp/x/");
  EXPECT_EQ(WithTrailingBackslash("/tmp/x/"), "/tmp/x/");
  EXPECT_EQ(WithTrailingBackslash(""), "");
  EXPECT_EQ(WithTrailingBackslash("   "), "");
}

TEST(ZetaUtilSistema, ExecutableFolderAndVersion) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  // Joining the folder with the test binary's own name must give an existing file, so
  // ExecutableFolder points at the running program.
  const std::string self = folder + fs::read_symlink("/proc/self/exe").filename().string();
  EXPECT_TRUE(fs::exists(self));

  const std::string version = VersaoDoArquivo(self);
  EXPECT_EQ(version, kFiscoraVersao);
  // The version has four dot-separated parts, and the first is the major number.
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3);
  EXPECT_EQ(version.substr(0, version.find('.')), std::to_string(kFiscoraVersaoMaior));
  // A file with no version, a missing file or an empty path all give "".
  EXPECT_EQ(VersaoDoArquivo("/bin/sh"), "");
  EXPECT_EQ(VersaoDoArquivo("/nowhere/crypt32.dll"), "");
  EXPECT_EQ(VersaoDoArquivo(""), "");
}

TEST(ZetaUtilSistema, ErrorCodeAsHex) {
  // Always eight uppercase hex digits.
  EXPECT_EQ(ErrorCodeAsHex(5), "00000005");
  EXPECT_EQ(ErrorCodeAsHex(0xDEADBEEF), "DEADBEEF");
  errno = ENOENT;
  // A code of 0 reports errno instead, and ENOENT is 2 on Linux.
  EXPECT_EQ(ErrorCodeAsHex(0), "00000002");
}

TEST(ZetaUtilSistema, LoadingAFunctionFromALibrary) {
  // Both outputs start at a dummy non-null value so a failure can be seen resetting them.
  void* address = reinterpret_cast<void*>(1);
  void* module = reinterpret_cast<void*>(1);
  ASSERT_TRUE(CarregarFuncaoComModulo("libz.so.1", "zlibVersion", address, module));
  EXPECT_NE(module, nullptr);
  const auto version = reinterpret_cast<const char* (*)()>(address);
  EXPECT_STREQ(version(), zlibVersion());
  EXPECT_TRUE(DescarregarBiblioteca("libz.so.1"));

  // A missing symbol returns false and sets the address to nullptr, even though the library itself
  // loads.
  EXPECT_FALSE(CarregarFuncaoComModulo("libz.so.1", "noSuchFunction", address, module));
  EXPECT_EQ(address, nullptr);
  EXPECT_TRUE(DescarregarBiblioteca("libz.so.1"));
  EXPECT_FALSE(CarregarFuncao("libfiscora-absent.so", "f", address));
  EXPECT_EQ(address, nullptr);
  EXPECT_FALSE(CarregarFuncao("", "zlibVersion", address));

  // Unloading an empty name or a never-loaded library still returns true.
  EXPECT_TRUE(DescarregarBiblioteca(""));
  EXPECT_TRUE(DescarregarBiblioteca("libfiscora-absent.so"));
}

TEST(ZetaUtilSistema, MascararTexto) {
  EXPECT_EQ(MascararTexto("senha", ""), "senha");
  EXPECT_EQ(MascararTexto("", "k"), "");
  EXPECT_EQ(MascararTexto("A", "k"), "*");      // 0x41 ^ 0x6B
  EXPECT_EQ(MascararTexto("aXa", "a"), "a9a");  // equal bytes stay
  // Masking twice with the same key gives back the text. The byte count never changes, even for
  // UTF-8 text or text longer than the key.
  for (const std::string text : {"senha", "Senha€123 ç", "a much longer secret than its key"}) {
    const std::string masked = MascararTexto(text, "103045123");
    EXPECT_EQ(masked.size(), text.size());
    EXPECT_NE(masked, text);
    EXPECT_EQ(MascararTexto(masked, "103045123"), text);
  }
}

TEST_F(ArquivoTest, WritingCreatesReplacesAndAppends) {
  const std::string file = Path("nota.xml");
  GravarTextoArquivo(file, "<a/>", false, false, false);
  EXPECT_EQ(ReadFile(file), "<a/>");
  // Without append the file is replaced, and the line-break flag adds "\r\n" after the text.
  GravarTextoArquivo(file, "<b>é</b>", false, true, false);
  EXPECT_EQ(ReadFile(file), "<b>é</b>\r\n");
  GravarTextoArquivo(file, "x", true, true, false);
  EXPECT_EQ(ReadFile(file), "<b>é</b>\r\nx\r\n");
  RegravarArquivo(file, "y");
  EXPECT_EQ(ReadFile(file), "y");
  GravarTextoArquivo(Path("novo.txt"), "z", true, false, false);
  EXPECT_EQ(ReadFile(Path("novo.txt")), "z");
  // Nothing is left behind but the files themselves.
  EXPECT_EQ(Names(dir_), (std::set<std::string>{"nota.xml", "novo.txt"}));
  // An empty path must not throw.
  GravarTextoArquivo("", "x", false, false, false);
}

TEST_F(ArquivoTest, ANameNearTheSystemLimitIsWrittenAndReplaced) {
  // 245 bytes: the longest names leave no room to add to them.
  std::string name;
  // 100 two-byte "é" give 200 bytes, and 1 + 40 + 4 more make 245.
  for (int i = 0; i < 100; ++i) name += "é";
  name += "-" + std::string(40, 'a') + ".xml";
  ASSERT_EQ(name.size(), 245u);
  RegravarArquivo(Path(name), "<a/>");
  RegravarArquivo(Path(name), "<b/>");
  EXPECT_EQ(ReadFile(Path(name)), "<b/>");
  // After two replacements only the file itself remains in the folder.
  EXPECT_EQ(Names(dir_), std::set<std::string>{name});
}

TEST_F(ArquivoTest, EmptyText) {
  const std::string file = Path("nota.xml");
  WriteFile(file, "old");
  // An empty text leaves an existing file as it was, whatever the flags.
  for (const bool append : {false, true})
    for (const bool lineBreak : {false, true})
      for (const bool createFolders : {false, true}) {
        // Every flag combination must leave the file untouched and raise nothing.
        EXPECT_NO_THROW(GravarTextoArquivo(file, "", append, lineBreak, createFolders));
        EXPECT_EQ(ReadFile(file), "old") << append << lineBreak << createFolders;
      }
  EXPECT_NO_THROW(RegravarArquivo(file, ""));
  EXPECT_EQ(ReadFile(file), "old");
  EXPECT_EQ(Names(dir_), std::set<std::string>{"nota.xml"});
  // A missing file is created, empty or holding only the line break.
  GravarTextoArquivo(Path("vazio"), "", false, false, false);
  EXPECT_TRUE(fs::exists(Path("vazio")));
  EXPECT_EQ(ReadFile(Path("vazio")), "");
  GravarTextoArquivo(Path("quebra"), "", false, true, false);
  EXPECT_EQ(ReadFile(Path("quebra")), "\r\n");
}

TEST_F(ArquivoTest, FoldersAreCreatedOnlyWhenAsked) {
  const std::string file = Path("a/b/c/nota.xml");
  // Without the create-folders flag a missing folder raises EFCreateError, whether replacing or
  // appending.
  EXPECT_THROW(GravarTextoArquivo(file, "x", false, false, false), EFCreateError);
  EXPECT_THROW(GravarTextoArquivo(file, "x", true, false, false), EFCreateError);
  GravarTextoArquivo(file, "x", false, false, true);
  EXPECT_EQ(ReadFile(file), "x");
}

TEST_F(ArquivoTest, ReplacingKeepsPermissionsAndWritesThroughLinks) {
  const std::string file = Path("real.xml");
  WriteFile(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(file, Path("link.xml"));
  // Replacing through the link must write the target, keep the link as a link, and keep the
  // target's owner and group bits.
  RegravarArquivo(Path("link.xml"), "new");
  EXPECT_TRUE(fs::is_symlink(Path("link.xml")));
  EXPECT_EQ(ReadFile(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ArquivoTest, AFailedReplacementLeavesNoTemporaryFile) {
  fs::create_directories(Path("pasta"));
  // The target is a folder, so the replacement fails, and nothing else must remain in the folder.
  EXPECT_THROW(RegravarArquivo(Path("pasta"), "x"), EFCreateError);
  EXPECT_EQ(Names(dir_), std::set<std::string>{"pasta"});
}

TEST_F(ArquivoTest, AKilledWriterLeavesTheOldOrTheNewFileWhole) {
  const std::string file = Path("nota.xml");
  const std::string a(4 << 20, 'a');
  const std::string b(4 << 20, 'b');
  RegravarArquivo(file, a);
  // The child keeps rewriting the 4 MiB file, alternating b and a, until it is killed after 300
  // ms. It never leaves the loop on its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0;; ++i) RegravarArquivo(file, i % 2 ? a : b);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  const std::string content = ReadFile(file);
  // Whenever the kill lands, the file must be one complete content, never a mix or a partial
  // write.
  EXPECT_TRUE(content == a || content == b) << "size " << content.size();
}

TEST_F(ArquivoTest, AppendLogLine) {
  const std::string log = Path("log.txt");
  AppendLogLine(log, "um");
  // true spells control characters as in SpellControlChars, while false writes them raw. Each line
  // ends with "\r\n", including an empty one.
  AppendLogLine(log,
                "\x02"
                "dois\x03",
                true);
  AppendLogLine(log, "\x02", false);
  AppendLogLine(log, "");
  EXPECT_EQ(ReadFile(log), "um\r\n[STX]dois[ETX]\r\n\x02\r\n\r\n");
  // An empty path, a missing folder and a path that is a folder are all swallowed, and no folder
  // gets created.
  AppendLogLine("", "x");
  AppendLogLine(Path("missing/log.txt"), "x");  // swallowed
  AppendLogLine(dir_.string(), "x");            // a folder: swallowed
  EXPECT_FALSE(fs::exists(Path("missing")));
}

TEST_F(ArquivoTest, ListingByMask) {
  for (const char* name : {"b.xml", "A.xml", "c.XML", "d.txt", "a..xml", "[x].xml", "README"})
    WriteFile(Path(name), "x");
  fs::create_directories(Path("e.xml"));
  const std::string mask = Path("*.xml");
  // Whatever the vector held before is replaced by the listing.
  std::vector<std::string> list{"stale"};

  // Kind 2 sorts by name, and direction 1 is ascending. Case does not decide the order ("b.xml"
  // comes before "c.XML"), the folder "e.xml" is listed, and "a..xml" is left out.
  ListarArquivosPorMascara(mask, list, false, 2, 1);
  EXPECT_EQ(list, (std::vector<std::string>{"[x].xml", "A.xml", "b.xml", "c.XML", "e.xml"}));
  ListarArquivosPorMascara(mask, list, false, 2, 2);
  EXPECT_EQ(list, (std::vector<std::string>{"e.xml", "c.XML", "b.xml", "A.xml", "[x].xml"}));

  // Kind 0 keeps the folder's order whatever the direction.
  std::vector<std::string> asFound, other;
  ListarArquivosPorMascara(mask, asFound, false, 0, 1);
  ListarArquivosPorMascara(mask, other, false, 0, 2);
  EXPECT_EQ(asFound, other);
  EXPECT_EQ(std::set<std::string>(asFound.begin(), asFound.end()),
            (std::set<std::string>{"[x].xml", "A.xml", "b.xml", "c.XML", "e.xml"}));

  // With the full-path flag, paths come back whole. "?" matches one character, so "[x].xml" is not
  // matched.
  ListarArquivosPorMascara(Path("?.xml"), list, true, 2, 1);
  EXPECT_EQ(list, (std::vector<std::string>{Path("A.xml"), Path("b.xml"), Path("c.XML"), Path("e.xml")}));
  // Brackets in a mask are matched as plain characters.
  ListarArquivosPorMascara(Path("[x].xml"), list, false, 2, 1);
  EXPECT_EQ(list, std::vector<std::string>{"[x].xml"});
  // "*.*" also matches a name with no dot.
  ListarArquivosPorMascara(Path("READ*.*"), list, false, 2, 1);
  EXPECT_EQ(list, std::vector<std::string>{"README"});
  ListarArquivosPorMascara(Path("nowhere/*"), list, false, 2, 1);
  EXPECT_TRUE(list.empty());
}

TEST_F(ArquivoTest, ListingByModificationTime) {
  const auto now = fs::file_time_type::clock::now();
  const std::vector<std::pair<std::string, int>> files{{"z.xml", -300}, {"a.xml", -100}, {"m.xml", -200}};
  for (const auto& [name, age] : files) {
    WriteFile(Path(name), "x");
    // Ages of -300, -100 and -200 seconds make z the oldest, then m, then a.
    fs::last_write_time(Path(name), now + std::chrono::seconds(age));
  }
  std::vector<std::string> list;
  // Kind 1 sorts by modification time: ascending puts the oldest first, and direction 2 reverses
  // that.
  ListarArquivosPorMascara(Path("*.xml"), list, false, 1, 1);
  EXPECT_EQ(list, (std::vector<std::string>{"z.xml", "m.xml", "a.xml"}));
  ListarArquivosPorMascara(Path("*.xml"), list, true, 1, 2);
  EXPECT_EQ(list, (std::vector<std::string>{Path("a.xml"), Path("m.xml"), Path("z.xml")}));
}

TEST_F(ArquivoTest, AnyFileMatches) {
  // An empty folder matches nothing, and "a..b" does not match "*" either.
  EXPECT_FALSE(AnyFileMatches(Path("*")));
  EXPECT_FALSE(AnyFileMatches(Path("*.*")));
  WriteFile(Path("a..b"), "x");
  EXPECT_FALSE(AnyFileMatches(Path("*")));
  WriteFile(Path("MunIBGE-UF35.txt"), "x");
  // Matching ignores case in both the name part and the extension.
  EXPECT_TRUE(AnyFileMatches(Path("munibge-uf*.TXT")));
  EXPECT_FALSE(AnyFileMatches(Path("MunIBGE-UF4*.txt")));
  EXPECT_FALSE(AnyFileMatches(Path("nowhere/*")));
}
