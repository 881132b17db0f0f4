// The NF-e reader on small hand-written notes: the frame and its failures,
// identification and parties, items and their taxes, and the groups after
// the items. Expected values are the ones written in each fixture.

#include <gtest/gtest.h>

#include <string>

#include "DateTime.h"
#include "Exception.h"
#include "RtlErrors.h"
#include "pcnNFe.h"
#include "pcnNFeR.h"

namespace {

// "NFe" followed by a 44-digit key; kId + 3 skips that prefix and gives the bare key used in
// chNFe.
constexpr const char* kId = "NFe35261211222333000181550010000010011202612124";

// infNFe with the given content, in an NFe element.
std::string Nota(const std::string& conteudo, const std::string& versao = "4.00") {
  // Wraps the content in infNFe with the given version and kId, inside an NFe element with the
  // namespace; the version defaults to 4.00, and tests pass 2.00 or 3.10 to reach the older
  // layouts.
  return std::string(R"(<NFe xmlns="http://www.portalfiscal.inf.br/nfe"><infNFe versao=")") + versao + R"(" Id=")" +
         kId + R"(">)" + conteudo + "</infNFe></NFe>";
}

// An item with the given product and tax contents.
std::string Item(int numero, const std::string& prod, const std::string& imposto, const std::string& resto = "") {
  // The rest text goes after imposto inside det, which is where one test places infAdProd.
  return "<det nItem=\"" + std::to_string(numero) + "\"><prod>" + prod + "</prod><imposto>" + imposto + "</imposto>" +
         resto + "</det>";
}

// A minimal total group; the reader requires a total after the items, as the malformed cases show.
constexpr const char* kTotal = "<total><ICMSTot><vNF>10.00</vNF></ICMSTot></total>";

// The note is not reset before the read, so tests that preset fields observe what the reader
// replaces and what it leaves; the ASSERT only ends this helper, not the calling test.
void Ler(TNFe& nfe, const std::string& xml) {
  TNFeR r(nfe);
  r.Leitor().SetArquivo(xml);
  ASSERT_TRUE(r.ReadXml());
}

// The message of what reading the text raised; empty when nothing was.
template <typename Erro>
std::string FalhaAoLer(const std::string& xml) {
  // Only exceptions of type Erro are caught; any other type propagates and fails the test, and a
  // read that raises nothing gives empty text, which every caller counts as a failure.
  TNFe nfe;
  TNFeR r(nfe);
  r.Leitor().SetArquivo(xml);
  try {
    r.ReadXml();
  } catch (const Erro& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Attributes in single quotes, with no namespace, still give the Id, version, number and item.
TEST(NFeRFrame, SingleQuotesReadAsDoubleQuotes) {
  TNFe nfe;
  Ler(nfe, "<NFe><infNFe versao='4.00' Id='" + std::string(kId) + "'><ide><nNF>7</nNF></ide>" +
               "<det nItem='1'><prod><cProd>A</cProd></prod></det>" + kTotal + "</infNFe></NFe>");
  EXPECT_EQ(nfe.infNFe.Id, kId);
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 4.0);
  EXPECT_EQ(nfe.Ide.nNF, 7);
  ASSERT_EQ(nfe.Det.Count(), 1);
  EXPECT_EQ(nfe.Det[0].Prod.cProd, "A");
}

// The version comes from infNFe (3.10), not from nfeProc or protNFe (4.00); the -03:00 offset of
// dhRecbto is dropped, so the local 10:35:07 is stored, and tpAmb 2 gives homologation.
TEST(NFeRFrame, ProcessedNoteTakesTheVersionOfInfNFeAndFillsTheProtocol) {
  TNFe nfe;
  Ler(nfe, R"(<nfeProc versao="4.00" xmlns="x">)" + Nota("<ide><nNF>1</nNF></ide>", "3.10") +
               R"(<protNFe versao="4.00"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE</verAplic><chNFe>)" +
               std::string(kId + 3) +
               "</chNFe><dhRecbto>2026-12-12T10:35:07-03:00</dhRecbto><nProt>135260000000001</nProt>"
               "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
               "</infProt></protNFe></nfeProc>");
  EXPECT_DOUBLE_EQ(nfe.infNFe.Versao, 3.1);
  EXPECT_EQ(nfe.procNFe.cStat, 100);
  EXPECT_EQ(nfe.procNFe.nProt, "135260000000001");
  EXPECT_DOUBLE_EQ(nfe.procNFe.dhRecbto, EncodeDateTime(2026, 12, 12, 10, 35, 7, 0));
  EXPECT_EQ(nfe.procNFe.tpAmb, taHomologacao);
  EXPECT_EQ(nfe.procNFe.chNFe, std::string(kId + 3));
}

// Anything after the closed NFe is ignored: a comment, the rest of an enviNFe batch, or a second
// copy of the note.
TEST(NFeRFrame, WhatFollowsAClosedNoteDoesNotMatter) {
  const std::string nota = Nota("<ide><nNF>9</nNF></ide>");
  const std::string casos[] = {
      nota + "<!-- exportado -->\n",
      R"(<enviNFe versao="4.00"><idLote>1</idLote><indSinc>0</indSinc>)" + nota + "</enviNFe>",
      R"(<enviNFe versao="4.00"><idLote>1</idLote>)" + nota + nota + "</enviNFe>",
  };
  for (const std::string& xml : casos) {
    SCOPED_TRACE(xml);
    TNFe nfe;
    Ler(nfe, xml);
    EXPECT_EQ(nfe.Ide.nNF, 9);
  }
}

// Each malformed text must raise Exception with this exact message; an Id with no digits counts as
// no Id, and a non-numeric version counts as no version.
TEST(NFeRFrame, MalformedNotesRaiseAClearError) {
  const std::string item = Item(1, "<cProd>A</cProd>", "");
  struct Caso {
    const char* nome;
    std::string xml;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"Id without digits", R"(<NFe><infNFe versao="4.00" Id="NFe"><ide/></infNFe></NFe>)",
       "Não encontrei o atributo: Id"},
      {"no Id", R"(<NFe><infNFe versao="4.00"><ide/></infNFe></NFe>)", "Não encontrei o atributo: Id"},
      {"version not a number", R"(<NFe><infNFe versao="abc" Id=")" + std::string(kId) + R"("/></NFe>)",
       "Não encontrei o atributo: versao"},
      {"no version", R"(<NFe><infNFe Id=")" + std::string(kId) + R"("></infNFe></NFe>)",
       "Não encontrei o atributo: versao"},
      {"cut short", Nota(item + kTotal).substr(0, 150), "XML da NF-e incompleto: o elemento NFe não foi fechado"},
      {"infNFe not closed", R"(<NFe><infNFe versao="4.00" Id=")" + std::string(kId) + R"("><ide/></NFe>)",
       "XML da NF-e incompleto: o elemento infNFe não foi fechado"},
      {"item not closed", Nota(R"(<det nItem="1"><prod/>)" + std::string(kTotal)),
       "XML da NF-e incompleto: um item (det) não foi fechado"},
      {"item without nItem", Nota(item + "<det><prod/></det>" + kTotal),
       "XML da NF-e inválido: item (det) sem o atributo nItem"},
      {"items without totals", Nota(item), "XML da NF-e inválido: o grupo total não foi encontrado depois dos itens"},
  };
  // SCOPED_TRACE names the case in any failure message.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(FalhaAoLer<Exception>(c.xml), c.mensagem);
  }
}

// Each text holds a value the reader cannot convert; only the exception type is checked, not its
// wording.
TEST(NFeRFrame, ValuesThatCannotBeConvertedRaiseConversionErrors) {
  const std::string casos[] = {
      Nota(R"(<det nItem="x"><prod/></det>)" + std::string(kTotal)),
      Nota(R"(<det nItem=""><prod/></det>)" + std::string(kTotal)),
      Nota("<ide><dhEmi>2026-13-45T10:00:00-03:00</dhEmi></ide>"),
      Nota("<transp><retTransp><vServ>1.00</vServ></retTransp></transp>"),
      Nota("<cana><safra>2026</safra><forDia><qtde>1</qtde></forDia></cana>"),
  };
  for (const std::string& xml : casos) {
    SCOPED_TRACE(xml);
    EXPECT_NE(FalhaAoLer<EConvertError>(xml), "");
  }
}

// Zeros read as -2, the key builder's "write zeros", so the key survives.
TEST(NFeRIde, NumericCodeIsKeptAndDatesDropTheirOffset) {
  TNFe nfe;
  Ler(nfe, Nota("<ide><cNF>00000000</cNF><dhEmi>2019-05-10T10:20:30-03:00</dhEmi></ide>"));
  EXPECT_EQ(nfe.Ide.cNF, -2);
  // The -03:00 offset of dhEmi is dropped, so the local 10:20:30 is stored.
  EXPECT_DOUBLE_EQ(nfe.Ide.dEmi, EncodeDateTime(2019, 5, 10, 10, 20, 30, 0));
  // Reading into the same note again replaces cNF, and a nonzero code is kept as read.
  Ler(nfe, Nota("<ide><cNF>12345678</cNF></ide>"));
  EXPECT_EQ(nfe.Ide.cNF, 12345678);
}

// Layout 2.00 reads its own date and time fields; the later fields idDest, indFinal, indPres and
// the recipient's idEstrangeiro, indIEDest and IM are not read, so the preset Isento survives.
TEST(NFeRIde, Layout200ReadsItsOwnDatesAndNotTheLaterFields) {
  TNFe nfe;
  nfe.Dest.indIEDest = indiedestIsento;
  Ler(nfe, Nota("<ide><dEmi>2012-03-04</dEmi><dSaiEnt>2012-03-05</dSaiEnt><hSaiEnt>08:09:10</hSaiEnt>"
                "<idDest>2</idDest><indFinal>1</indFinal><indPres>2</indPres></ide>"
                "<dest><idEstrangeiro>X1</idEstrangeiro><indIEDest>1</indIEDest><IM>55</IM></dest>",
                "2.00"));
  EXPECT_DOUBLE_EQ(nfe.Ide.dEmi, EncodeDate(2012, 3, 4));
  EXPECT_DOUBLE_EQ(nfe.Ide.dSaiEnt, EncodeDate(2012, 3, 5));
  EXPECT_DOUBLE_EQ(nfe.Ide.hSaiEnt, EncodeTime(8, 9, 10, 0));
  EXPECT_EQ(nfe.Ide.idDest, iddestInterna);
  EXPECT_EQ(nfe.Ide.indFinal, indfinalNormal);
  EXPECT_EQ(nfe.Ide.indPres, indpresNaoSeAplica);
  EXPECT_EQ(nfe.Dest.idEstrangeiro, "");
  EXPECT_EQ(nfe.Dest.indIEDest, indiedestIsento);
  EXPECT_EQ(nfe.Dest.IM, "");
}

// Without a dest group, the recipient's indicator becomes non-contributor despite the preset; the
// emitter's address gets the 1058/BRASIL defaults and the pickup keeps no country.
TEST(NFeRPartes, RecipientAndAddressDefaults) {
  TNFe semDest;
  semDest.Dest.indIEDest = indiedestContribuinte;
  Ler(semDest, Nota("<emit><CNPJ>1</CNPJ><enderEmit><xLgr>R</xLgr></enderEmit></emit>"
                    "<retirada><CPF>123</CPF><xLgr>R</xLgr></retirada>"));
  EXPECT_EQ(semDest.Dest.indIEDest, indiedestNaoContribuinte);
  EXPECT_EQ(semDest.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(semDest.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(semDest.Retirada.CNPJCPF, "123");
  EXPECT_EQ(semDest.Retirada.cPais, 0);
  EXPECT_EQ(semDest.Retirada.xPais, "");

  // With a dest group and no indIEDest element, the indicator becomes contributor despite the
  // preset non-contributor, and &amp; in xNome is decoded.
  TNFe comDest;
  comDest.Dest.indIEDest = indiedestNaoContribuinte;
  Ler(comDest, Nota("<dest><CPF>12345678909</CPF><xNome>A &amp; B</xNome></dest>"));
  EXPECT_EQ(comDest.Dest.indIEDest, indiedestContribuinte);  // the table's first code, "1"
  EXPECT_EQ(comDest.Dest.CNPJCPF, "12345678909");
  EXPECT_EQ(comDest.Dest.xNome, "A & B");
}

TEST(NFeRPartes, ReferencesAndDownloadParties) {
  TNFe nfe;
  nfe.autXML.NovoItem().CNPJCPF = "antigo";
  Ler(nfe, Nota("<ide><nNF>1</nNF><NFref><refNFe>352612</refNFe></NFref><NFref><refNFP><cUF>35</cUF>"
                "<AAMM>2612</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE><mod>04</mod><serie>2</serie>"
                "<nNF>9</nNF></refNFP></NFref></ide>"
                "<autXML><CPF>12345678909</CPF></autXML><autXML><CNPJ>11444777000161</CNPJ></autXML>"));
  // The preset autXML entry is gone after the read, so the list holds only the two parties in the
  // text; a refNFe reference leaves its RefNFP fields at zero.
  ASSERT_EQ(nfe.Ide.NFref.Count(), 2);
  EXPECT_EQ(nfe.Ide.NFref[0].refNFe, "352612");
  EXPECT_EQ(nfe.Ide.NFref[0].RefNFP.nNF, 0);
  const TRefNFP& p = nfe.Ide.NFref[1].RefNFP;
  // The refNFP model "04" is stored as "4", and its CPF goes into CNPJCPF.
  EXPECT_EQ(p.mod, "4");
  EXPECT_EQ(p.CNPJCPF, "12345678909");
  EXPECT_EQ(p.nNF, 9);
  // A reference without refECF leaves its ECF model at none.
  EXPECT_EQ(nfe.Ide.NFref[1].RefECF.mod, modecfNenhum);
  ASSERT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML[0].CNPJCPF, "12345678909");
  EXPECT_EQ(nfe.autXML[1].CNPJCPF, "11444777000161");
}

// nItem keeps the numbers as written (1, 3, 7) rather than renumbering them; the CR LF in
// infAdProd is dropped, joining the lines; a missing indTot reads as not composing the total,
// while 1 composes it.
TEST(NFeRItens, NumbersAsWrittenAndTextOverSeveralLines) {
  TNFe nfe;
  Ler(nfe, Nota(Item(1, "", "") + Item(3, "", "", "<infAdProd>linha um\r\nlinha dois</infAdProd>") +
                Item(7, "<indTot>1</indTot>", "") + kTotal));
  ASSERT_EQ(nfe.Det.Count(), 3);
  EXPECT_EQ(nfe.Det[0].Prod.nItem, 1);
  EXPECT_EQ(nfe.Det[1].Prod.nItem, 3);
  EXPECT_EQ(nfe.Det[2].Prod.nItem, 7);
  EXPECT_EQ(nfe.Det[1].infAdProd, "linha umlinha dois");
  EXPECT_EQ(nfe.Det[0].Prod.indTot, indtotNaoCompoeTotal);
  EXPECT_EQ(nfe.Det[2].Prod.indTot, indtotCompoeTotal);
}

// The group name refines the code: ICMSST with CST 60 gives repasse 60 and ICMSPart with 10 gives
// partilha 10, while ICMS60 stays plain 60; a Simples group sets CSOSN and leaves CST at none, and
// orig 1 maps to foreign direct import.
TEST(NFeRItens, IcmsGroupsRefineTheCode) {
  TNFe nfe;
  Ler(nfe, Nota(Item(1, "", "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>5.00</vBCSTRet></ICMSST></ICMS>") +
                Item(2, "", "<ICMS><ICMSPart><orig>1</orig><CST>10</CST><pBCOp>50.00</pBCOp></ICMSPart></ICMS>") +
                Item(3, "", "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>") +
                Item(4, "", "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>") + kTotal));
  EXPECT_EQ(nfe.Det[0].Imposto.ICMS.CST, csticmsRepasse60);
  EXPECT_EQ(nfe.Det[0].Imposto.ICMS.vBCSTRet, Currency(5));
  EXPECT_EQ(nfe.Det[1].Imposto.ICMS.CST, csticmsPartilha10);
  EXPECT_EQ(nfe.Det[1].Imposto.ICMS.orig, origEstrangeiraImportacaoDireta);
  EXPECT_EQ(nfe.Det[1].Imposto.ICMS.pBCOp, Currency(50));
  EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CST, csticmsNenhum);
  EXPECT_EQ(nfe.Det[2].Imposto.ICMS.CSOSN, icmssn102);
  EXPECT_EQ(nfe.Det[3].Imposto.ICMS.CST, csticms60);
}

// With IPITrib the CST comes from that group; with only cEnq it comes from the note's direction,
// and tpNF 0 gives 03.
TEST(NFeRItens, IpiCodeFromItsGroupOrFromTheDirection) {
  TNFe nfe;
  Ler(nfe, Nota("<ide><tpNF>0</tpNF></ide>" +
                Item(1, "",
                     "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI>"
                     "<vIPI>5.00</vIPI></IPITrib></IPI>") +
                Item(2, "", "<IPI><cEnq>999</cEnq></IPI>") + kTotal));
  EXPECT_EQ(nfe.Det[0].Imposto.IPI.CST, cstipi50);
  EXPECT_EQ(nfe.Det[0].Imposto.IPI.vIPI, Currency(5));
  EXPECT_EQ(nfe.Det[1].Imposto.IPI.CST, cstipi03);
  EXPECT_EQ(nfe.Det[1].Imposto.IPI.cEnq, "999");
}

// Two DIs keep their own additions apart; detExport fields absent from the text stay empty or
// zero; tpViaTransp 1 maps to maritime, and comb's UFCons is also copied into ICMSCons.UFCons.
TEST(NFeRItens, ProductListsAndFuel) {
  TNFe nfe;
  const std::string prod =
      "<cProd>C</cProd><DI><nDI>1</nDI><dDI>2026-12-01</dDI><tpViaTransp>1</tpViaTransp><adi><nAdicao>1</nAdicao>"
      "</adi><adi><nAdicao>2</nAdicao></adi></DI><DI><nDI>2</nDI><adi><nAdicao>1</nAdicao></adi></DI>"
      "<detExport><nDraw>20269999999</nDraw></detExport>"
      "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP><UFCons>SP</UFCons></comb>";
  Ler(nfe, Nota(Item(1, prod, "") + kTotal));
  const TProd& p = nfe.Det[0].Prod;
  ASSERT_EQ(p.DI.Count(), 2);
  EXPECT_EQ(p.DI[0].dDI, EncodeDate(2026, 12, 1));
  EXPECT_EQ(p.DI[0].tpViaTransp, tpviaMaritima);
  ASSERT_EQ(p.DI[0].adi.Count(), 2);
  EXPECT_EQ(p.DI[0].adi[1].nAdicao, 2);
  ASSERT_EQ(p.DI[1].adi.Count(), 1);
  ASSERT_EQ(p.detExport.Count(), 1);
  EXPECT_EQ(p.detExport[0].nDraw, "20269999999");
  EXPECT_EQ(p.detExport[0].nRE, "");
  EXPECT_EQ(p.detExport[0].qExport, Currency());
  EXPECT_EQ(p.comb.cProdANP, 210203001);
  EXPECT_EQ(p.comb.UFCons, "SP");
  EXPECT_EQ(p.comb.ICMSCons.UFCons, "SP");
}

// Layout 4.00 reads the detPag entries and vTroco inside a single pag, and 3.10 reads one payment
// per pag element, card included; in 2.00 the count stays at one, matching the item added before
// the read.
TEST(NFeRFechamento, PaymentsByLayout) {
  TNFe v4;
  Ler(v4,
      Nota(std::string(kTotal) + "<pag><detPag><tPag>01</tPag><vPag>15.00</vPag></detPag><vTroco>5.00</vTroco></pag>"));
  ASSERT_EQ(v4.pag.Count(), 1);
  EXPECT_EQ(v4.pag[0].tPag, tpagDinheiro);
  EXPECT_EQ(v4.pag[0].vPag, Currency(15));
  EXPECT_EQ(v4.pag.vTroco, Currency(5));

  TNFe v310;
  Ler(v310,
      Nota(std::string(kTotal) + "<pag><tPag>01</tPag><vPag>1.00</vPag></pag><pag><tPag>03</tPag><vPag>2.00</vPag>"
                                 "<card><tBand>06</tBand><cAut>X</cAut></card></pag>",
           "3.10"));
  ASSERT_EQ(v310.pag.Count(), 2);
  EXPECT_EQ(v310.pag[1].tPag, tpagCartaoCredito);
  EXPECT_EQ(v310.pag[1].tBand, tbandElo);
  EXPECT_EQ(v310.pag[1].cAut, "X");

  TNFe v200;
  v200.pag.NovoItem();
  Ler(v200, Nota(std::string(kTotal) + "<pag><tPag>01</tPag></pag>", "2.00"));
  EXPECT_EQ(v200.pag.Count(), 1);
}

// The preset volume and digest are gone when the text has none; xCampo comes from a single-quoted
// attribute, the CDATA in qrCode is taken verbatim, &amp; in urlChave is decoded, and modFrete 9
// reads as no freight.
TEST(NFeRFechamento, ObservationsSupplementSignatureAndTransport) {
  TNFe nfe;
  nfe.Transp.vol.NovoItem();
  nfe.signature.SetDigestValue("antigo");
  std::string xml = Nota(std::string(kTotal) +
                         "<transp><modFrete>9</modFrete></transp>"
                         "<infAdic><obsCont xCampo='Pedido'><xTexto>123</xTexto></obsCont></infAdic>");
  // infNFeSupl sits after infNFe but inside NFe, so it is inserted just before the closing NFe
  // tag.
  xml.insert(xml.find("</NFe>"),
             "<infNFeSupl><qrCode><![CDATA[https://x/qr?p=1|2]]></qrCode><urlChave>https://x/c?a=1&amp;b=2"
             "</urlChave></infNFeSupl>");
  Ler(nfe, xml);
  EXPECT_EQ(nfe.Transp.modFrete, modfreteSemFrete);
  EXPECT_EQ(nfe.Transp.vol.Count(), 0);
  ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsCont[0].xCampo, "Pedido");
  EXPECT_EQ(nfe.InfAdic.obsCont[0].xTexto, "123");
  EXPECT_EQ(nfe.infNFeSupl.qrCode, "https://x/qr?p=1|2");
  EXPECT_EQ(nfe.infNFeSupl.urlChave, "https://x/c?a=1&b=2");
  EXPECT_EQ(nfe.signature.DigestValue(), "");
  EXPECT_EQ(nfe.signature.X509Certificate(), "");
}
