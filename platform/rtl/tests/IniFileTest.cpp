/*
 * Tests TMemIniFile, which parses INI text, looks up sections and keys without regard to case,
 * writes sections back in the order they were first written, and saves to a file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ArquivosTeste.h"
#include "IniFile.h"

TEST(IniFile, ReadsAsTheWindowsFunctionsDo) {
  TMemIniFile ini;
  // The text mixes CRLF and LF endings, a comment line, a key placed before any section, and
  // padded names and values.
  ini.SetText(
      "; comment\r\nstray=1\r\n[ Geral ]\r\n Nome = valor com espaço \r\nNUM=42\r\nnum=7\r\nRuim=4x\r\n"
      "Vazio=\n[outra]\nLigado=2\n");
  EXPECT_TRUE(ini.SectionExists("GERAL"));
  EXPECT_FALSE(ini.SectionExists("stray"));
  EXPECT_EQ(ini.ReadString("geral", "nome", "?"), "valor com espaço");
  EXPECT_EQ(ini.ReadInteger("Geral", "num", 0), 42);  // the first of repeated keys
  // A value that is not a whole number falls back to the default, while an empty value comes back
  // empty rather than as the default.
  EXPECT_EQ(ini.ReadInteger("Geral", "Ruim", -1), -1);
  EXPECT_EQ(ini.ReadString("Geral", "Vazio", "?"), "");
  EXPECT_EQ(ini.ReadString("Geral", "Falta", "?"), "?");
  EXPECT_TRUE(ini.ReadBool("Outra", "Ligado", false));
  // A repeated key is listed once, in the spelling of its first line.
  EXPECT_EQ(ini.ReadSection("geral"), (std::vector<std::string>{"Nome", "NUM", "Ruim", "Vazio"}));
}

TEST(IniFile, WritesInOrderAndReadsBack) {
  TMemIniFile ini;
  ini.WriteString("B", "z", "1");
  ini.WriteBool("A", "x", true);
  ini.WriteString("b", "Y", "2");
  // The key keeps its first spelling, "z", and only its value changes.
  ini.WriteString("B", "Z", "3");  // same key, other case: replaced in place
  ini.DeleteKey("B", "y");
  EXPECT_EQ(ini.Text(), "[B]\r\nz=3\r\n\r\n[A]\r\nx=1\r\n\r\n");
  TMemIniFile copia;
  copia.SetText(ini.Text());
  EXPECT_EQ(copia.Text(), ini.Text());
}

TEST(IniFile, OwnerOnlyFileFromTheStart) {
  TempDir dir;
  const std::string nome = dir.File("cfg.ini");
  for (bool privado : {false, true}) {
    TMemIniFile ini(nome);
    ini.WriteString("S", "k", "v");
    // The file is written twice, first normally and then owner-only, which checks that an existing
    // file also ends with mode 0600.
    ini.UpdateFile(privado);
    struct stat st {};
    ASSERT_EQ(::stat(nome.c_str(), &st), 0);
    if (privado) {
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(TMemIniFile(nome).ReadString("s", "K", ""), "v");
  }
  // Only cfg.ini remains, so saving leaves no working file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
}
