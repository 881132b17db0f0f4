// The identification group and its referenced documents.

#include <gtest/gtest.h>

#include <string>

#include "NFeWTeste.h"
#include "XmlTeste.h"

using namespace nfewteste;

namespace {

// Checks the ide group that the note writer emits, starting from the base note the EscritorNFe
// fixture keeps in nota_. Each test changes a few fields of nota_ and regenerates. It then either
// compares the ide fragment cut out by Trecho with an exact string or counts alerts carrying a
// given text. The expected strings show tag order by layout, the departure date by model,
// contingency fields, the UF and municipality code checks, every kind of referenced document in
// NFref, and the limit on the NFref list.
class IdeNFeW : public EscritorNFe {
 protected:
  // Regenerates the whole note on every call and keeps only the ide element, so it must be called
  // after the last change to nota_.
  std::string Ide() { return Trecho(Gerar(), "ide"); }
  // The expected cDV is the last character of the base note's access key, so expected strings need
  // not hard-code a check digit.
  std::string Digito() { return std::string(1, ChaveDaNotaBase().back()); }
};

// A referenced key of a São Paulo note with its check digit.
const std::string kChaveRef = ChaveDosCampos("35", "2611", "11444777000161", "55", "001", "000000077", "1", "10203040");

// Only NFref and dSaiEnt are set here; every other value in the expected text comes from the base
// note. In this layout idDest, indFinal and indPres are written, dates carry the -03:00 offset,
// and NFref is the last child of ide.
TEST_F(IdeNFeW, Layout400Modelo55Producao) {
  nota_.Ide.NFref.NovoItem().refNFe = kChaveRef;
  nota_.Ide.dSaiEnt = EncodeDateTime(2026, 12, 6, 8, 0, 0, 0);
  EXPECT_EQ(Ide(),
            "<ide><cUF>35</cUF><cNF>40302011</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie>"
            "<nNF>1234</nNF><dhEmi>2026-12-05T10:20:30-03:00</dhEmi><dhSaiEnt>2026-12-06T08:00:00-03:00</dhSaiEnt>"
            "<tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>" +
                Digito() +
                "</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>0</indPres>"
                "<procEmi>0</procEmi><verProc>Fiscora 1.0</verProc><NFref><refNFe>" +
                kChaveRef + "</refNFe></NFref></ide>");
  // The alerts are streamed into the message only when the check fails.
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(IdeNFeW, Layout200TemIndPagDatasSeparadasEReferenciasNoMeio) {
  // A version of zero is expected to give the layout shown below: indPag after natOp, a date-only
  // dEmi, departure split into dSaiEnt and hSaiEnt, NFref between cMunFG and tpImp, and no idDest,
  // indFinal or indPres.
  nota_.infNFe.Versao = 0;
  nota_.Ide.indPag = indpagAPrazo;
  nota_.Ide.dSaiEnt = EncodeDate(2026, 12, 6);
  nota_.Ide.hSaiEnt = EncodeTime(8, 30, 0, 0);
  nota_.Ide.NFref.NovoItem().refNFe = kChaveRef;
  const std::string ide = Ide();
  const std::string chave = ChaveDaNotaBase();
  EXPECT_EQ(ide,
            "<ide><cUF>35</cUF><cNF>40302011</cNF><natOp>VENDA</natOp><indPag>1</indPag><mod>55</mod>"
            "<serie>1</serie><nNF>1234</nNF><dEmi>2026-12-05</dEmi><dSaiEnt>2026-12-06</dSaiEnt>"
            "<hSaiEnt>08:30:00</hSaiEnt><tpNF>1</tpNF><cMunFG>3550308</cMunFG><NFref><refNFe>" +
                kChaveRef + "</refNFe></NFref><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>" + std::string(1, chave.back()) +
                "</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><procEmi>0</procEmi><verProc>Fiscora 1.0</verProc></ide>");
}

TEST_F(IdeNFeW, SaidaSoNoModelo55) {
  nota_.Ide.dSaiEnt = EncodeDateTime(2026, 12, 6, 8, 0, 0, 0);
  // With model 65 the departure date is left out even though dSaiEnt is set.
  nota_.Ide.mod = 65;
  EXPECT_EQ(Ide().find("dhSaiEnt"), std::string::npos);
}

// Contingency data follows verProc, with dhCont before xJust, and tpEmis is written as 2; the same
// date under version zero loses its offset and becomes 2026-12-05T09:00:00.
TEST_F(IdeNFeW, Contingencia) {
  nota_.Ide.tpEmis = teContingencia;
  nota_.Ide.dhCont = EncodeDateTime(2026, 12, 5, 9, 0, 0, 0);
  nota_.Ide.xJust = "Falha na comunicacao com a SEFAZ";
  std::string ide = Ide();
  EXPECT_TRUE(
      ide.ends_with("<verProc>Fiscora 1.0</verProc><dhCont>2026-12-05T09:00:00-03:00</dhCont>"
                    "<xJust>Falha na comunicacao com a SEFAZ</xJust></ide>"))
      << ide;
  EXPECT_NE(ide.find("<tpEmis>2</tpEmis>"), std::string::npos);
  nota_.infNFe.Versao = 0;
  ide = Ide();
  EXPECT_NE(ide.find("<dhCont>2026-12-05T09:00:00</dhCont>"), std::string::npos) << ide;
}

// Gerar is called only for its alerts, and each bad code must produce exactly one.
TEST_F(IdeNFeW, CodigosInvalidosDaUFEDoMunicipio) {
  nota_.Ide.cUF = 36;
  nota_.Ide.cMunFG = 3550309;
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido"), 1)
      << Alertas();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido"), 1) << Alertas();
}

TEST_F(IdeNFeW, UmItemComChaveENotaDePapelEscreveAmbosNoMesmoNFref) {
  TNFrefCollectionItem& ref = nota_.Ide.NFref.NovoItem();
  ref.refNFe = kChaveRef;
  // The RefNF fields are positional. Model 1 is written as 01, with series 2 and number 345, and
  // the key and the paper note share a single NFref element.
  ref.RefNF = {35, "2611", std::string(kCNPJDest), 1, 2, 345};
  const std::string ide = Ide();
  EXPECT_EQ(Trecho(ide, "NFref"), "<NFref><refNFe>" + kChaveRef +
                                      "</refNFe><refNF><cUF>35</cUF><AAMM>2611</AAMM><CNPJ>11444777000161</CNPJ>"
                                      "<mod>01</mod><serie>2</serie><nNF>345</nNF></refNF></NFref>");
  EXPECT_TRUE(ok_) << Alertas();
}

// Three items give three separate NFref elements. For RefECF, modecfECF is written as 2D, and nECF
// and nCOO are zero-padded (1 → 001, 123 → 000123).
TEST_F(IdeNFeW, ProdutorRuralCTeECupom) {
  TNFrefCollectionItem& a = nota_.Ide.NFref.NovoItem();
  a.RefNFP = {35, "2610", "12345678909", "ISENTO", "04", 0, 12};
  TNFrefCollectionItem& b = nota_.Ide.NFref.NovoItem();
  b.refCTe = ChaveDosCampos("35", "2611", "11444777000161", "57", "001", "000000001", "1", "10203040");
  TNFrefCollectionItem& c = nota_.Ide.NFref.NovoItem();
  c.RefECF = {modecfECF, "1", "123"};
  const std::string ide = Ide();
  EXPECT_NE(ide.find("<NFref><refNFP><cUF>35</cUF><AAMM>2610</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
                     "<mod>04</mod><serie>0</serie><nNF>12</nNF></refNFP></NFref>"),
            std::string::npos)
      << ide;
  EXPECT_NE(ide.find("<NFref><refCTe>" + b.refCTe + "</refCTe></NFref>"), std::string::npos);
  EXPECT_NE(ide.find("<NFref><refECF><mod>2D</mod><nECF>001</nECF><nCOO>000123</nCOO></refECF></NFref>"),
            std::string::npos)
      << ide;
  EXPECT_TRUE(ok_) << Alertas();
}

TEST_F(IdeNFeW, ReferenciasInvalidasViramAlertas) {
  TNFrefCollectionItem& a = nota_.Ide.NFref.NovoItem();
  // Replaces the last character of the key with 9, or with 0 when it already is 9, so the check
  // digit never matches.
  a.refNFe = kChaveRef.substr(0, 43) + (kChaveRef.back() == '9' ? "0" : "9");
  // AAMM 2613 is expected to raise the period alert and model 4 the model alert, alongside the key
  // alert from refNFe.
  a.RefNF = {35, "2613", std::string(kCNPJDest), 4, 1, 1};
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B13/refNFe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido"), 1)
      << Alertas();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B16/AAMM(Ano e Mês) - Periodo inválido"), 1) << Alertas();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B18/mod(Modelo) - Modelo de documento inválido"), 1) << Alertas();
}

// A model 2 paper note draws no B18 alert at the fixture's default version but draws one at 3.1,
// so Gerar is run again after the version changes.
TEST_F(IdeNFeW, Modelo2DaNotaDePapelSoA_partirDe400) {
  nota_.Ide.NFref.NovoItem().RefNF = {35, "2611", std::string(kCNPJDest), 2, 1, 1};
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B18/mod"), 0) << Alertas();
  nota_.infNFe.Versao = 3.1;
  Gerar();
  EXPECT_EQ(AlertasCom(escritor_, "ID:B18/mod"), 1) << Alertas();
}

// All 501 references are written, yet exactly one alert is raised, the count alert; after Clear,
// exactly 500 references pass without alerts.
TEST_F(IdeNFeW, Mais500ReferenciasTodasEscritasEUmAlerta) {
  for (int i = 0; i < 501; ++i) nota_.Ide.NFref.NovoItem().refNFe = kChaveRef;
  const std::string xml = Gerar();
  EXPECT_EQ(Ocorrencias(xml, "<NFref>"), 501);
  EXPECT_EQ(escritor_.Gerador().ListaDeAlertas().size(), 1u) << Alertas();
  EXPECT_EQ(AlertasCom(escritor_,
                       "ID:B12a/NFref(Quantidade de Documento Fiscal) - Número de ocorrências maior "
                       "que o máximo permitido - Máximo 500."),
            1);
  nota_.Ide.NFref.Clear();
  for (int i = 0; i < 500; ++i) nota_.Ide.NFref.NovoItem().refNFe = kChaveRef;
  Gerar();
  EXPECT_TRUE(ok_) << Alertas();
}

}  // namespace
