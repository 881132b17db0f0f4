// Groups, the path of open groups, indentation, whole documents and the TXT records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DateTime.h"
#include "XmlTeste.h"
#include "pcnGerador.h"

TEST(GeradorDocumento, IndentationPutsEachGroupAndFieldOnItsOwnLine) {
  TGerador g;
  g.Opcoes().IdentarXML = true;
  // Each line ends with CRLF, and each level adds three blanks by default. A group raises the
  // level after its opening line, and a closing tag lowers it before its own line.
  g.EscreverGrupo("a");
  g.EscreverCampo(fcTexto, "", "b", 0, 5, 1, "x");
  g.EscreverGrupo("c");
  g.EscreverCampo(fcTexto, "", "d", 0, 5, 1, "");
  // Nothing ever lowers the level this raises, so "</a>" ends up three blanks in and
  // NivelIdentacao is left at 1.
  g.EscreverGrupo("e/");
  g.EscreverGrupo("f", "", false);  // no step of its own
  g.EscreverCampo(fcTexto, "", "g", 0, 5, 1, "y");
  g.EscreverGrupo("/f", "", false);
  g.EscreverGrupo("/c");
  g.EscreverGrupo("/a");
  EXPECT_EQ(g.ArquivoFormatoXML(),
            "<a>\r\n"
            "   <b>x</b>\r\n"
            "   <c>\r\n"
            "      <d/>\r\n"
            "      <e/>\r\n"
            "         <f>\r\n"  // an element closing itself still opens a level
            "         <g>y</g>\r\n"
            "         </f>\r\n"
            "      </c>\r\n"
            "   </a>\r\n");
  EXPECT_EQ(g.Opcoes().NivelIdentacao, 1);

  TGerador h;
  h.Opcoes().IdentarXML = true;
  h.Opcoes().TamanhoIdentacao = 1;
  // A tag named between bars in this list is written without raising the level, yet its closing
  // tag still lowers it. So "</j>" and "</i>" both start at the margin and the level ends at -1.
  h.SetTagsSemIdentacao("|k|");
  h.EscreverGrupo("i");
  h.EscreverGrupo("j");
  h.EscreverGrupo("k");  // one step to the left
  h.EscreverGrupo("/k");
  h.EscreverGrupo("/j");
  h.EscreverGrupo("/i");
  EXPECT_EQ(h.ArquivoFormatoXML(), "<i>\r\n <j>\r\n <k>\r\n </k>\r\n</j>\r\n</i>\r\n");
  EXPECT_EQ(h.Opcoes().NivelIdentacao, -1);
}

TEST(GeradorDocumento, PathHoldsTheOpenGroups) {
  TGerador g;
  // A group whose opening text matches an entry in this bar-delimited list is kept out of the
  // path.
  g.SetTagsForaDoCaminho("|NFe xmlns|");
  g.EscreverGrupo(R"(NFe xmlns="http://www.portalfiscal.inf.br/nfe")");
  EXPECT_EQ(g.CaminhoTags(), "");
  g.EscreverGrupo(R"(infNFe versao="4.00" Id="NFe1")");
  g.EscreverGrupo("ide");
  // The path holds each open group's full opening text, attributes included, joined with no
  // separator.
  EXPECT_EQ(g.CaminhoTags(), R"(<infNFe versao="4.00" Id="NFe1"><ide>)");
  g.EscreverCampo(fcTexto, "B02", "cUF", 1, 2, 1, "", "UF");
  g.EscreverGrupo("/ide");
  g.EscreverGrupo(R"(det nItem="1")");
  g.EscreverGrupo("prod");
  g.EscreverGrupo(R"(x a="1"/)");  // closes itself: opens nothing
  EXPECT_EQ(g.CaminhoTags(), R"(<infNFe versao="4.00" Id="NFe1"><det nItem="1"><prod>)");
  g.EscreverGrupo("/prod");
  g.EscreverGrupo("detExport");
  g.EscreverGrupo("/detExport");
  EXPECT_EQ(g.CaminhoTags(), R"(<infNFe versao="4.00" Id="NFe1"><det nItem="1">)");
  g.EscreverGrupo("/det");
  g.EscreverGrupo("/infNFe");  // a group with attributes leaves the path when it closes
  EXPECT_EQ(g.CaminhoTags(), "");
  g.EscreverGrupo("/NFe");
  // Registered after every group closed, this alert has an empty path, while the cUF alert kept
  // the path from when it was written.
  g.RegistrarAlerta("Z", "z", "d", "m");
  EXPECT_EQ(
      g.ListaDeAlertas(),
      (std::vector<std::string>{R"(TAG:<infNFe versao="4.00" Id="NFe1"><ide> ID:B02/cUF(UF) - Nenhum valor informado.)",
                                "TAG: ID:Z/z(d) - m."}));
}

// Every format in one document, indented, read by libxml2.
TEST(GeradorDocumento, DocumentWithEveryFormatIsWellFormed) {
  // The document is built twice, flat and indented, and must be well formed both ways.
  for (const bool identar : {false, true}) {
    TGerador g;
    g.Opcoes().IdentarXML = identar;
    g.AcrescentarTexto(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    g.EscreverGrupo(R"(doc xmlns="urn:teste" versao="1.00")");
    g.EscreverGrupo("campos");
    const TDateTime momento = EncodeDateTime(2024, 2, 29, 23, 59, 58, 0);
    // Walks the enum from fcTexto to fcTextoComZeros, so it relies on those values being
    // contiguous. Each format writes a filled field and an empty one whose tag ends in "v".
    for (int f = fcTexto; f <= fcTextoComZeros; ++f) {
      const TFormatoCampo formato = static_cast<TFormatoCampo>(f);
      const std::string tag = "f" + std::to_string(f);
      TValorCampo valor = momento;
      if (formato == fcTexto || formato == fcTextoIntegral) valor = R"(Pão & "queijo" <açúcar> 'ok')";
      if (formato == fcTextoNumerico || formato == fcTextoComZeros) valor = "123";
      if (formato == fcInteiro) valor = -42;
      if (formato == fcBooleano) valor = true;
      if (formato == fcDecimal4) valor = Currency::FromRaw(-98765);
      // Only the fcTexto field gets the attribute, whose text goes out as given, already escaped.
      g.EscreverCampo(formato, "F", tag, 0, 60, 1, valor, "", true, f == fcTexto ? R"(moeda="R$ &amp; c")" : "");
      TValorCampo vazio = 0.0;
      if (formato == fcTexto || formato == fcTextoIntegral || formato == fcTextoNumerico || formato == fcTextoComZeros)
        vazio = "";
      if (formato == fcBooleano) vazio = false;
      g.EscreverCampo(formato, "F", tag + "v", 0, 60, 1, vazio);
    }
    g.EscreverGrupo("/campos");
    g.EscreverCampoCNPJCPF("E02", "E03", "11.222.333/0001-81");
    g.EscreverGrupo("/doc");
    EXPECT_EQ(ProblemaDeFormacao(g.ArquivoFormatoXML()), "") << g.ArquivoFormatoXML();
    // "f0", "f3" and "f7" are the enum positions these checks take as fcTexto, fcDataHora and
    // fcDecimal4; the raw -98765 reads -9.8765.
    EXPECT_EQ(TextoXPath(g.ArquivoFormatoXML(), "//*[local-name()=\"f0\"]"), R"(Pao & "queijo" <acucar> 'ok')");
    EXPECT_EQ(TextoXPath(g.ArquivoFormatoXML(), "//*[local-name()=\"f3\"]"), "2024-02-29T23:59:58");
    EXPECT_EQ(TextoXPath(g.ArquivoFormatoXML(), "//*[local-name()=\"f7\"]"), "-9.8765");
    EXPECT_EQ(g.CaminhoTags(), "");
    EXPECT_EQ(g.Opcoes().NivelIdentacao, 0);
  }
}

namespace {

// A small layout in the layout's own form: group id, blanks, record name and
// one "|" + TAG + "¨" placeholder per field, upper case.
std::vector<std::string> LayoutTeste() {
  // The lines are keyed by the id of the group they belong to. ^ID^ is replaced by the id given to
  // ConcluirArquivoTXT, and a line with no placeholder, as "NOTA FISCAL|1", is copied as it
  // stands. The Z line never appears, since no group opens with Z01.
  return {
      "<B01>NOTA FISCAL|1",     "<B01>     A|4.00|^ID^",    "<B01>     B|CUF¨|NNF¨|XJUST¨",
      "<C01>     C|XNOME¨|IE¨", "<C01>   C02|CNPJ¨",        "<C01>  C02A|CPF¨",
      "<H01>     H|NITEM¨",     "<I01>     I|CPROD¨|XPED¨", "<Z01>     Z|INFCPL¨",
  };
}

void Item(TGerador& g, int n, const std::string& codigo, const std::string& pedido) {
  // The second argument is the group id that ties this group to its layout lines.
  g.EscreverGrupo("det nItem=\"" + std::to_string(n) + "\"", "H01");
  g.EscreverGrupo("prod", "I01");
  g.EscreverCampo(fcTexto, "I02", "cProd", 1, 60, 1, codigo);
  if (!pedido.empty()) g.EscreverCampo(fcTexto, "I60", "xPed", 1, 15, 0, pedido);  // as writers skip optional fields
  g.EscreverGrupo("/prod");
  g.EscreverGrupo("/det");
}

}  // namespace

TEST(GeradorDocumento, TxtRecordsFollowTheLayout) {
  TGerador g;
  g.LayoutArquivoTXT() = LayoutTeste();
  // A01 appears in no layout line.
  g.EscreverGrupo(R"(infNFe versao="4.00" Id="NFe35")", "A01");
  g.EscreverGrupo("ide", "B01");
  g.EscreverCampo(fcInteiro, "B02", "cUF", 2, 2, 1, 35);
  g.EscreverCampo(fcInteiro, "B08", "nNF", 1, 9, 1, 12);
  g.EscreverGrupo("/ide");
  g.EscreverGrupo("emit", "C01");
  // Only the CPF's record is filled; the CNPJ line stays out of the output.
  g.EscreverCampoCNPJCPF("C02", "C02a", "123.456.789-09");
  // The TXT keeps the accents, as "Loja Ação" shows, though the default treating strips them from
  // the XML.
  g.EscreverCampo(fcTexto, "C03", "xNome", 1, 60, 1, "Loja Ação");
  g.EscreverGrupo("/emit");
  Item(g, 1, "P1", "");
  Item(g, 2, "P2", "PED9");  // must not fill the first item's empty field
  g.EscreverGrupo("/infNFe");
  // Once every group is closed, no record is current.
  EXPECT_EQ(g.IDNivel(), "");
  // The text is put together only here, with "NFe35" in place of ^ID^; each record ends with CRLF,
  // and an empty field leaves its trailing bar, as in "B|35|12|".
  g.ConcluirArquivoTXT("NFe35");
  EXPECT_EQ(g.ArquivoFormatoTXT(),
            "NOTA FISCAL|1\r\n"
            "A|4.00|NFe35\r\n"
            "B|35|12|\r\n"
            "C|Loja Ação|\r\n"
            "C02a|12345678909\r\n"
            "H|1\r\n"
            "I|P1|\r\n"
            "H|2\r\n"
            "I|P2|PED9\r\n");
}

// The issuer's registrations come after its address group closes; they still
// belong to the issuer's record, and an element that closes itself changes
// nothing.
TEST(GeradorDocumento, ClosingANestedGroupGivesBackTheRecordsAroundIt) {
  TGerador g;
  g.LayoutArquivoTXT() = {"<C01>     C|XNOME¨|IE¨|CRT¨", "<C05>   C05|XLGR¨", "<C09>   C09|X¨"};
  g.EscreverGrupo("emit", "C01");
  g.EscreverCampo(fcTexto, "C03", "xNome", 1, 60, 1, "Loja");
  g.EscreverGrupo("enderEmit", "C05");
  g.EscreverCampo(fcTexto, "C06", "xLgr", 1, 60, 1, "Rua A");
  EXPECT_EQ(g.IDNivel(), "C05");
  g.EscreverGrupo("/enderEmit");
  EXPECT_EQ(g.IDNivel(), "C01");
  // A group that closes itself still writes its record, with the attribute x filling the X field.
  // IDNivel stays at C01, so the fields after it still go to the issuer's record.
  g.EscreverGrupo("vazio x=\"1\"/", "C09");
  EXPECT_EQ(g.IDNivel(), "C01");
  g.EscreverCampo(fcTexto, "C17", "IE", 1, 14, 1, "ISENTO");
  g.EscreverCampo(fcTexto, "C21", "CRT", 1, 1, 1, "3");
  g.EscreverGrupo("/emit");
  EXPECT_EQ(g.IDNivel(), "");
  // A closing tag with nothing open leaves IDNivel empty and raises nothing.
  g.EscreverGrupo("/sobra");  // a closing tag with nothing open
  EXPECT_EQ(g.IDNivel(), "");
  g.ConcluirArquivoTXT("x");
  // IE and CRT, written after the address closed, land in the C record.
  EXPECT_EQ(g.ArquivoFormatoTXT(), "C|Loja|ISENTO|3\r\nC05|Rua A\r\nC09|1\r\n");
}

TEST(GeradorDocumento, WithoutLayoutTheTxtSideDoesNothing) {
  TGerador g;
  // With no layout set, the TXT output stays empty however groups and fields are written.
  g.EscreverGrupo("ide", "B01");
  g.EscreverCampo(fcInteiro, "B02", "cUF", 2, 2, 1, 35);
  g.EscreverGrupo("/ide");
  g.ConcluirArquivoTXT("x");
  EXPECT_EQ(g.ArquivoFormatoTXT(), "");
  EXPECT_EQ(g.IDNivel(), "");
}
