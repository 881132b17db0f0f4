// Fields one at a time: every format, every alert, lengths in characters,
// escaping and the options that change what a field looks like.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "DateTime.h"
#include "RtlErrors.h"
#include "XmlTeste.h"
#include "pcnGerador.h"

namespace {

// Holds what one call produced: the XML text of the field alone, and every alert the generator
// recorded, in order.
struct Escrito {
  std::string xml;
  std::vector<std::string> alertas;
};

// One field "c" (id X01, description "Campo") inside an open group "ide".
Escrito Campo(TFormatoCampo formato, int minimo, int maximo, int ocorrencia, const TValorCampo& valor,
              const TGeradorOpcoes& opcoes = {}) {
  // The options are copied in before anything is written, so each case sees only its own settings.
  TGerador g;
  g.Opcoes() = opcoes;
  g.EscreverGrupo("ide");
  // The group stays open, so alerts name the path "<ide>". Its tag is then wiped from the output,
  // so the returned XML holds only the field.
  g.SetArquivoFormatoXML({});
  g.EscreverCampo(formato, "X01", "c", minimo, maximo, ocorrencia, valor, "Campo");
  return {g.ArquivoFormatoXML(), g.ListaDeAlertas()};
}

// Builds the alert line the generator writes with its default template, as in "TAG:<ide>
// ID:X01/c(Campo) - Nenhum valor informado.".
std::string Linha(const std::string& mensagem) { return "TAG:<ide> ID:X01/c(Campo) - " + mensagem + "."; }

// 10 May 2019 at 08:03:09, shared by every date and time case so each format's expected text can
// be read off one moment.
const TDateTime kMomento = EncodeDateTime(2019, 5, 10, 8, 3, 9, 0);

}  // namespace

TEST(GeradorCampo, EachFormatWritesItsText) {
  struct Caso {
    TFormatoCampo formato;
    int minimo, maximo, ocorrencia;
    TValorCampo valor;
    std::string xml;
  };
  // The Currency extremes show the whole raw range formats without overflow. The maximum reads
  // 922337203685477.5807 and rounds to ...58 with two decimals, while ten decimals show the four
  // stored ones followed by zeros.
  const std::int64_t maior = std::numeric_limits<std::int64_t>::max();
  const std::int64_t menor = std::numeric_limits<std::int64_t>::min();
  // An occurrence of 0 marks an optional field, which writes nothing when empty; 1 writes an empty
  // element instead. A minimum length pads with zeros after the sign, so -5 with minimum 3 gives
  // "-05". For decimals the minimum leaves out the separator, so 6 gives "-001.50". Decimals round
  // half away from zero: 0.125 gives 0.13 and -0.125 gives -0.13. Currency raws are
  // ten-thousandths, as 123456789 reads 12345.6789, so 25000 is 2.5 and becomes the integer 3.
  const Caso casos[] = {
      {fcTexto, 0, 10, 1, "  abc  ", "<c>abc</c>"},
      {fcTexto, 0, 10, 0, "", ""},
      {fcTexto, 0, 10, 1, "", "<c/>"},
      {fcTexto, 0, 10, 1, 42, "<c>42</c>"},
      {fcInteiro, 2, 9, 1, 7, "<c>07</c>"},
      {fcInteiro, 3, 9, 1, -5, "<c>-05</c>"},  // the sign before the zeros
      {fcInteiro, 1, 9, 0, 0, ""},
      {fcInteiro, 1, 9, 1, 0, "<c>0</c>"},
      {fcInteiro, 1, 9, 1, "  42 ", "<c>42</c>"},
      {fcInteiro, 1, 9, 1, Currency::FromRaw(25000), "<c>3</c>"},
      {fcInteiro, 1, 11, 1, std::numeric_limits<std::int32_t>::min(), "<c>-2147483648</c>"},
      {fcData, 0, 10, 1, kMomento, "<c>2019-05-10</c>"},
      {fcData, 0, 10, 0, 0.0, ""},
      {fcData, 0, 10, 1, 0.75, "<c/>"},  // 30 December 1899 at 18:00 has no date
      {fcDataHora, 0, 19, 1, kMomento, "<c>2019-05-10T08:03:09</c>"},
      {fcDataHora, 0, 19, 1, EncodeDate(1, 1, 1), "<c>0001-01-01T00:00:00</c>"},
      {fcDataHora, 0, 19, 0, 0.5, ""},
      {fcTextoNumerico, 0, 10, 1, " 0123 ", "<c>0123</c>"},
      {fcDecimal2, 1, 15, 1, 1234.5, "<c>1234.50</c>"},
      {fcDecimal2, 1, 15, 1, 0.125, "<c>0.13</c>"},
      {fcDecimal2, 1, 15, 1, -0.125, "<c>-0.13</c>"},
      {fcDecimal2, 1, 15, 1, 2.675, "<c>2.68</c>"},  // its decimal form, not its binary one
      {fcDecimal2, 1, 15, 1, -0.001, "<c>0.00</c>"},
      {fcDecimal2, 1, 15, 0, 0.0, ""},
      {fcDecimal2, 1, 15, 1, 0.0, "<c>0.00</c>"},
      {fcDecimal2, 6, 15, 1, -1.5, "<c>-001.50</c>"},
      {fcDecimal2, 1, 15, 1, "12,5", "<c>12.50</c>"},
      {fcDecimal2, 1, 15, 1, 3, "<c>3.00</c>"},
      {fcDecimal2, 1, 25, 1, 1e20, "<c>100000000000000000000.00</c>"},
      {fcDecimal3, 1, 15, 1, 1.0005, "<c>1.001</c>"},
      {fcDecimal4, 1, 15, 1, Currency::FromRaw(123456789), "<c>12345.6789</c>"},
      {fcDecimal2, 1, 15, 1, Currency::FromRaw(123456789), "<c>12345.68</c>"},
      {fcDecimal3, 1, 15, 1, Currency::FromRaw(-125), "<c>-0.013</c>"},
      {fcDecimal2, 1, 15, 1, Currency::FromRaw(50), "<c>0.01</c>"},
      {fcDecimal2, 1, 15, 1, Currency::FromRaw(-49), "<c>0.00</c>"},
      {fcDecimal2, 1, 15, 0, Currency(), ""},
      {fcDecimal2, 1, 20, 1, Currency::FromRaw(maior), "<c>922337203685477.58</c>"},
      {fcDecimal2, 1, 20, 1, Currency::FromRaw(menor), "<c>-922337203685477.58</c>"},
      {fcDecimal10, 1, 30, 1, Currency::FromRaw(menor), "<c>-922337203685477.5808000000</c>"},
      {fcDecimal10, 1, 15, 1, 0.1, "<c>0.1000000000</c>"},
      {fcDecimal6, 1, 15, 1, 1.5, "<c>1.500000</c>"},
      {fcDecimal6, 1, 15, 1, Currency::FromRaw(15), "<c>0.001500</c>"},
      {fcHora, 0, 8, 1, EncodeTime(13, 5, 7, 0), "<c>13:05:07</c>"},
      {fcHora, 0, 8, 0, EncodeDate(2019, 5, 10), ""},  // midnight counts as no time
      {fcHora, 0, 8, 1, EncodeDate(2019, 5, 10), "<c/>"},
      {fcDataSemSeparador, 0, 8, 1, kMomento, "<c>20190510</c>"},
      {fcHoraSemSeparador, 0, 6, 1, kMomento, "<c>080309</c>"},
      {fcDataBarras, 0, 10, 1, kMomento, "<c>10/05/2019</c>"},
      {fcDataHoraSemSeparador, 0, 14, 1, kMomento, "<c>20190510080309</c>"},
      {fcBooleano, 0, 5, 1, true, "<c>true</c>"},
      {fcBooleano, 0, 5, 0, false, "<c>false</c>"},  // never empty
      {fcBooleano, 0, 5, 0, " TRUE ", "<c>true</c>"},
      {fcBooleano, 0, 5, 0, 0, "<c>false</c>"},
      {fcTextoIntegral, 0, 20, 1, "  a  b  ", "<c>a b</c>"},  // treating trims
      {fcTextoIntegral, 0, 20, 0, "", ""},
      {fcTextoComZeros, 5, 9, 1, " 42 ", "<c>00042</c>"},
      {fcTextoComZeros, 5, 9, 0, "  ", ""},
      {fcTextoComZeros, 2, 9, 1, "12345", "<c>12345</c>"},  // never cut
  };
  // Every case must give exactly its XML and no alert at all; the value's text is printed on
  // failure to tell the cases apart.
  for (const Caso& c : casos) {
    const Escrito e = Campo(c.formato, c.minimo, c.maximo, c.ocorrencia, c.valor);
    EXPECT_EQ(e.xml, c.xml) << "format " << c.formato << " value " << c.valor.ComoTexto();
    EXPECT_TRUE(e.alertas.empty()) << "format " << c.formato << ": " << (e.alertas.empty() ? "" : e.alertas[0]);
  }
}

TEST(GeradorCampo, AlertsCarryTheExactText) {
  struct Caso {
    TFormatoCampo formato;
    int minimo, maximo, ocorrencia;
    TValorCampo valor;
    std::vector<std::string> mensagens;
    std::string xml;
  };
  // 61 characters, one over the maximum of 60 used below.
  const std::string longo(61, 'x');
  // Alerts are listed in the order they are recorded. When the minimum is above the maximum, as 5
  // and 3, a 4-character value reports only the maximum. Decimal lengths get one more character
  // for the separator: with maximum 4, 123.456 writes the six characters "123.46", over the five
  // allowed. Numeric text refuses an empty value even when optional, so it is reported yet not
  // written.
  const Caso casos[] = {
      {fcTexto, 1, 9, 1, "", {"Nenhum valor informado"}, "<c/>"},
      {fcTexto, 1, 9, 0, "", {}, ""},
      {fcTexto, 3, 9, 1, "ab", {"Tamanho menor que o mínimo permitido [ab]"}, "<c>ab</c>"},
      {fcTexto, 0, 60, 1, longo, {"Tamanho maior que o máximo permitido [" + longo + "]"}, "<c>" + longo + "</c>"},
      {fcTexto, 5, 3, 1, "abcd", {"Tamanho maior que o máximo permitido [abcd]"}, "<c>abcd</c>"},
      {fcInteiro, 1, 2, 1, 123, {"Tamanho maior que o máximo permitido [123]"}, "<c>123</c>"},
      // The value as passed in, not as rounded.
      {fcDecimal2, 1, 4, 1, 123.456, {"Tamanho maior que o máximo permitido [123.456]"}, "<c>123.46</c>"},
      {fcData, 1, 10, 1, 0.0, {"Nenhum valor informado"}, "<c/>"},
      {fcTextoComZeros, 3, 9, 1, " ", {"Nenhum valor informado"}, "<c/>"},
      {fcTextoNumerico, 1, 9, 1, "", {"Conteúdo inválido", "Nenhum valor informado"}, "<c/>"},
      {fcTextoNumerico, 0, 9, 0, "", {"Conteúdo inválido"}, ""},
      {fcTextoNumerico, 1, 9, 1, "12a", {"Conteúdo inválido"}, "<c>12a</c>"},
      {fcTextoNumerico, 1, 9, 1, "-12", {"Conteúdo inválido"}, "<c>-12</c>"},
      // Numbers that cannot be read are reported, and written as zero with the format's decimals.
      {fcDecimal2, 1, 15, 1, "abc", {"Conteúdo inválido [abc]"}, "<c>0.00</c>"},
      {fcDecimal4, 1, 15, 1, "abc", {"Conteúdo inválido [abc]"}, "<c>0.0000</c>"},
      {fcDecimal2, 1, 15, 0, "1.234,56", {"Conteúdo inválido [1.234,56]"}, ""},
      {fcDecimal2, 1, 15, 1, "", {"Conteúdo inválido"}, "<c>0.00</c>"},
      {fcDecimal2, 1, 15, 1, std::nan(""), {"Conteúdo inválido [NAN]"}, "<c>0.00</c>"},
      {fcDecimal6, 1, 15, 1, true, {"Conteúdo inválido [True]"}, "<c>0.000000</c>"},
      {fcInteiro, 1, 15, 1, "12x", {"Conteúdo inválido [12x]"}, "<c>0</c>"},
      {fcInteiro, 1, 15, 1, std::int64_t{3000000000}, {"Conteúdo inválido [3000000000]"}, "<c>0</c>"},
  };
  for (const Caso& c : casos) {
    const Escrito e = Campo(c.formato, c.minimo, c.maximo, c.ocorrencia, c.valor);
    std::vector<std::string> esperadas;
    // Each expected line is built with Linha, so the cases list only the message.
    for (const std::string& m : c.mensagens) esperadas.push_back(Linha(m));
    EXPECT_EQ(e.alertas, esperadas) << "format " << c.formato << " value " << c.valor.ComoTexto();
    EXPECT_EQ(e.xml, c.xml) << "format " << c.formato << " value " << c.valor.ComoTexto();
  }
}

// Unreadable dates, times and booleans throw EConvertError instead of adding an alert, unlike the
// unreadable numbers above, which are reported and written as zero; NaN and 1e9 are refused as
// well.
TEST(GeradorCampo, DatesTimesAndBooleansThatCannotBeReadRaise) {
  TGerador g;
  EXPECT_THROW(g.EscreverCampo(fcData, "X", "c", 0, 10, 1, "2019-05-10"), EConvertError);
  EXPECT_THROW(g.EscreverCampo(fcData, "X", "c", 0, 10, 1, std::nan("")), EConvertError);
  EXPECT_THROW(g.EscreverCampo(fcHora, "X", "c", 0, 10, 1, 1e9), EConvertError);
  EXPECT_THROW(g.EscreverCampo(fcDataHora, "X", "c", 0, 19, 1, true), EConvertError);
  EXPECT_THROW(g.EscreverCampo(fcBooleano, "X", "c", 0, 5, 1, "talvez"), EConvertError);
  EXPECT_THROW(g.EscreverCampo(fcBooleano, "X", "c", 0, 5, 1, std::nan("")), EConvertError);
}

TEST(GeradorCampo, RegisteredAlertFollowsTheTemplate) {
  TGerador g;
  g.EscreverGrupo("ide");
  // Recorded while "ide" is open, so this alert's path shows the group.
  g.RegistrarAlerta("B02", "cUF", "Código da UF do emitente do Documento Fiscal", "Conteúdo inválido");
  g.RegistrarAlerta("B02", "cUF", "x", " ");  // a blank message adds nothing
  g.EscreverGrupo("/ide");
  // The template is set after the group closed: every placeholder is replaced, %ID% in both
  // places, and %TAGNIVEL% is empty because no group is open.
  g.Opcoes().FormatoAlerta = "%ID%|%TAG%|%DESCRICAO%|%MSG%|%TAGNIVEL%|%ID%";
  // The description's outer blanks are trimmed before it goes into the template.
  g.RegistrarAlerta("B03", "cNF", "  Código  ", "Falta");
  const std::vector<std::string> esperadas = {
      "TAG:<ide> ID:B02/cUF(Código da UF do emitente do Documento Fiscal) - Conteúdo inválido.",
      "B03|cNF|Código|Falta||B03"};
  EXPECT_EQ(g.ListaDeAlertas(), esperadas);
}

TEST(GeradorCampo, LengthsCountCharactersNotBytes) {
  struct Caso {
    std::string valor;
    int minimo, maximo;
    std::string mensagem;
  };
  // Lengths count UTF-8 characters. "ação" takes six bytes yet passes a maximum of 4 and fails a
  // maximum of 3. "€uro", whose first character takes three bytes, is four characters long.
  const Caso casos[] = {
      {"ação", 4, 4, ""},
      {"ação", 0, 3, "Tamanho maior que o máximo permitido [ação]"},
      {"çã", 3, 9, "Tamanho menor que o mínimo permitido [çã]"},
      {"ÇÃO", 3, 3, ""},
      {"€uro", 4, 4, ""},
  };
  for (const Caso& c : casos) {
    const Escrito e = Campo(fcTexto, c.minimo, c.maximo, 1, c.valor);
    const std::vector<std::string> esperadas =
        c.mensagem.empty() ? std::vector<std::string>{} : std::vector<std::string>{Linha(c.mensagem)};
    EXPECT_EQ(e.alertas, esperadas) << c.valor;
  }
  // Zero-filling counts characters too.
  EXPECT_EQ(Campo(fcTextoComZeros, 4, 9, 1, "çã").xml, "<c>00ca</c>");
}

TEST(GeradorCampo, TreatedTextIsEscapedExactlyOnce) {
  struct Caso {
    std::string valor;
    std::string xml;
  };
  // Each of the five XML special characters is escaped, and text already holding an entity is
  // escaped again, so "&amp;" becomes "&amp;amp;". The last case has its accents stripped and the
  // blank runs around "&" collapsed before escaping.
  const Caso casos[] = {
      {R"(A & B <c> "d" 'e')", "<c>A &amp; B &lt;c&gt; &quot;d&quot; &#39;e&#39;</c>"},
      {"&amp;", "<c>&amp;amp;</c>"},
      {"&#39;", "<c>&amp;#39;</c>"},
      {"Ação  &  Cia", "<c>Acao &amp; Cia</c>"},
  };
  for (const Caso& c : casos) {
    const Escrito e = Campo(fcTexto, 0, 60, 1, c.valor);
    EXPECT_EQ(e.xml, c.xml);
    // libxml2 reads back what was given (accents and blank runs aside).
    TGeradorOpcoes literal;
    literal.RetirarAcentos = false;
    literal.RetirarEspacos = false;
    const Escrito l = Campo(fcTexto, 0, 60, 1, c.valor, literal);
    EXPECT_EQ(TextoXPath("<r>" + l.xml + "</r>", "/r/c"), c.valor);
  }
}

TEST(GeradorCampo, TreatingCleansBlanksAccentsAndLineBreaks) {
  TGeradorOpcoes opcoes;
  // "º" has no letter under it and turns into a blank.
  const std::string valor = "  Rua  das Flores, nº 1\r\nBloco B\rFundos  ";
  // By default the ends are trimmed, inner blank runs are collapsed and line breaks are dropped.
  // CRLF and a lone CR each count as one break, and QuebraLinha, once set, replaces each with its
  // text. Turning accents and blanks off keeps "nº" and the double blank, yet the ends are still
  // trimmed.
  EXPECT_EQ(Campo(fcTexto, 0, 99, 1, valor, opcoes).xml, "<c>Rua das Flores, n 1Bloco BFundos</c>");
  opcoes.QuebraLinha = ";";
  EXPECT_EQ(Campo(fcTexto, 0, 99, 1, valor, opcoes).xml, "<c>Rua das Flores, n 1;Bloco B;Fundos</c>");
  opcoes.RetirarAcentos = false;
  opcoes.RetirarEspacos = false;
  EXPECT_EQ(Campo(fcTexto, 0, 99, 1, valor, opcoes).xml, "<c>Rua  das Flores, nº 1;Bloco B;Fundos</c>");

  // Untreated fields go out as converted (CDATA, Base64).
  TGerador g;
  // The last argument turns treating off: the CDATA section goes out unescaped and libxml2 reads
  // its content, and fcTextoIntegral keeps its blanks.
  g.EscreverCampo(fcTexto, "X", "c", 0, 99, 1, "<![CDATA[a<b & c]]>", "", false);
  g.EscreverCampo(fcTextoIntegral, "X", "d", 0, 99, 1, " a  b ", "", false);
  EXPECT_EQ(g.ArquivoFormatoXML(), "<c><![CDATA[a<b & c]]></c><d> a  b </d>");
  EXPECT_EQ(TextoXPath("<r>" + g.ArquivoFormatoXML() + "</r>", "/r/c"), "a<b & c");
}

TEST(GeradorCampo, DecimalsFollowTheirOptionsNotTheLocale) {
  // The separator comes from DecimalChar, not from the locale, and Currency values use it too.
  TGeradorOpcoes virgula;
  virgula.DecimalChar = ',';
  EXPECT_EQ(Campo(fcDecimal2, 1, 15, 1, 1234.5, virgula).xml, "<c>1234,50</c>");
  EXPECT_EQ(Campo(fcDecimal4, 1, 15, 1, Currency::FromRaw(-123456789), virgula).xml, "<c>-12345,6789</c>");

  TGeradorOpcoes suprimir;
  // With SuprimirDecimais, integral values lose their decimals and the rest keep two. The room for
  // the separator is dropped as well, so "10.50" needs a maximum of 5. A maximum of 4 alerts,
  // quoting the value as given, 10.5.
  suprimir.SuprimirDecimais = true;
  struct Caso {
    TValorCampo valor;
    int maximo;
    std::string xml;
    std::string mensagem;
  };
  const Caso casos[] = {
      {10.0, 2, "<c>10</c>", ""},
      {10.5, 5, "<c>10.50</c>", ""},
      {Currency(10), 2, "<c>10</c>", ""},
      {Currency::FromRaw(105000), 5, "<c>10.50</c>", ""},
      // Without the room for the separator that the lengths get otherwise.
      {10.5, 4, "<c>10.50</c>", "Tamanho maior que o máximo permitido [10.5]"},
  };
  for (const Caso& c : casos) {
    const Escrito e = Campo(fcDecimal2, 1, c.maximo, 1, c.valor, suprimir);
    EXPECT_EQ(e.xml, c.xml) << c.valor.ComoTexto();
    const std::vector<std::string> esperadas =
        c.mensagem.empty() ? std::vector<std::string>{} : std::vector<std::string>{Linha(c.mensagem)};
    EXPECT_EQ(e.alertas, esperadas) << c.valor.ComoTexto();
  }
}

TEST(GeradorCampo, EmptyElementFormsAndAttributes) {
  TGeradorOpcoes longa;
  longa.TagVaziaNoFormatoResumido = false;
  // Without the short form, an empty element is written as an opening and a closing tag.
  EXPECT_EQ(Campo(fcTexto, 1, 9, 1, "", longa).xml, "<c></c>");

  TGerador g;
  // Blanks around the id, the tag and the attribute text are trimmed, and the attributes follow
  // the tag after one blank, in empty and filled elements alike.
  g.EscreverCampo(fcTexto, " X ", " c ", 0, 9, 1, "", "", true, R"( a="1" )");
  g.EscreverCampo(fcTexto, "X", "c", 0, 9, 1, "v", "", true, R"(a="1")");
  EXPECT_EQ(g.ArquivoFormatoXML(), R"(<c a="1"/><c a="1">v</c>)");
}

TEST(GeradorCampo, OnlyValidatingWritesGroupsAndAlertsButNoField) {
  TGerador g;
  // Groups are still written and alerts still recorded, but fields add no text; the second field
  // is valid and adds no alert.
  g.Opcoes().SomenteValidar = true;
  g.EscreverGrupo("ide");
  g.EscreverCampo(fcTexto, "X01", "c", 1, 9, 1, "", "Campo");
  g.EscreverCampo(fcTexto, "X01", "c", 1, 9, 1, "abc", "Campo");
  g.EscreverGrupo("/ide");
  EXPECT_EQ(g.ArquivoFormatoXML(), "<ide></ide>");
  EXPECT_EQ(g.ListaDeAlertas(), std::vector<std::string>{Linha("Nenhum valor informado")});
}

TEST(GeradorCampo, DocumentNumbersAsCnpjOrCpf) {
  struct Caso {
    std::string documento;
    bool obrigatorio, zeros;
    std::string xml;
    std::vector<std::string> alertas;
  };
  // No group is open, so the path in these alerts is empty.
  const std::string cnpjInvalido = "TAG: ID:E02/CNPJ(CNPJ) - Conteúdo inválido.";
  const std::string cpfInvalido = "TAG: ID:E03/CPF(CPF) - Conteúdo inválido.";
  // This alert names both ids; below it follows the CNPJ alert for a 13-digit number that is not
  // zero-filled.
  const std::string nenhum = "TAG: ID:E02-E03/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.";
  // With punctuation removed, 11 digits go out as a CPF and 14 as a CNPJ; with zero-filling on, 10
  // digits become a CPF and 13 a CNPJ. Check digits are verified, so 12345678900 is written but
  // reported. An empty optional number writes nothing, while an empty required one without
  // zero-filling writes an empty CNPJ and no alert.
  const Caso casos[] = {
      {"123.456.789-09", true, true, "<CPF>12345678909</CPF>", {}},
      {"1234567890", true, true, "<CPF>01234567890</CPF>", {}},
      {"12345678900", true, true, "<CPF>12345678900</CPF>", {cpfInvalido}},
      {"11.222.333/0001-81", true, true, "<CNPJ>11222333000181</CNPJ>", {}},
      {"1122233300018", true, false, "<CNPJ>1122233300018</CNPJ>", {cnpjInvalido, nenhum}},
      {"1122233300018", true, true, "<CNPJ>01122233300018</CNPJ>", {cnpjInvalido}},
      {"112223330001811", true, true, "<CNPJ>11222333000181</CNPJ>", {}},  // cut to the leftmost 14
      {"", false, true, "", {}},
      {"", true, false, "<CNPJ/>", {}},
  };
  for (const Caso& c : casos) {
    TGerador g;
    g.EscreverCampoCNPJCPF("E02", "E03", c.documento, c.obrigatorio, c.zeros);
    EXPECT_EQ(g.ArquivoFormatoXML(), c.xml) << c.documento;
    EXPECT_EQ(g.ListaDeAlertas(), c.alertas) << c.documento;
  }
}

TEST(GeradorCampo, CnpjOfAPartyThatMayBeAbroad) {
  struct Caso {
    std::string cnpj;
    std::int32_t pais;
    std::string xml;
    std::vector<std::string> mensagens;
  };
  // The country code decides. With 1058 the CNPJ is written and checked, and an empty one gives
  // both an invalid and a missing alert. With 2496 an empty element goes out with no alert, even
  // for a valid number.
  const Caso casos[] = {
      {"11.222.333/0001-81", 1058, "<CNPJ>11222333000181</CNPJ>", {}},
      {"11222333000180", 1058, "<CNPJ>11222333000180</CNPJ>", {"Conteúdo inválido"}},
      {"", 1058, "<CNPJ/>", {"Conteúdo inválido", "Nenhum valor informado"}},
      {"11222333000181", 2496, "<CNPJ/>", {}},
  };
  for (const Caso& c : casos) {
    // A new generator per case, so neither text nor alerts carry over.
    TGerador g;
    g.EscreverCampoCNPJ("E02", c.cnpj, c.pais, true);
    std::vector<std::string> esperadas;
    for (const std::string& m : c.mensagens) esperadas.push_back("TAG: ID:E02/CNPJ(CNPJ(MF)) - " + m + ".");
    EXPECT_EQ(g.ArquivoFormatoXML(), c.xml) << c.cnpj;
    EXPECT_EQ(g.ListaDeAlertas(), esperadas) << c.cnpj;
  }
}
