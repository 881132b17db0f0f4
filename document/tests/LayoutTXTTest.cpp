// The TXT record layouts: their records per version as the format lists them,
// the lines the format quotes, and the TXT the writer fills with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EventoTeste.h"
#include "NotasReferenciaTeste.h"
#include "pcnLayoutTXT.h"
#include "pcnNFeW.h"

namespace {

// Checks the TXT record layouts of each version and the TXT the writer produces alongside its XML.
// Separar and Registros reduce a layout text to its lines and to a "GROUP:NAME" list. That list is
// compared with the lists the Esperado functions build from shared runs. Further checks cover each
// line's case, its field endings and column, and quoted lines that must appear verbatim. The
// NFeWTxt tests build reference notes with GerarTXTSimultaneamente set, then compare the TXT
// lines, stripped of "\r" by LinhasTXT, with values read back from the XML of the same build.
std::vector<std::string> Separar(const std::string& texto, char separador) {
  std::vector<std::string> partes;
  std::size_t inicio = 0;
  for (std::size_t fim = texto.find(separador); fim != std::string::npos; fim = texto.find(separador, inicio)) {
    partes.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  // Interior empty parts are kept, but a trailing separator adds no empty last part: "A||B" gives
  // three parts, "A\nB\n" gives two and an empty text gives none, so a layout ending in "\n"
  // splits into exactly one part per line.
  if (inicio < texto.size()) partes.push_back(texto.substr(inicio));
  return partes;
}

// Only the ASCII letters a–z change; every other byte, including the bytes of UTF-8 characters
// such as "¨", is left alone, so comparing a line with this copy tests only its ASCII letters.
std::string MaiusculasAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// "<group>" and the record name of each line, as "GROUP:NAME".
std::string Registros(const std::string& layout) {
  std::string r;
  for (const std::string& linha : Separar(layout, '\n')) {
    // The group is the text between the "<" at index 0 and the first ">"; after it come padding
    // spaces and the record name up to the first "|". For example, "<B01>     B|cUF¨..." gives
    // fecha 4 and resto "B|cUF¨...", hence "B01:B", while "<B01>NOTA FISCAL|1" gives "B01:NOTA
    // FISCAL".
    const std::size_t fecha = linha.find('>');
    std::string resto = linha.substr(fecha + 1);
    resto = resto.substr(resto.find_first_not_of(' '));
    if (!r.empty()) r += ',';
    // A line with no "|" keeps its whole trimmed remainder as the name, so "<N01>     N" gives
    // "N01:N".
    r += linha.substr(1, fecha - 1) + ":" + resto.substr(0, resto.find('|'));
  }
  return r;
}

// The records per version as the format lists them (group: records).
const std::string kIcmsN = "N01:N,N02:N02,N03:N03,N04:N04,N05:N05,N06:N06,N07:N07,N08:N08,N09:N09,N10:N10";
// Starts with its own comma so it can follow kIcmsN directly, as the 2.00, 3.10 and 4.00 lists do;
// the 1.10 list has no N10A–N10H records.
const std::string kIcmsNa = ",N10A:N10A,N10B:N10B,N10C:N10C,N10D:N10D,N10E:N10E,N10F:N10F,N10G:N10G,N10H:N10H";
// The records from O to T are the same in all four versions, so each expected list splices this
// run in.
const std::string kOaT =
    "O01:O,O07:O07,O07:O10,O07:O11,O08:O08,P01:P,Q01:Q,Q02:Q02,Q03:Q03,Q04:Q04,Q05:Q05,Q05:Q07,Q05:Q10,R01:R,R01:R02,"
    "R01:R04,S01:S,S02:S02,S03:S03,S04:S04,S05:S05,S05:S07,S05:S09,T01:T,T01:T02,T01:T04";
const std::string kEmit = "C01:C,C01:C02,C01:C02A,C05:C05,D01:D";

// Unlike 2.00, 1.10 has no B20 references, no F02/G02 records, no N10A–N10H records and no Z07.
std::string Esperado110() {
  return "B01:NOTA FISCAL,B01:A,B01:B,B12A:B13,B14:B14," + kEmit +
         ",E01:E,E01:E02,E01:E03,E05:E05,F01:F,G01:G,H01:H,I01:I,I18:I18,I25:I25,J01:J,K01:K,L00:L,L01:L01,L105:L105,"
         "L109:L109,L114:L114,L117:L117,M01:M," +
         kIcmsN + "," + kOaT +
         ",U01:U,W01:W,W02:W02,W17:W17,W23:W23,X01:X,X03:X03,X03:X04,X03:X05,X11:X11,X18:X18,X22:X22,X26:X26,X33:X33,"
         "Y01:Y,Y02:Y02,Y07:Y07,Z01:Z,Z04:Z04,Z10:Z10,ZA01:ZA,ZB01:ZB";
}

std::string Esperado200() {
  return "B01:NOTA FISCAL,B01:A,B01:B,B12A:B13,B14:B14,B20A:B20A,B20D:B20D,B20E:B20E,B20I:B20I,B20J:B20J," + kEmit +
         ",E01:E,E01:E02,E01:E03,E05:E05,F01:F,F01:F02,F01:F02A,G01:G,G01:G02,G01:G02A,H01:H,I01:I,I18:I18,I25:I25,"
         "J01:J,K01:K,L00:L,L01:L01,L105:L105,L109:L109,L114:L114,L117:L117,M01:M," +
         kIcmsN + kIcmsNa + "," + kOaT +
         ",U01:U,W01:W,W02:W02,W17:W17,W23:W23,X01:X,X03:X03,X03:X04,X03:X05,X11:X11,X18:X18,X22:X22,X26:X26,X33:X33,"
         "Y01:Y,Y02:Y02,Y07:Y07,Z01:Z,Z04:Z04,Z07:Z07,Z10:Z10,ZA01:ZA,ZB01:ZB";
}

// The parts where 3.10 and 4.00 differ are given by the caller.
std::string Esperado310ou400(const std::string& versao) {
  // 3.10 and 4.00 share most of the list. Each v4 ternary either adds a 4.00-only record (F02B,
  // G02B, I80, LA11, X25A/X25B, ZD01/ZD07) or swaps a group: UA becomes U50:UA and U60:UA3, and YA
  // becomes the YA01 records.
  const bool v4 = versao == "4.00";
  return "B:NOTA FISCAL,B01:A,B01:B,BA:BA02,BA03:BA03,BA10:BA10,BA13:BA13,BA14:BA14,BA20:BA20," + kEmit +
         ",E01:E,E01:E02,E01:E03,E01:E03A,E05:E05,F01:F,F01:F02,F01:F02A," + (v4 ? "F01:F02B," : "") +
         "G01:G,G01:G02,G01:G02A," + (v4 ? "G01:G02B," : "") +
         // the authorised readers' records go with their own group (see the layout)
         "G50:GA02,G50:GA03,H01:H,I01:I,I05A:I05A,I05C:I05C,I18:I18,I25:I25,I50:I50,I52:I52," + (v4 ? "I80:I80," : "") +
         "J01:JA,K01:K,L01:L,LA:LA,LA07:LA07," + (v4 ? "LA11:LA11," : "") + "LB:LB,M01:M," + kIcmsN + kIcmsNa +
         ",NA:NA," + kOaT + ",U01:U," + (v4 ? "U50:UA,U60:UA3," : "UA:UA,") +
         "W01:W,W02:W02,W04C:W04C,W04E:W04E,W04G:W04G,W17:W17,W23:W23,X01:X,X03:X03,X03:X04,X03:X05,X11:X11,X18:X18,"
         "X22:X22," +
         (v4 ? "X25A:X25A,X25B:X25B," : "") + "X26:X26,X26:X33,Y01:Y,Y02:Y02,Y07:Y07," +
         (v4 ? "YA01:YA,YA01A:YA01,YA04:YA04,YA09:YA09," : "YA:YA,") +
         "Z01:Z,Z04:Z04,Z07:Z07,Z10:Z10,ZA:ZA,ZB:ZB,ZC:ZC,ZC04:ZC04,ZC10:ZC10" + (v4 ? ",ZD01:ZD01,ZD07:ZD07" : "");
}

TEST(LayoutTXT, EachVersionHasItsRecordsInOrder) {
  struct Caso {
    std::string versao;
    std::size_t linhas;
    std::string registros;
  };
  // Each count is the number of lines Separar yields. It must match the number of entries in the
  // version's expected list, because Registros makes one entry per line.
  for (const Caso& c : {Caso{"1.10", 87, Esperado110()}, Caso{"2.00", 105, Esperado200()},
                        Caso{"3.10", 118, Esperado310ou400("3.10")}, Caso{"4.00", 130, Esperado310ou400("4.00")}}) {
    const std::string layout = LayoutTextForVersion(c.versao);
    // A missing final "\n" stops the whole test here; when it is present, Separar yields exactly
    // one part per line and the count below is exact.
    ASSERT_TRUE(layout.ends_with("\n")) << c.versao;
    const std::vector<std::string> linhas = Separar(layout, '\n');
    EXPECT_EQ(linhas.size(), c.linhas) << c.versao;
    EXPECT_EQ(Registros(layout), c.registros) << c.versao;
    for (const std::string& linha : linhas) {
      EXPECT_EQ(linha, MaiusculasAscii(linha)) << "upper case: " << linha;
      // Past the record name every field is one tag closed by "¨" (the A record holds literals).
      if (linha.starts_with("<B01>     A|") || linha.find("NOTA FISCAL") != std::string::npos) continue;
      // After the split, the record name comes first. Each later part must end in "¨" and hold it
      // nowhere else; it is found at size() - 2 because "¨" takes two bytes in UTF-8. A trailing
      // "|", as in "<N01>     N|", leaves no empty last part to fail this.
      const std::vector<std::string> campos = Separar(linha, '|');
      for (std::size_t i = 1; i < campos.size(); ++i)
        EXPECT_TRUE(campos[i].ends_with("¨") && campos[i].find("¨") == campos[i].size() - 2) << linha;
      // The record names line up so that the first "|" falls in the twelfth column.
      if (linha.find('|') != std::string::npos) {
        // Index 11 is the twelfth column: "<B01>" plus five spaces plus "B" is 11 characters, and
        // so is "<BA03> BA03".
        EXPECT_EQ(linha.find('|'), 11u) << linha;
      }
    }
  }
  // Only the four exact version strings have a layout; a shortened, padded, empty or unknown
  // version gives empty text.
  for (const char* outra : {"4.0", "", "4.00 ", "3.1", "1.00"}) EXPECT_EQ(LayoutTextForVersion(outra), "") << outra;
}

TEST(LayoutTXT, TheQuotedLinesAreHeldAsQuoted) {
  struct Caso {
    std::string versao;
    std::string linha;
  };
  const Caso casos[] = {
      {"1.10",
       "<B01>     "
       "B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|FinNFe¨|"
       "ProcEmi¨|VerProc¨"},
      {"2.00",
       "<B01>     "
       "B|cUF¨|cNF¨|NatOp¨|indPag¨|mod¨|serie¨|nNF¨|dEmi¨|dSaiEnt¨|hSaiEnt¨|tpNF¨|cMunFG¨|TpImp¨|TpEmis¨|CDV¨|TpAmb¨|"
       "FinNFe¨|ProcEmi¨|VerProc¨|dhCont¨|xJust¨"},
      {"4.00",
       "<B01>     "
       "B|cUF¨|cNF¨|NatOp¨|mod¨|serie¨|nNF¨|dhEmi¨|dhSaiEnt¨|tpNF¨|idDest¨|cMunFG¨|tpImp¨|tpEmis¨|CDV¨|tpAmb¨|finNFe¨|"
       "indFinal¨|indPres¨|procEmi¨|verProc¨|dhCont¨|xJust¨"},
      {"4.00", "<BA03> BA03|cUF¨|AAMM¨|CNPJ¨|Mod¨|serie¨|nNF¨"},
      {"4.00",
       "<I01>     "
       "I|CProd¨|CEAN¨|XProd¨|NCM¨|EXTIPI¨|CFOP¨|UCom¨|QCom¨|VUnCom¨|VProd¨|CEANTrib¨|UTrib¨|QTrib¨|VUnTrib¨|VFrete¨|"
       "VSeg¨|VDesc¨|VOutro¨|indTot¨|xPed¨|nItemPed¨|nFCI¨|indEscala¨|CNPJFab¨|cBenef¨"},
      {"4.00",
       "<N10h> "
       "N10h|Orig¨|CSOSN¨|modBC¨|vBC¨|pRedBC¨|pICMS¨|vICMS¨|modBCST¨|pMVAST¨|pRedBCST¨|vBCST¨|pICMSST¨|vICMSST¨|"
       "vBCFCPST¨|pFCPST¨|vFCPST¨|pCredSN¨|vCredICMSSN¨"},
      {"4.00",
       "<W02>   "
       "W02|vBC¨|vICMS¨|vICMSDeson¨|vFCP¨|vBCST¨|vST¨|vFCPST¨|vFCPSTRet¨|vProd¨|vFrete¨|vSeg¨|vDesc¨|vII¨|vIPI¨|"
       "vIPIDevol¨|vPIS¨|vCOFINS¨|vOutro¨|vNF¨|vTotTrib¨"},
      {"4.00", "<YA01a>YA01|indPag¨|tPag¨|vPag¨"},
      {"3.10", "<ZC>     ZC|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨"},
      {"4.00", "<ZC>     ZC|Safra¨|Ref¨|QTotMes¨|QTotAnt¨|QTotGer¨|VFor¨|VTotDed¨|VLiqFor¨"},
      {"4.00", "<ZD07> ZD07|idCSRT¨|hashCSRT¨"},
      {"4.00", "<B01>     A|4.00|^id^"},
      {"4.00", "<N01>     N|"},
      {"3.10", "<N01>     N"},
      {"2.00", "<N01>     N"},
      {"4.00", "<Q01>     Q"},
      {"1.10", "<S01>     S"},
      {"3.10", "<W01>     W"},
      {"2.00", "<Y01>     Y"},
      {"2.00", "<B01>NOTA FISCAL|1"},
      {"3.10", "<B>NOTA FISCAL|1"},
  };
  // Each quoted line, upper-cased as the layout holds it, must equal one whole line of its
  // version's layout, so its fields, their order and its padding all count.
  for (const Caso& c : casos) {
    const std::vector<std::string> linhas = Separar(LayoutTextForVersion(c.versao), '\n');
    EXPECT_NE(std::find(linhas.begin(), linhas.end(), MaiusculasAscii(c.linha)), linhas.end())
        << c.versao << ": " << c.linha;
  }
}

TEST(LayoutTXT, AppendLayoutLineUpperCasesAndEndsTheLine) {
  std::string texto = "X\n";
  // Lower-case names and non-ASCII letters such as "ç" and "ã" come back upper case, and the line
  // is appended after the existing text with a "\n" added.
  AppendLayoutLine("<c05>   c05|xLgr¨|ação¨", texto);
  EXPECT_EQ(texto, "X\n<C05>   C05|XLGR¨|AÇÃO¨\n");
}

// The TXT lines of a build, without their line ends.
std::vector<std::string> LinhasTXT(const TNFeW& writer) {
  // Lines end in "\r\n", so splitting on "\n" leaves each "\r" in place; it is checked and then
  // removed so the comparisons below see only fields.
  std::vector<std::string> linhas = Separar(writer.Gerador().ArquivoFormatoTXT(), '\n');
  for (std::string& l : linhas) {
    EXPECT_TRUE(l.ends_with("\r")) << l;
    if (l.ends_with("\r")) l.pop_back();
  }
  return linhas;
}

std::string Ide(const std::string& xml, const std::string& tag) {
  // Matching by local-name() means the XML's namespace need not be named in the path; the result
  // is the text of the ide child called tag.
  return TextoXPath(xml, "//*[local-name()=\"ide\"]/*[local-name()=\"" + tag + "\"]");
}

TEST(NFeWTxt, AReferenceNoteStartsWithAAndCarriesBInTheFormatsOrder) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe, 2);
  TNFeW writer(nfe);
  // Without this option the TXT stays empty, as TheOptionAndTheVersionDecide shows.
  writer.Opcoes().GerarTXTSimultaneamente = true;
  ASSERT_TRUE(writer.BuildXml()) << TodosOsAlertas(writer.Gerador().ListaDeAlertas());
  const std::string& xml = writer.Gerador().ArquivoFormatoXML();
  const std::vector<std::string> linhas = LinhasTXT(writer);
  ASSERT_GE(linhas.size(), 6u) << writer.Gerador().ArquivoFormatoTXT();

  // The A record carries the layout version and the Id attribute of infNFe.
  EXPECT_EQ(linhas[0], "A|4.00|" + TextoXPath(xml, "//*[local-name()=\"infNFe\"]/@Id"));
  std::string b = "B";
  // The B fields follow the 4.00 layout's order, each taken from the XML's ide element of that
  // name.
  for (const char* tag :
       {"cUF",   "cNF",    "natOp", "mod",   "serie",  "nNF",      "dhEmi",   "dhSaiEnt", "tpNF",    "idDest", "cMunFG",
        "tpImp", "tpEmis", "cDV",   "tpAmb", "finNFe", "indFinal", "indPres", "procEmi",  "verProc", "dhCont", "xJust"})
    b += "|" + Ide(xml, tag);
  EXPECT_EQ(linhas[1], b);

  // The issuer's registrations come after its address group and still fill C;
  // the CPF record, left empty, is dropped.
  const TEmit& e = nfe.Emit;
  // C holds the name, the trade name and the IE, then three empty fields, then the CRT read from
  // the XML.
  EXPECT_EQ(linhas[2], "C|" + e.xNome + "|" + e.xFant + "|" + e.IE + "||||" +
                           TextoXPath(xml, "//*[local-name()=\"emit\"]/*[local-name()=\"CRT\"]"));
  EXPECT_EQ(linhas[3], "C02|" + e.CNPJCPF);
  EXPECT_TRUE(linhas[4].starts_with("C05|Avenida Paulista|1000||Bela Vista|3550308|São Paulo|SP|01310100|"))
      << linhas[4];

  std::vector<std::string> itens;
  for (const std::string& l : linhas)
    if (l.starts_with("H|") || l.starts_with("I|")) itens.push_back(l.substr(0, l.find('|', 2)));
  EXPECT_EQ(itens,
            (std::vector<std::string>{"H|1", "I|" + nfe.Det[0].Prod.cProd, "H|2", "I|" + nfe.Det[1].Prod.cProd}));
  for (const std::string& l : linhas) {
    // No layout markup may reach the output: neither a "<group>" prefix nor a "¨" field ending.
    EXPECT_EQ(l.find('<'), std::string::npos) << l;
    EXPECT_EQ(l.find("¨"), std::string::npos) << l;
  }
}

// A delivery place's CNPJ fills its own record; an authorised reader's fills GA02.
TEST(NFeWTxt, DeliveryPlaceAndAuthorisedReaderKeepTheirOwnDocuments) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe);
  nfe.Entrega.CNPJCPF = kCNPJ;
  nfe.Entrega.xNome = "Depósito";
  nfe.Entrega.xLgr = "Rua B";
  nfe.Entrega.nro = "10";
  nfe.Entrega.xBairro = "Centro";
  nfe.Entrega.cMun = 3550308;
  nfe.Entrega.xMun = "São Paulo";
  nfe.Entrega.UF = "SP";
  nfe.autXML.NovoItem().CNPJCPF = kCPF;
  TNFeW writer(nfe);
  writer.Opcoes().GerarTXTSimultaneamente = true;
  ASSERT_TRUE(writer.BuildXml()) << TodosOsAlertas(writer.Gerador().ListaDeAlertas());
  const std::vector<std::string> linhas = LinhasTXT(writer);
  // Returns the first line whose record is exactly registro, or "(none)" when there is no such
  // line. The added "|" stops "G02" from matching "G02b".
  const auto depois = [&](const std::string& registro) {
    const auto it =
        std::find_if(linhas.begin(), linhas.end(), [&](const std::string& l) { return l.starts_with(registro + "|"); });
    return it == linhas.end() ? std::string("(none)") : *it;
  };
  // The delivery place's CNPJ goes to G02 and its name to G02b; the reader, given only a CPF,
  // yields a GA03 line and no GA02 line.
  EXPECT_EQ(depois("G02"), std::string("G02|") + kCNPJ);
  EXPECT_EQ(depois("G02b"), "G02b|Depósito");
  EXPECT_EQ(depois("GA02"), "(none)");
  EXPECT_EQ(depois("GA03"), std::string("GA03|") + kCPF);
}

TEST(NFeWTxt, TheOptionAndTheVersionDecide) {
  TNFe nfe;
  notas_referencia::VendaSimples(nfe);
  TNFeW writer(nfe);
  ASSERT_TRUE(writer.BuildXml());
  EXPECT_EQ(writer.Gerador().ArquivoFormatoTXT(), "") << "off by default";

  writer.Opcoes().GerarTXTSimultaneamente = true;
  // The version changes on nfe after the writer was made; the expected "A|2.00" below relies on
  // BuildXml reading it when it runs.
  nfe.infNFe.Versao = 2.0;
  (void)writer.BuildXml();
  const std::vector<std::string> linhas = LinhasTXT(writer);
  ASSERT_GE(linhas.size(), 2u);
  // In 2.00 the TXT begins with "NOTA FISCAL|1" and A comes second, unlike the 4.00 note above,
  // where A is first.
  EXPECT_EQ(linhas[0], "NOTA FISCAL|1");
  EXPECT_EQ(linhas[1], "A|2.00|" + nfe.infNFe.Id);
}

}  // namespace
