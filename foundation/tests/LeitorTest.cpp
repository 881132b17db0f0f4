// The reader on hand-written texts: cutting groups by level and occurrence,
// fields in every case and form, attributes, the file loader, and hostile input.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ArquivosTeste.h"
#include "DateTime.h"
#include "RtlErrors.h"
#include "StreamErrors.h"
#include "pcnLeitor.h"

namespace {

// The case flag is set before the text is given. The default, false, is the setting most tests
// use. The cut tests run both settings.
TLeitor ComArquivo(const std::string& texto, bool caixaExata = false) {
  TLeitor l;
  l.SetCaixaExata(caixaExata);
  l.SetArquivo(texto);
  return l;
}

// Only the group text is set, for tests that read fields and attributes without cutting any level.
TLeitor ComGrupo(const std::string& texto) {
  TLeitor l;
  l.SetGrupo(texto);
  return l;
}

// std::get throws when LerCampo returns a non-string alternative, so a format giving the wrong
// kind fails the test.
std::string Texto(const TLeitor& l, const std::string& tag, TFormatoCampo f = fcTexto) {
  return std::get<std::string>(l.LerCampo(f, tag).Valor());
}

// The content is wrapped as <a>…</a> and read with fcInteiro. The result must be the int32
// alternative.
std::int32_t Inteiro(const std::string& conteudo) {
  return std::get<std::int32_t>(ComGrupo("<a>" + conteudo + "</a>").LerCampo(fcInteiro, "a").Valor());
}

}  // namespace

TEST(Leitor, CutFindsTheElementByItsWholeName) {
  struct Caso {
    std::string texto, tag;
    int ocorrencia;
    std::string grupo;
  };
  const std::string irmaos = "<r><det nItem=\"1\"><p>A</p></det><det nItem=\"2\"><p>B</p></det></r>";
  // Further rules the cases pin down. An occurrence past the last one gives "". Zero or a negative
  // occurrence reads the first. "<det:x>" is cut up to the "</det:" it finds. Whitespace after the
  // closing tag is not kept. An empty text gives "".
  const Caso casos[] = {
      // dest and detExport are not det; det with an attribute is.
      {"<i><dest><x>1</x></dest><detExport><y>2</y></detExport><det nItem=\"1\"><p>A</p></det></i>", "det", 1,
       "<det nItem=\"1\"><p>A</p></det>"},
      {"<i><det><p>A</p></det></i>", "det", 1, "<det><p>A</p></det>"},
      {irmaos, "det", 2, "<det nItem=\"2\"><p>B</p></det>"},
      {irmaos, "det", 3, ""},
      {irmaos, "det", 0, "<det nItem=\"1\"><p>A</p></det>"},  // 0 or less counts as 1
      {irmaos, "det", -4, "<det nItem=\"1\"><p>A</p></det>"},
      {"<i><det><p>A</p></i>", "det", 1, ""},              // closing tag missing
      {"<i><ns:det><p>A</p></ns:det></i>", "det", 1, ""},  // a prefix hides the name
      {"<i><det:x>A</det:x></i>", "det", 1, "<det:x>A</det:"},
      {"<i><det>A</det>  \r\n</i>", "det", 1, "<det>A</det>"},
      {"", "det", 1, ""},
  };
  // The texts spell their names exactly, so the mapped reading cuts the same.
  for (const bool caixaExata : {false, true})
    for (const Caso& c : casos) {
      TLeitor l = ComArquivo(c.texto, caixaExata);
      // The cut is returned, kept as the current group, and kept as the text of level 1. All three
      // must agree.
      EXPECT_EQ(l.RecortarGrupo(1, c.tag, "", c.ocorrencia), c.grupo) << c.texto << " #" << c.ocorrencia;
      EXPECT_EQ(l.Grupo(), c.grupo);
      EXPECT_EQ(l.TextoDoNivel(1), c.grupo);
    }
}

TEST(Leitor, CutUsesTheClosingTagGiven) {
  TLeitor l = ComArquivo("<r><infEvento Id=\"1\"><a>1</a></infEvento></r>");
  // The spaces around both names are dropped. The closing tag given is searched for even when its
  // name differs from the opening one, as "retEvento" does.
  EXPECT_EQ(l.RecortarGrupo(1, " infEvento ", " infEvento"), "<infEvento Id=\"1\"><a>1</a></infEvento>");
  l.SetArquivo("<r><ret><a>1</a></retEvento></r>");
  EXPECT_EQ(l.RecortarGrupo(1, "ret", "retEvento"), "<ret><a>1</a></retEvento>");
}

TEST(Leitor, DeeperCutsReadTheLevelAbove) {
  for (const bool caixaExata : {false, true}) {
    TLeitor l = ComArquivo(
        "<NFe><infNFe><ide><cUF>35</cUF></ide><emit><enderEmit><UF>SP</UF></enderEmit></emit>"
        "</infNFe></NFe>",
        caixaExata);
    EXPECT_EQ(l.RecortarGrupo(1, "emit"), "<emit><enderEmit><UF>SP</UF></enderEmit></emit>");
    // A level-2 cut searches only the level-1 text, here the emit group.
    EXPECT_EQ(l.RecortarGrupo(2, "enderEmit"), "<enderEmit><UF>SP</UF></enderEmit>");
    EXPECT_EQ(l.LerCampo(fcTexto, "UF").Texto(), "SP");
    // ide is not inside the emit of level 1.
    EXPECT_EQ(l.RecortarGrupo(2, "ide"), "");
    // After the failed cut, the group is empty, so cUF reads as "" even though it is in the file.
    EXPECT_EQ(l.LerCampo(fcTexto, "cUF").Texto(), "");
    // Level 0 is the whole file text.
    EXPECT_EQ(l.TextoDoNivel(0), l.Arquivo());
  }
}

// A document handed out for another and given back reads as before, and a
// level cut from the one replaced is not read as part of the new one.
TEST(Leitor, DocumentGivenBackReadsAsBefore) {
  const std::string nota = "<NFe><ide><cUF>35</cUF></ide><total><vNF>1.00</vNF></total></NFe>";
  TLeitor l = ComArquivo(nota, true);
  ASSERT_EQ(l.RecortarGrupo(1, "ide"), "<ide><cUF>35</cUF></ide>");
  // TrocarArquivo returns the current text and takes the empty one given. This also empties level
  // 1.
  std::string fora = l.TrocarArquivo({});
  EXPECT_EQ(l.TextoDoNivel(1), "");
  l.SetArquivo("<det><vProd>2.00</vProd></det>");
  EXPECT_EQ(l.RecortarGrupo(1, "det"), "<det><vProd>2.00</vProd></det>");
  EXPECT_EQ(l.LerCampo(fcTexto, "vProd").Texto(), "2.00");
  // Giving the text back does not restore the ide cut. Level 1 stays empty until a new cut is
  // made.
  l.SetArquivo(std::move(fora));
  EXPECT_EQ(l.TextoDoNivel(1), "");
  EXPECT_EQ(l.RecortarGrupo(1, "total"), "<total><vNF>1.00</vNF></total>");
  EXPECT_EQ(l.LerCampo(fcTexto, "vNF").Texto(), "1.00");
}

// Before: a missing group left the level's previous text, so the next deeper
// cut read the previous sibling's data as this one's.
TEST(Leitor, AbsentGroupEmptiesItsLevelAndTheDeeperOnes) {
  TLeitor l = ComArquivo("<r><det><prod><xProd>A</xProd><med><lote>L1</lote></med></prod></det></r>");
  ASSERT_NE(l.RecortarGrupo(1, "det", "", 1), "");
  ASSERT_NE(l.RecortarGrupo(2, "prod"), "");
  ASSERT_NE(l.RecortarGrupo(3, "med"), "");
  // The second det is absent. Levels 1 to 3 must all become empty, not only level 1.
  EXPECT_EQ(l.RecortarGrupo(1, "det", "", 2), "");
  EXPECT_EQ(l.TextoDoNivel(1), "");
  EXPECT_EQ(l.TextoDoNivel(2), "");
  EXPECT_EQ(l.TextoDoNivel(3), "");
  // A level-2 cut searches the now-empty level 1, so it finds nothing.
  EXPECT_EQ(l.RecortarGrupo(2, "prod"), "");
  EXPECT_EQ(l.LerCampo(fcTexto, "xProd").Texto(), "");
}

TEST(Leitor, LevelsOutsideOneToTenAreRefused) {
  TLeitor l = ComArquivo("<a>1</a>");
  // Only levels 1 to 10 are accepted. The others throw EListError, and so does TextoDoNivel(11).
  for (int nivel : {0, 11, -1, INT_MAX}) EXPECT_THROW(l.RecortarGrupo(nivel, "a"), EListError) << nivel;
  EXPECT_THROW(l.TextoDoNivel(11), EListError);
  // A level-10 cut searches level 9, which is still empty here.
  EXPECT_EQ(l.RecortarGrupo(10, "a"), "");  // level 9 is empty
}

TEST(Leitor, FieldContentByTagInAnyCase) {
  struct Caso {
    std::string grupo, tag, conteudo;
  };
  // The tag is trimmed and matched in any case, including the accented letters in "AÇÃO". The
  // content is trimmed of CR, LF, spaces and tabs. Only the first occurrence counts. A
  // self-closing, empty or unclosed element, or an empty tag, gives "".
  const Caso casos[] = {
      {"<r><cStat>100</cStat></r>", "CSTAT", "100"},
      {"<r><cStat>100</cStat></r>", " cStat ", "100"},
      {"<r><CSTAT>100</CSTAT></r>", "cStat", "100"},
      {"<r><xMotivo a=\"1\">Autorizado</xMotivo></r>", "xMotivo", "Autorizado"},
      {"<r><x>\r\n  a b \t</x></r>", "x", "a b"},
      {"<r><x/></r>", "x", ""},
      {"<r><x></x></r>", "x", ""},
      {"<r><y>1</y></r>", "x", ""},
      {"<r><x>1</r>", "x", ""},                       // no closing tag
      {"<r><x a=\"1\">1</x><x>2</x></r>", "x", ""},   // the literal opening lies after the first closing
      {"<r><xProd>A</xProd><x>B</x></r>", "x", "B"},  // a longer name is another element
      {"<r><x>1</x><x>2</x></r>", "x", "1"},
      {"<r><x>1</x></r>", "", ""},
      {"<r><ação>é</ação></r>", "AÇÃO", "é"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Texto(ComGrupo(c.grupo), c.tag), c.conteudo) << c.grupo;
}

// The third argument of LerCampo is a guard. Only text before the guard's first opening is
// searched.
TEST(Leitor, GuardTagHidesWhatComesAfterIt) {
  const TLeitor l = ComGrupo("<emit><CNPJ>1</CNPJ></emit><dest><CPF>2</CPF><xNome>B</xNome></dest>");
  EXPECT_EQ(l.LerCampo(fcTexto, "CNPJ", "dest").Texto(), "1");
  // CPF lies inside dest, after the guard, so it is hidden. With emit as guard, CPF also lies
  // after it.
  EXPECT_EQ(l.LerCampo(fcTexto, "CPF", "dest").Texto(), "");
  EXPECT_EQ(l.LerCampo(fcTexto, "CPF", "emit").Texto(), "");
  EXPECT_EQ(l.LerCampo(fcTexto, "CPF").Texto(), "2");
}

// Before: the digits were run together, "-12" reading 12 and "1.5" reading 15.
TEST(Leitor, IntegerFieldKeepsItsSignAndNeverJoinsDigits) {
  struct Caso {
    std::string conteudo;
    std::int32_t valor;
  };
  // The value must fit a signed 32-bit integer, with one optional sign. Spaces are allowed only
  // around the number. Anything else, including an overflow such as 2147483648, reads as 0 rather
  // than throwing.
  const Caso casos[] = {
      {"12", 12},
      {"-12", -12},
      {"+7", 7},
      {" 0042 ", 42},
      {"2147483647", 2147483647},
      {"-2147483648", INT_MIN},
      {"2147483648", 0},
      {"99999999999", 0},
      {"1.5", 0},
      {"1,5", 0},
      {"12a", 0},
      {"a", 0},
      {"", 0},
      {"- 1", 0},
      {"+-1", 0},
      {"--1", 0},
  };
  for (const Caso& c : casos) EXPECT_EQ(Inteiro(c.conteudo), c.valor) << c.conteudo;
}

TEST(Leitor, DecimalFieldAcceptsEitherMark) {
  // The decimal mark may be a comma or a dot, and leading zeros are dropped. Text that is not a
  // number, or empty content, reads as 0.0 without throwing.
  const TLeitor l = ComGrupo("<r><a>10,50</a><b>-0003.125</b><c>abc</c><d></d></r>");
  EXPECT_EQ(l.LerCampo(fcDecimal2, "a"), TValorLido(10.5));
  EXPECT_EQ(l.LerCampo(fcDecimal4, "b"), TValorLido(-3.125));
  EXPECT_EQ(l.LerCampo(fcDecimal2, "c"), TValorLido(0.0));
  EXPECT_EQ(l.LerCampo(fcDecimal10, "d"), TValorLido(0.0));
}

TEST(Leitor, DatesAndTimesAtTheirFixedPositions) {
  struct Caso {
    TFormatoCampo formato;
    std::string conteudo;
    TDateTime valor;
  };
  // Fields are read at fixed positions. In fcDataHora, the zone offset and fractional seconds are
  // ignored, and the form "dd/mm/yyyyhh:mm:ss" is also read. Empty or blank content gives 0.
  const Caso casos[] = {
      {fcDataHora, "2019-05-10T10:20:30-03:00", EncodeDateTime(2019, 5, 10, 10, 20, 30, 0)},
      {fcDataHora, "2019-05-10T10:20:30.750Z", EncodeDateTime(2019, 5, 10, 10, 20, 30, 0)},
      {fcDataHora, "10/05/201910:20:30", EncodeDateTime(2019, 5, 10, 10, 20, 30, 0)},
      {fcData, "2019-05-10", EncodeDate(2019, 5, 10)},
      {fcHora, "23:59:58", EncodeTime(23, 59, 58, 0)},
      {fcDataSemSeparador, "20190510", EncodeDate(2019, 5, 10)},
      {fcHoraSemSeparador, "102030", EncodeTime(10, 20, 30, 0)},
      {fcDataBarras, "10/05/2019", EncodeDate(2019, 5, 10)},
      {fcDataHoraSemSeparador, "20190510102030", EncodeDateTime(2019, 5, 10, 10, 20, 30, 0)},
      {fcDataHora, "", 0},
      {fcData, "  ", 0},
  };
  for (const Caso& c : casos) {
    const TValorLido v = ComGrupo("<d>" + c.conteudo + "</d>").LerCampo(c.formato, "d");
    EXPECT_EQ(v, TValorLido(c.valor)) << c.conteudo;
  }
}

TEST(Leitor, BrokenDatesRaiseConversionErrors) {
  struct Caso {
    TFormatoCampo formato;
    std::string conteudo;
  };
  // Out-of-range months, days, hours or minutes throw EConvertError. So do missing leading zeros,
  // short texts, non-digits, a sign in the year, and a date without its time for fcDataHora.
  const Caso casos[] = {
      {fcData, "2019-13-01"},
      {fcData, "2019-02-30"},
      {fcData, "2019-05"},
      {fcData, "20x9-05-10"},
      {fcData, "2019-5-10"},
      {fcDataHora, "2019-05-10"},
      {fcDataHora, "2019-05-10T25:00:00"},
      {fcHora, "12:60:00"},
      {fcHora, "1:00:00"},
      {fcDataBarras, "1/5/2019"},
      {fcDataSemSeparador, "2019051"},
      {fcDataHoraSemSeparador, "2019051010203"},
      {fcData, "+019-05-10"},
  };
  for (const Caso& c : casos)
    EXPECT_THROW(ComGrupo("<d>" + c.conteudo + "</d>").LerCampo(c.formato, "d"), EConvertError) << c.conteudo;
}

// Before the reader decoded entities twice, "&amp;lt;" would read "<".
TEST(Leitor, TextDecodesEntitiesOnceAndNumericTextKeepsThem) {
  // Text fields decode each entity once, so "&amp;lt;" becomes "&lt;" and not "<". fcTextoNumerico
  // keeps entities as written. CDATA content is taken verbatim, so its "&amp;" stays.
  const TLeitor l = ComGrupo("<r><xNome>A &amp; B</xNome><x>&amp;lt;&#x41;</x><c><![CDATA[a &amp; <b>]]></c></r>");
  EXPECT_EQ(Texto(l, "xNome"), "A & B");
  EXPECT_EQ(Texto(l, "xNome", fcTextoNumerico), "A &amp; B");
  EXPECT_EQ(Texto(l, "x"), "&lt;A");
  EXPECT_EQ(Texto(l, "c"), "a &amp; <b>");
}

TEST(Leitor, BooleanAndUnknownFormats) {
  const TLeitor l = ComGrupo("<r><b>true</b><f>0</f><n>sim</n></r>");
  EXPECT_EQ(l.LerCampo(fcBooleano, "b"), TValorLido(true));
  EXPECT_EQ(l.LerCampo(fcBooleano, "f"), TValorLido(false));
  try {
    l.LerCampo(fcBooleano, "ausente");
    FAIL();
  } catch (const Exception& e) {
    // A missing boolean field throws Exception, and the message names the tag in upper case.
    EXPECT_STREQ(e.what(), "Tag <AUSENTE> com conteúdo inválido. ");
  }
  EXPECT_THROW(l.LerCampo(fcBooleano, "n"), Exception);
  // A format value outside the enumeration throws Exception, and no value is returned.
  EXPECT_THROW(l.LerCampo(static_cast<TFormatoCampo>(99), "b"), Exception);
}

TEST(Leitor, CnpjOrElseCpf) {
  // The CNPJ is returned when it is not blank. Otherwise the CPF is returned. A guard works as in
  // LerCampo: here x hides the CPF inside it, so an empty CNPJ gives "".
  EXPECT_EQ(ComGrupo("<d><CNPJ>11222333000181</CNPJ><CPF>1</CPF></d>").LerCNPJCPF(), "11222333000181");
  EXPECT_EQ(ComGrupo("<d><CNPJ> </CNPJ><CPF>12345678909</CPF></d>").LerCNPJCPF(), "12345678909");
  EXPECT_EQ(ComGrupo("<d><CPF>12345678909</CPF></d>").LerCNPJCPF(), "12345678909");
  EXPECT_EQ(ComGrupo("<d><CNPJ>2</CNPJ><x><CPF>1</CPF></x></d>").LerCNPJCPF("x"), "2");
  EXPECT_EQ(ComGrupo("<d><CNPJ/><x><CPF>1</CPF></x></d>").LerCNPJCPF("x"), "");
  EXPECT_EQ(ComGrupo("<d/>").LerCNPJCPF(), "");
}

TEST(Leitor, AttributeValues) {
  struct Caso {
    std::string grupo, atributo, elemento, valor;
  };
  const std::string proc = "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"3.10\" Id=\"NFe35\">";
  // Values may be in double or single quotes, with spaces around "=". A trailing "=" in the name
  // is accepted. Leading spaces in the value are dropped and entities decoded. An unquoted or
  // unclosed value, a missing attribute, or a blank name gives "". Without an element, the first
  // occurrence in the text is used: proc gives "4.00".
  const Caso casos[] = {
      {"<a Id=\"x1\">", "Id", "", "x1"},
      {"<a Id='x1'>", "Id", "", "x1"},
      {"<a Id = \"x1\">", "Id", "", "x1"},
      {"<a Id=\"  x1\">", "Id=", "", "x1"},
      {"<a Id=\"A &amp; B\">", "Id", "", "A & B"},
      {"<a Id=\"\">", "Id", "", ""},
      {"<a Id=\"x1>", "Id", "", ""},  // no closing quote
      {"<a Id=x1>", "Id", "", ""},
      {"<a>", "Id", "", ""},
      {"<a Id=\"1\">", " ", "", ""},
      {proc, "versao", "infNFe", "3.10"},
      {proc, "versao=", "infNFe", "3.10"},
      {proc, "versao", "", "4.00"},
      {proc, "Id", "infNFe", "NFe35"},
      {"<a chId=\"1\" Id=\"2\">", "Id", "", "2"},  // a longer name ending alike is another attribute
      {"<a x=\"Id='no'\" Id=\"2\">", "Id", "a", "2"},
      {"<ab Id=\"1\"/><a Id=\"2\"/>", "Id", "a", "2"},  // a longer element name is another element
      {"<a v=\"x>y\" Id=\"2\">", "Id", "a", "2"},       // a ">" inside a value does not end the tag
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ComGrupo(c.grupo).LerAtributo(c.atributo, c.elemento), c.valor) << c.grupo << " " << c.atributo;
}

// Before: an attribute missing from the named element was taken from a later
// element, or from anywhere when the element was absent.
TEST(Leitor, AttributeOnlyFromTheNamedElement) {
  // det's first opening has no nItem. The nItem on the second det must not be used.
  EXPECT_EQ(ComGrupo("<r><det><prod/></det><det nItem=\"2\"/></r>").LerAtributo("nItem", "det"), "");
  EXPECT_EQ(ComGrupo("<r><infNFe><x Id=\"1\"/></infNFe><infProt Id=\"9\"/></r>").LerAtributo("Id", "infNFe"), "");
  EXPECT_EQ(ComGrupo("<r><infProt Id=\"9\"/></r>").LerAtributo("Id", "infNFe"), "");
}

TEST(Leitor, AttributeAndLastPositions) {
  struct Caso {
    std::string atributo, texto;
    int inicio, posicao;
  };
  const Caso casos[] = {
      {"Id", "<a Id=\"1\">", 1, 4},   {"Id", "<ação Id=\"1\">", 1, 7}, {"Id", "<a Id=\"1\">", 5, 0},
      {"Id", "<a Id =\"1\">", 1, 4},  {"Id=", "<a Id =\"1\">", 1, 0},  {"Id", "Id=\"1\"", 1, 1},
      {"Id", "<a chId=\"1\">", 1, 0}, {"", "<a Id=\"1\">", 1, 0},      {"Id", "<a Id=\"1\" Id=\"2\">", 5, 11},
  };
  for (const Caso& c : casos) EXPECT_EQ(LocalizarAtributo(c.atributo, c.texto, c.inicio), c.posicao) << c.texto;

  // The last occurrence may overlap earlier ones. In "aaaa", "aa" last starts at character 3. In
  // "ébé", "b" is character 2, though byte 3.
  EXPECT_EQ(TLeitor::UltimaPosicao("aa", "aaaa"), 3);
  EXPECT_EQ(TLeitor::UltimaPosicao("b", "ébé"), 2);
  EXPECT_EQ(TLeitor::UltimaPosicao("x", "abc"), 0);
  EXPECT_EQ(TLeitor::UltimaPosicao("", "abc"), 0);
}

TEST(Leitor, FileLinesEndInCrLf) {
  TempDir pasta("leitor");
  const std::string arquivo = pasta.File("nota.xml");
  {
    std::ofstream out(arquivo, std::ios::binary);
    // The file mixes LF, CRLF and a lone CR. AbrirArquivo turns every line ending into CRLF and
    // adds one after the last line, as the expected text shows.
    out << "<a>\n<b>1</b>\r\n\r<c/>";
  }
  TLeitor l;
  EXPECT_TRUE(l.AbrirArquivo(arquivo));
  EXPECT_EQ(l.Arquivo(), "<a>\r\n<b>1</b>\r\n\r\n<c/>\r\n");
  EXPECT_THROW(l.AbrirArquivo(pasta.File("nao-existe.xml")), EFOpenError);
  // A missing file and a directory both throw EFOpenError. An empty file opens and gives "".
  EXPECT_THROW(l.AbrirArquivo(pasta.Path().string()), EFOpenError);
  { std::ofstream out(pasta.File("vazio.xml"), std::ios::binary); }
  EXPECT_TRUE(l.AbrirArquivo(pasta.File("vazio.xml")));
  EXPECT_EQ(l.Arquivo(), "");
}

TEST(Leitor, HugeAndTruncatedTextsAreReadWithoutTrouble) {
  std::string muitos;
  for (int i = 0; i < 20000; ++i)
    muitos += "<det nItem=\"" + std::to_string(i + 1) + "\"><v>" + std::to_string(i) + "</v></det>";
  TLeitor l = ComArquivo("<r>" + muitos + "</r>");
  // The last of 20000 siblings must still be found, and INT_MAX finds nothing.
  EXPECT_EQ(l.RecortarGrupo(1, "det", "", 20000), "<det nItem=\"20000\"><v>19999</v></det>");
  EXPECT_EQ(l.RecortarGrupo(1, "det", "", INT_MAX), "");

  const std::string enorme(20 * 1024 * 1024, 'x');
  l.SetArquivo("<a><b>" + enorme + "</b>");
  // With no closing </a>, the cut is empty. Within the group, </b> does close b, so the whole 20
  // MiB content is read.
  EXPECT_EQ(l.RecortarGrupo(1, "a"), "");
  l.SetGrupo("<a><b>" + enorme + "</b>");
  EXPECT_EQ(l.LerCampo(fcTexto, "b").Texto().size(), enorme.size());
  EXPECT_EQ(l.LerAtributo("Id", "a"), "");

  // Every truncated text gives "" for cuts, fields and attributes, and none of these calls throws.
  for (const std::string_view cortado : {"<a", "<a Id=\"", "<a Id=", "<a><b>1</b", "</a>", "<", "<a v='1\" Id=\"2"}) {
    TLeitor t = ComArquivo(std::string(cortado));
    EXPECT_EQ(t.RecortarGrupo(1, "a"), "") << cortado;
    t.SetGrupo(std::string(cortado));
    EXPECT_EQ(t.LerCampo(fcTexto, "b").Texto(), "") << cortado;
    EXPECT_EQ(t.LerAtributo("Id", "a"), "") << cortado;
    EXPECT_EQ(t.LerAtributo("v"), "") << cortado;
  }
}

// Random markup-like bytes through every operation: only the conversion errors
// the header names may come out.
TEST(Leitor, RandomMarkupNeverBreaksTheReader) {
  // The fixed seed makes every run use the same random texts.
  std::mt19937 rng(20240613);
  const std::string alfabeto = "<>/=\"' abAB:&;#x\r\n\t\xC3\xA7\x80\xFF!-[]CDT0123456789";
  std::uniform_int_distribution<std::size_t> letra(0, alfabeto.size() - 1), tamanho(0, 200);
  const std::string tags[] = {"a", "b", "ab", "A", ""};
  for (int i = 0; i < 3000; ++i) {
    std::string texto;
    const std::size_t n = tamanho(rng);
    for (std::size_t j = 0; j < n; ++j) texto += alfabeto[letra(rng)];
    TLeitor l = ComArquivo(texto);
    for (const std::string& tag : tags) {
      // The level is 1 to 3 and the occurrence 0 to 2. Zero counts as the first occurrence.
      l.RecortarGrupo(1 + static_cast<int>(rng() % 3), tag, "", static_cast<int>(rng() % 3));
      l.SetGrupo(texto);
      for (int f = fcTexto; f <= fcTextoComZeros; ++f) {
        try {
          // Besides EConvertError, the only exception allowed is the invalid-content one,
          // recognised by its message text.
          l.LerCampo(static_cast<TFormatoCampo>(f), tag, tags[rng() % 5]);
        } catch (const EConvertError&) {
        } catch (const Exception& e) {
          EXPECT_NE(std::string(e.what()).find("com conteúdo inválido"), std::string::npos);
        }
      }
      // The results are ignored. These calls only have to return without throwing.
      l.LerAtributo(tag, tags[rng() % 5]);
      LocalizarAtributo(tag, texto, static_cast<int>(rng() % 300));
    }
  }
}

TEST(Leitor, ValueConversions) {
  EXPECT_EQ(TValorLido(TValorLido::Tipo(std::string(" 42 "))).Inteiro(), 42);
  EXPECT_THROW(TValorLido(TValorLido::Tipo(std::string("4x"))).Inteiro(), EConvertError);
  EXPECT_THROW(TValorLido(TValorLido::Tipo(std::string(""))).Inteiro(), EConvertError);
  // A double becomes an integer by rounding, so 2.5 gives 3. A value outside int32 throws. String
  // contents are trimmed first, and an empty or non-numeric string throws.
  EXPECT_EQ(TValorLido(TValorLido::Tipo(2.5)).Inteiro(), 3);
  EXPECT_THROW(TValorLido(TValorLido::Tipo(3e9)).Inteiro(), EConvertError);
  EXPECT_EQ(TValorLido(TValorLido::Tipo(std::int32_t{-4})).Texto(), "-4");
  EXPECT_EQ(TValorLido(TValorLido::Tipo(0.25)).Texto(), "0.25");
  // A true boolean reads as "True". A default-built value reads as "".
  EXPECT_EQ(TValorLido(TValorLido::Tipo(true)).Texto(), "True");
  EXPECT_EQ(TValorLido(TValorLido::Tipo(std::string("1,5"))).Decimal(), 1.5);
  EXPECT_THROW(TValorLido(TValorLido::Tipo(std::string("x"))).Decimal(), EConvertError);
  EXPECT_EQ(TValorLido(TValorLido::Tipo(std::int32_t{7})).DataHora(), 7.0);
  EXPECT_TRUE(TValorLido(TValorLido::Tipo(std::string("TRUE"))).Booleano());
  EXPECT_FALSE(TValorLido(TValorLido::Tipo(std::string("0"))).Booleano());
  EXPECT_THROW(TValorLido(TValorLido::Tipo(std::string("sim"))).Booleano(), EConvertError);
  EXPECT_EQ(TValorLido().Texto(), "");
}

// A big group is searched through an index after a few searches, and a list is
// walked on from the previous occurrence: both must read exactly what a plain
// search of a small text reads.
TEST(Leitor, BigGroupsAndWalkedListsReadAsSmallOnes) {
  // The tags asked for include a different case (XPROD), an element with an attribute, an empty
  // element, a prefixed name, a missing tag, and a closing tag.
  const std::string campos =
      "<prod><cProd>A1</cProd><XPROD>Caixa</XPROD><qCom>2.5</qCom><a x=\"1\">com atributo</a>"
      "<vazio></vazio><b:c>ns</b:c></prod>";
  std::string enchimento;
  // 400 rastro groups are added as padding, making the big group. The same texts are later the
  // list walked at level 1.
  for (int i = 0; i < 400; ++i) enchimento += "<rastro><nLote>L" + std::to_string(i) + "</nLote></rastro>";
  const std::vector<std::string> tags = {"cProd", "xProd", "qCom", "a", "vazio", "c", "ausente", "/prod"};
  const std::vector<std::string> guardas = {"", "qCom", "ausente"};
  // Each comparison is made with and without a trailing tag left unclosed.
  for (const std::string& cauda : {std::string(), std::string("<fim sem fecho")}) {
    TLeitor pequeno = ComGrupo(campos + cauda);
    TLeitor grande = ComGrupo(campos + enchimento + cauda);
    for (int volta = 0; volta < 6; ++volta)  // past the searches that make the index
      for (const std::string& tag : tags)
        for (const std::string& guarda : guardas)
          EXPECT_EQ(grande.LerCampo(fcTexto, tag, guarda).Texto(), pequeno.LerCampo(fcTexto, tag, guarda).Texto())
              << tag << " / " << guarda << " / " << cauda;
  }

  // Groups cut from a big level: present, absent, with attributes, closed by "</tag:".
  const std::string nota = "<NFe><ide><n>1</n></ide><det nItem=\"1\"><v>1</v></det>" + enchimento +
                           "<obs a=\"1\">x</obs><pag><v>9</v></pag:fim><total><v>2</v></total></NFe>";
  TLeitor l = ComArquivo(nota);
  for (int volta = 0; volta < 6; ++volta) {
    EXPECT_EQ(l.RecortarGrupo(1, "ide"), "<ide><n>1</n></ide>");
    EXPECT_EQ(l.RecortarGrupo(1, "total"), "<total><v>2</v></total>");
    EXPECT_EQ(l.RecortarGrupo(1, "obs"), "<obs a=\"1\">x</obs>");
    // pag is closed by "</pag:fim>", so the cut ends at "</pag:".
    EXPECT_EQ(l.RecortarGrupo(1, "pag"), "<pag><v>9</v></pag:");
    EXPECT_EQ(l.RecortarGrupo(1, "det"), "<det nItem=\"1\"><v>1</v></det>");
    EXPECT_EQ(l.RecortarGrupo(1, "cobr"), "");
  }

  // Walking a list, with other cuts at the same and a deeper level between the
  // occurrences and the level above changed half-way.
  int lidos = 0;
  // The walk asks for occurrences 1, 2, 3… in turn. At the 10th, it jumps to occurrence 200, and
  // then the 11th must still read L10. A deeper cut at level 2 also runs between occurrences.
  for (int i = 1; !l.RecortarGrupo(1, "rastro", "", i).empty(); ++i) {
    EXPECT_EQ(l.LerCampo(fcTexto, "nLote").Texto(), "L" + std::to_string(i - 1));
    EXPECT_EQ(l.RecortarGrupo(2, "nLote"), "<nLote>L" + std::to_string(i - 1) + "</nLote>");
    if (i == 10) {
      EXPECT_EQ(l.RecortarGrupo(1, "rastro", "", 200), "<rastro><nLote>L199</nLote></rastro>");
    }
    ++lidos;
  }
  EXPECT_EQ(lidos, 400);
  // A walk is left at occurrence 3. The new text has only two rastro, so occurrence 4 must be
  // empty and occurrence 2 must come from the new text.
  l.RecortarGrupo(1, "rastro", "", 3);
  l.SetArquivo("<r><rastro><nLote>X</nLote></rastro><rastro><nLote>Y</nLote></rastro></r>");
  EXPECT_EQ(l.RecortarGrupo(1, "rastro", "", 4), "");
  EXPECT_EQ(l.RecortarGrupo(1, "rastro", "", 2), "<rastro><nLote>Y</nLote></rastro>");
}

// A text of tens of megabytes is mapped in parts side by side: every answer,
// asked in any order, is the plain search's, whatever part a markup falls in.
TEST(Leitor, MapOfABigTextAnswersAsThePlainSearch) {
  // The fixed seed makes every run build the same text.
  std::mt19937 sorte(77);
  const std::vector<std::string> nomes = {"det", "nLote", "x:y", "a", "vazio"};
  std::string texto;
  // The text is built until it holds at least 17 MiB (17 << 20 bytes).
  while (texto.size() < 17u << 20) {
    const std::string& nome = nomes[sorte() % nomes.size()];
    // Four pieces are mixed: a whole element, a lone opening with an attribute, a lone closing
    // tag, and a prefixed opening followed by loose text.
    switch (sorte() % 4) {
      case 0:
        texto += "<" + nome + ">v" + std::to_string(sorte() % 100) + "</" + nome + ">";
        break;
      case 1:
        texto += "<" + nome + " nItem=\"" + std::to_string(sorte() % 9) + "\">";
        break;
      case 2:
        texto += "</" + nome + ">";
        break;
      default:
        texto += "<" + nome + ":p>texto solto ";
        break;
    }
  }
  // Completo is true only when every "<" in the text is matched. The version with a trailing "<sem
  // fecho" at the end shows the opposite.
  const TMapaEtiquetas mapa(texto);
  ASSERT_TRUE(mapa.Completo());
  // Every place of each markup, by a plain scan.
  std::map<std::string, std::vector<std::size_t>> lugares;
  for (const bool fechamento : {false, true})
    for (const std::string& nome : nomes)
      for (const char fecho : {'>', ':', ' '}) {
        // Each markup is "<" or "</", then a name, then one of '>', ':' or ' '. Its places come
        // from std::string::find, starting one past each hit.
        const std::string marca = (fechamento ? "</" : "<") + nome + fecho;
        std::vector<std::size_t>& l = lugares[marca];
        for (std::size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + 1)) l.push_back(p);
      }
  // Each markup walked through from start to end...
  for (const auto& [marca, l] : lugares) {
    const bool fechamento = marca[1] == '/';
    // The key holds whether the markup is a closing tag, the bare name, and the last character.
    // For "</det>": true, substr(2, 6 - 3) = "det", '>'.
    const TMapaEtiquetas::Chave chave{
        fechamento, std::string_view(marca).substr(fechamento ? 2 : 1, marca.size() - (fechamento ? 3 : 2)),
        marca.back()};
    std::vector<std::size_t> achados;
    // Primeira gives the first place at or after the start, or npos. Restarting one past each hit
    // must list exactly the places of the plain scan.
    for (std::size_t p = mapa.Primeira(chave, 0, texto.size()); p != std::string::npos;
         p = mapa.Primeira(chave, p + 1, texto.size()))
      achados.push_back(p);
    EXPECT_EQ(achados, l) << marca;
  }
  // ... and asked for at random places, in random order.
  for (int i = 0; i < 20000; ++i) {
    const TMapaEtiquetas::Chave chave{sorte() % 2 == 0, nomes[sorte() % nomes.size()], ">: "[sorte() % 3]};
    const std::size_t desde = sorte() % texto.size();
    // The end of the range lies up to 2^21 bytes past the start and never past the text's end.
    const std::size_t ate = std::min(texto.size(), desde + sorte() % (1u << (sorte() % 22)));
    const std::string marca = (chave.fechamento ? "</" : "<") + std::string(chave.nome) + chave.fecho;
    const std::vector<std::size_t>& l = lugares[marca];
    const auto p = std::lower_bound(l.begin(), l.end(), desde);
    // Only the first place at or after desde counts. If its whole markup does not end by ate, the
    // answer is npos, even when a later place would fit.
    const std::size_t esperado = p == l.end() || *p + marca.size() > ate ? std::string::npos : *p;
    ASSERT_EQ(mapa.Primeira(chave, desde, ate), esperado) << marca << " em [" << desde << ", " << ate << ")";
  }
  EXPECT_FALSE(TMapaEtiquetas(texto + "<sem fecho").Completo());
}
