// What the generator writes, the reader reads back: every field format, with
// the options that change how a value is written.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Currency.h"
#include "DateTime.h"
#include "pcnGerador.h"
#include "pcnLeitor.h"

namespace {

// One round-trip case: the format and minimum size handed to EscreverCampo, the value written, the
// value LerCampo must give back, the generator options, and the flag passed as EscreverCampo's
// ninth argument. A case that changes options or the flag spells out the earlier fields in order.
struct Caso {
  TFormatoCampo formato;
  int minimo;
  TValorCampo escrito;
  TValorLido lido;
  TGeradorOpcoes opcoes = {};
  bool tratarTexto = true;
};

// Texto, Inteiro and Real put the expected value in the string, int32 or double alternative of
// TValorLido::Tipo, so each case also names which kind of value the reader must return for its
// format.
TValorLido Texto(std::string s) { return TValorLido(TValorLido::Tipo(std::move(s))); }
TValorLido Inteiro(std::int32_t i) { return TValorLido(TValorLido::Tipo(i)); }
TValorLido Real(double d) { return TValorLido(TValorLido::Tipo(d)); }

// Each helper below starts from default options and changes one field, so a case tests that option
// alone.
TGeradorOpcoes ComVirgula() {
  TGeradorOpcoes o;
  o.DecimalChar = ',';
  return o;
}

TGeradorOpcoes Identado() {
  TGeradorOpcoes o;
  o.IdentarXML = true;
  return o;
}

TGeradorOpcoes ComAcentos() {
  TGeradorOpcoes o;
  o.RetirarAcentos = false;
  return o;
}

TGeradorOpcoes SemDecimais() {
  TGeradorOpcoes o;
  o.SuprimirDecimais = true;
  return o;
}

// The field written inside <g>, cut and read as the document readers do.
TValorLido IdaEVolta(const Caso& c, const std::string& atributo = "") {
  // A new generator for every call keeps the options and the output of one case out of the next.
  TGerador g;
  g.Opcoes() = c.opcoes;
  // The field sits inside "g", inside "NFe". The reader then cuts "g" at level 1 and reads the
  // field from that cut, as a document reader does.
  g.EscreverGrupo("NFe");
  g.EscreverGrupo("g");
  // The size range is c.minimo to 60. On the test's second call, atributo puts a="1" on the
  // field's opening tag.
  g.EscreverCampo(c.formato, "X01", "campo", c.minimo, 60, 1, c.escrito, "Campo", c.tratarTexto, atributo);
  g.EscreverGrupo("/g");
  g.EscreverGrupo("/NFe");
  TLeitor l;
  l.SetArquivo(g.ArquivoFormatoXML());
  // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. On
  // failure it prints the whole generated XML.
  EXPECT_NE(l.RecortarGrupo(1, "g"), "") << g.ArquivoFormatoXML();
  return l.LerCampo(c.formato, "campo");
}

// A function-local static is built on the first call, and both tests share it.
const std::vector<Caso>& Casos() {
  // Some cases check more than the format. "&amp;lt;" comes back unchanged, so escaping on write
  // and decoding on read each happen once. The value 42 written as text reads back as "42".
  // fcTextoComZeros with minimum 6 pads "123" to "000123". fcTextoIntegral with the flag false
  // keeps the inner and outer spaces. Currency::FromRaw(-123456) reads back as -12.3456 at four
  // decimals.
  static const std::vector<Caso> casos = {
      {fcTexto, 0, "A & B <c> \"d\" 'e'", Texto("A & B <c> \"d\" 'e'")},
      {fcTexto, 0, "Ação São Tomé", Texto("Ação São Tomé"), ComAcentos()},
      {fcTexto, 0, "&amp;lt;", Texto("&amp;lt;")},
      {fcTexto, 0, "", Texto("")},
      {fcTexto, 0, 42, Texto("42")},
      {fcTexto, 0, "linha 1 e 2", Texto("linha 1 e 2"), Identado()},
      {fcInteiro, 1, 0, Inteiro(0)},
      {fcInteiro, 4, -12, Inteiro(-12)},
      {fcInteiro, 8, 7, Inteiro(7)},
      {fcInteiro, 1, INT_MAX, Inteiro(INT_MAX)},
      {fcInteiro, 1, INT_MIN, Inteiro(INT_MIN)},
      {fcInteiro, 1, 35, Inteiro(35), Identado()},
      {fcData, 0, EncodeDate(2019, 5, 10), Real(EncodeDate(2019, 5, 10))},
      {fcData, 0, EncodeDate(1850, 2, 28), Real(EncodeDate(1850, 2, 28))},
      {fcData, 0, 0.0, Real(0)},
      {fcDataHora, 0, EncodeDateTime(2019, 5, 10, 8, 3, 9, 0), Real(EncodeDateTime(2019, 5, 10, 8, 3, 9, 0))},
      {fcDataHora, 0, EncodeDateTime(1850, 2, 28, 23, 59, 59, 0), Real(EncodeDateTime(1850, 2, 28, 23, 59, 59, 0))},
      {fcTextoNumerico, 0, "00012345", Texto("00012345")},
      {fcDecimal2, 0, 10.5, Real(10.5)},
      {fcDecimal2, 0, -3.25, Real(-3.25)},
      {fcDecimal2, 0, 10.5, Real(10.5), ComVirgula()},
      {fcDecimal2, 0, Currency::FromText("9999999999999.99"), Real(9999999999999.99)},
      {fcDecimal2, 6, -1.5, Real(-1.5)},
      {fcDecimal3, 0, 1234.567, Real(1234.567)},
      {fcDecimal3, 0, 10.0, Real(10.0), SemDecimais()},
      {fcDecimal4, 0, Currency::FromRaw(-123456), Real(-12.3456)},
      {fcDecimal6, 0, 0.000001, Real(0.000001)},
      {fcDecimal10, 0, 1.0123456789, Real(1.0123456789)},
      {fcHora, 0, EncodeTime(23, 59, 58, 0), Real(EncodeTime(23, 59, 58, 0))},
      {fcDataSemSeparador, 0, EncodeDate(2024, 2, 29), Real(EncodeDate(2024, 2, 29))},
      {fcHoraSemSeparador, 0, EncodeTime(7, 5, 3, 0), Real(EncodeTime(7, 5, 3, 0))},
      {fcDataBarras, 0, EncodeDate(2000, 12, 31), Real(EncodeDate(2000, 12, 31))},
      {fcDataHoraSemSeparador, 0, EncodeDateTime(2019, 5, 10, 8, 3, 9, 0),
       Real(EncodeDateTime(2019, 5, 10, 8, 3, 9, 0))},
      {fcBooleano, 0, true, TValorLido(TValorLido::Tipo(true))},
      {fcBooleano, 0, false, TValorLido(TValorLido::Tipo(false))},
      {fcTextoIntegral, 0, "  a  b  ", Texto("  a  b  "), {}, false},
      {fcTextoIntegral, 0, "x & y", Texto("x & y")},
      {fcTextoComZeros, 6, "123", Texto("000123")},
  };
  return casos;
}

}  // namespace

// Each case runs twice. The second run puts an attribute on the field, and the content read must
// not change.
TEST(LeitorGerador, EveryFormatReadsBackWhatWasWritten) {
  for (const Caso& c : Casos()) {
    EXPECT_EQ(IdaEVolta(c), c.lido) << "format " << c.formato << " value " << c.escrito.ComoTexto();
    EXPECT_EQ(IdaEVolta(c, "a=\"1\""), c.lido) << "with an attribute, format " << c.formato;
  }
}

// The bound assumes formats are numbered from 0 up to fcTextoComZeros with no gaps. A format added
// after it needs this bound moved. visto.at throws for any case whose format lies beyond it.
TEST(LeitorGerador, EveryFormatIsCovered) {
  std::vector<bool> visto(fcTextoComZeros + 1);
  for (const Caso& c : Casos()) visto.at(static_cast<std::size_t>(c.formato)) = true;
  for (std::size_t f = 0; f < visto.size(); ++f) EXPECT_TRUE(visto[f]) << "format " << f;
}

TEST(LeitorGerador, ADocumentReadsBackGroupByGroup) {
  TGerador g;
  g.Opcoes().IdentarXML = true;
  // Attributes travel inside the group text given to EscreverGrupo. The reader later gets them
  // back with LerAtributo.
  g.EscreverGrupo("infNFe versao=\"4.00\" Id=\"NFe35\"");
  for (int item = 1; item <= 3; ++item) {
    g.EscreverGrupo("det nItem=\"" + std::to_string(item) + "\"");
    g.EscreverGrupo("prod");
    g.EscreverCampo(fcTexto, "I04", "xProd", 1, 120, 1, "Produto " + std::to_string(item));
    g.EscreverCampo(fcDecimal4, "I10", "qCom", 1, 15, 1, Currency::FromRaw(item * 15000));
    g.EscreverGrupo("/prod");
    g.EscreverGrupo("/det");
  }
  // The CNPJ is written after the three det items, directly inside infNFe. This lets LerCNPJCPF
  // find it in the level-1 cut.
  g.EscreverCampo(fcTextoNumerico, "C02", "CNPJ", 14, 14, 1, "11222333000181");
  g.EscreverGrupo("/infNFe");

  TLeitor l;
  l.SetArquivo(g.ArquivoFormatoXML());
  // Level 1 holds the whole infNFe. The attribute and CNPJ reads below all read from this cut.
  ASSERT_NE(l.RecortarGrupo(1, "infNFe"), "");
  EXPECT_EQ(l.LerAtributo("Id", "infNFe"), "NFe35");
  EXPECT_EQ(l.LerAtributo("versao", "infNFe"), "4.00");
  EXPECT_EQ(l.LerCNPJCPF(), "11222333000181");
  int item = 0;
  // This walks det occurrences 1, 2, 3… at level 2 until a cut comes back empty. item counts the
  // ones found.
  while (!l.RecortarGrupo(2, "det", "", item + 1).empty()) {
    ++item;
    EXPECT_EQ(l.LerAtributo("nItem", "det"), std::to_string(item));
    // prod is cut at level 3, from the det just cut at level 2.
    ASSERT_NE(l.RecortarGrupo(3, "prod"), "");
    EXPECT_EQ(l.LerCampo(fcTexto, "xProd").Texto(), "Produto " + std::to_string(item));
    // The quantity was written as raw item * 15000 with four implied decimals. For item 3, 45000
    // reads as 4.5, which equals 1.5 * 3.
    EXPECT_EQ(l.LerCampo(fcDecimal4, "qCom").Decimal(), 1.5 * item);
  }
  EXPECT_EQ(item, 3);
}
