// Where each layout lets an element of infNFe stand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "ArquivosTeste.h"
#include "ConferenciaLeiauteTeste.h"
#include "pcnLeiauteNFe.h"

namespace {

constexpr auto v200 = TVersaoLeiauteNFe::v200;
constexpr auto v310 = TVersaoLeiauteNFe::v310;
constexpr auto v400 = TVersaoLeiauteNFe::v400;

TEST(LeiauteNFe, VersionsAreTheThreeLayoutsOnly) {
  EXPECT_EQ(VersaoLeiauteNFe("2.00"), v200);
  EXPECT_EQ(VersaoLeiauteNFe("3.10"), v310);
  EXPECT_EQ(VersaoLeiauteNFe("4.00"), v400);
  for (const char* outra : {"", "4.0", "4", "4.01", "1.10", " 4.00", "4.00 ", "3.1"})
    EXPECT_FALSE(VersaoLeiauteNFe(outra).has_value()) << outra;
}

struct Caso {
  TVersaoLeiauteNFe versao;
  const char* xml;  // from infNFe on
  const char* esperado;
};

void ConferirCasos(std::initializer_list<Caso> casos) {
  for (const Caso& c : casos) EXPECT_EQ(ConferirLeiaute(c.versao, c.xml), c.esperado) << c.xml;
}

TEST(LeiauteNFe, PlacesOrderAndRepetitionOfLayout400) {
  ConferirCasos({
      {v400, "<infNFe><ide><cUF/><cNF/><natOp/><mod/></ide><emit><CNPJ/><xNome/></emit></infNFe>", "ok"},
      {v400, "<infNFe><ide/><emit/><dest/><det><prod/></det><det><prod/></det><total/></infNFe>", "ok"},
      {v400, "<infNFe><ide><emit/></ide></infNFe>", "elemento <emit> fora do lugar, dentro de <ide>"},
      {v400, "<infNFe><emit/><emit/></infNFe>", "elemento <emit> repetido em <infNFe>"},
      {v400, "<infNFe><dest/><emit/></infNFe>", "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
      {v400, "<infNFe><emit><cnpj/></emit></infNFe>", "elemento <cnpj> em <emit>: o leiaute o escreve <CNPJ>"},
      {v400, "<infNFe><ide><EMIT/></ide></infNFe>", "elemento <EMIT> em <ide>: o leiaute o escreve <emit>"},
      {v400, "<infNFe><det><total/></det></infNFe>", "elemento <total> fora do lugar, dentro de <det>"},
      {v400, "<infNFe><protNFe/></infNFe>", "elemento <protNFe> fora do lugar, dentro de <infNFe>"},
      {v400, "<infNFe><DigestValue/></infNFe>", "elemento <DigestValue> fora do lugar, dentro de <infNFe>"},
      {v400, "<NFe/>", "elemento <NFe> no lugar de <infNFe>"},
      {v400, "<infNFe><infNFe/></infNFe>", "elemento <infNFe> fora do lugar, dentro de <infNFe>"},
      // The reader takes the first of a name in ide: the note's own comes first.
      {v400, "<infNFe><ide><cUF/><NFref><refNF><cUF/></refNF></NFref></ide></infNFe>", "ok"},
      {v400, "<infNFe><ide><NFref><refNF><cUF/></refNF></NFref></ide></infNFe>",
       "elemento <cUF> dentro de <refNF> antes do <cUF> de <ide>"},
  });
}

TEST(LeiauteNFe, NothingOpensOnceInfNFeIsClosed) {
  TConferenciaLeiauteNFe c(v400);
  EXPECT_EQ(c.Abrir("infNFe"), "");
  EXPECT_EQ(c.Abrir("gFuturo"), "");
  EXPECT_TRUE(c.Ignorar());
  EXPECT_EQ(c.Abrir("ide"), "");
  EXPECT_FALSE(c.Ignorar());
  c.Fechar();
  c.Fechar();
  EXPECT_EQ(c.Abrir("infNFe"), "elemento <infNFe> depois de <infNFe>");
  EXPECT_EQ(c.Abrir("emit"), "elemento <emit> depois de <infNFe>");
}

TEST(LeiauteNFe, GroupsTheLayoutDoesNotNameArePassedOverWhole) {
  ConferirCasos({
      {v400, "<infNFe><gFuturo><vFuturo/></gFuturo></infNFe>", "ignorado <gFuturo>"},
      // A 4.00 name inside a later group is not a 4.00 field.
      {v400, "<infNFe><gFuturo><CNPJ/><emit/></gFuturo><emit/></infNFe>", "ignorado <gFuturo>"},
      // Order goes on from the last named element.
      {v400, "<infNFe><ide/><gFuturo/><emit/><gOutro/><dest/></infNFe>", "ignorado <gFuturo> <gOutro>"},
      {v400, "<infNFe><dest/><gFuturo/><emit/></infNFe>",
       "elemento <emit> fora de ordem em <infNFe> (depois de <dest>)"},
  });
}

// Names of the older layouts that 4.00 dropped are not read from a 4.00
// note, and a note of each layout is checked against its own places.
TEST(LeiauteNFe, EachLayoutHasItsOwnPlaces) {
  ConferirCasos({
      {v200,
       "<infNFe><ide><cUF/><indPag/><nNF/><dEmi/><dSaiEnt/><hSaiEnt/><tpNF/><cMunFG/><NFref/><tpImp/>"
       "</ide></infNFe>",
       "ok"},
      {v310, "<infNFe><ide><cUF/><indPag/><nNF/><dhEmi/><tpNF/><idDest/><cMunFG/><tpImp/><NFref/></ide></infNFe>",
       "ok"},
      {v400, "<infNFe><ide><cUF/><indPag/></ide></infNFe>", "elemento <indPag> fora do lugar, dentro de <ide>"},
      {v310, "<infNFe><ide><cMunFG/><NFref/><tpImp/></ide></infNFe>",
       "elemento <tpImp> fora de ordem em <ide> (depois de <NFref>)"},
      {v200, "<infNFe><ide><cMunFG/><tpImp/><NFref/></ide></infNFe>",
       "elemento <NFref> fora de ordem em <ide> (depois de <tpImp>)"},
      {v310, "<infNFe><ide><dEmi/></ide></infNFe>", "elemento <dEmi> fora do lugar, dentro de <ide>"},
      {v200, "<infNFe><ide><dhEmi/><idDest/></ide><pag/></infNFe>", "ignorado <dhEmi> <idDest> <pag>"},
      {v310, "<infNFe><pag><tPag/><vPag/></pag><pag><tPag/></pag></infNFe>", "ok"},
      {v400, "<infNFe><pag><detPag><indPag/><tPag/></detPag><vTroco/></pag></infNFe>", "ok"},
      {v400, "<infNFe><pag><tPag/></pag></infNFe>", "elemento <tPag> fora do lugar, dentro de <pag>"},
      {v310, "<infNFe><det><imposto><IPI><clEnq/><cEnq/><IPINT/></IPI></imposto></det></infNFe>", "ok"},
      {v400, "<infNFe><det><imposto><IPI><clEnq/><cEnq/><IPINT/></IPI></imposto></det></infNFe>", "ignorado <clEnq>"},
      {v400, "<infNFe><det><imposto><IPI><CLENQ/><cEnq/></IPI></imposto></det></infNFe>", "ignorado <CLENQ>"},
      {v310, "<infNFe><det><imposto><IPI><CLENQ/></IPI></imposto></det></infNFe>",
       "elemento <CLENQ> em <IPI>: o leiaute o escreve <clEnq>"},
      {v310, "<infNFe><det><prod><comb><cProdANP/><pMixGN/><CODIF/></comb></prod></det></infNFe>", "ok"},
      {v400, "<infNFe><det><prod><comb><cProdANP/><descANP/><pMixGN/></comb></prod></det></infNFe>",
       "ignorado <pMixGN>"},
      {v400, "<infNFe><det><prod><comb><ICMSComb><vBCICMS/></ICMSComb></comb></prod></det></infNFe>",
       "ignorado <ICMSComb>"},
      {v200, "<infNFe><det><imposto><ISSQN><cListServ/><cSitTrib/></ISSQN></imposto></det></infNFe>", "ok"},
      {v310, "<infNFe><det><imposto><ISSQN><cListServ/><cSitTrib/></ISSQN></imposto></det></infNFe>",
       "ignorado <cSitTrib>"},
      {v200, "<infNFe><exporta><UFEmbarq/><xLocEmbarq/></exporta></infNFe>", "ok"},
      {v200, "<infNFe><det><UFEmbarq/></det></infNFe>", "elemento <UFEmbarq> fora do lugar, dentro de <det>"},
      {v400, "<infNFe><exporta><UFEmbarq/><UFSaidaPais/><xLocExporta/></exporta></infNFe>", "ignorado <UFEmbarq>"},
      {v200,
       "<infNFe><det><imposto><ICMS><ICMS40><orig/><CST/><vICMS/><motDesICMS/></ICMS40></ICMS></imposto>"
       "</det></infNFe>",
       "ok"},
      {v310, "<infNFe><det><imposto><ICMS><ICMS40><orig/><CST/><vICMS/></ICMS40></ICMS></imposto></det></infNFe>",
       "elemento <vICMS> fora do lugar, dentro de <ICMS40>"},
      {v310, "<infNFe><infRespTec><CNPJ/></infRespTec></infNFe>", "ignorado <infRespTec>"},
  });
}

// Groups of later technical notes reuse 4.00 names; they do not refuse the note.
TEST(LeiauteNFe, GroupsOfLaterTechnicalNotesLoad) {
  ConferirCasos({
      {v400,
       "<infNFe><ide><cUF/><gCompraGov><tpEnteGov/></gCompraGov></ide><det><imposto><ICMS/>"
       "<IBSCBS><CST/><cClassTrib/><gIBSCBS><vBC/><gIBSUF><pIBSUF/></gIBSUF></gIBSCBS></IBSCBS>"
       "</imposto></det><total><ICMSTot><vNF/></ICMSTot><IBSCBSTot><vBCIBSCBS/><vNF/></IBSCBSTot></total>"
       "</infNFe>",
       "ignorado <gCompraGov> <IBSCBS> <IBSCBSTot>"},
      {v310, "<infNFe><det><imposto><IBSCBS><CST/></IBSCBS></imposto></det></infNFe>", "ignorado <IBSCBS>"},
  });
}

// A field read as text takes an element inside it for part of its value.
TEST(LeiauteNFe, AnElementInsideAFieldIsRefused) {
  ConferirCasos({
      {v400, "<infNFe><total><ICMSTot><vNF>500.00<z></z>1.00</vNF></ICMSTot></total></infNFe>",
       "elemento <z> dentro do campo <vNF>"},
      {v400, "<infNFe><emit><xNome><xNome/></xNome></emit></infNFe>", "elemento <xNome> dentro do campo <xNome>"},
      {v200, "<infNFe><ide><dEmi><IBSCBS/></dEmi></ide></infNFe>", "elemento <IBSCBS> dentro do campo <dEmi>"},
      {v310, "<infNFe><det><prod><comb><pMixGN><b/></pMixGN></comb></prod></det></infNFe>",
       "elemento <b> dentro do campo <pMixGN>"},
      // A field a later group holds is not read, whatever it holds.
      {v400, "<infNFe><total><IBSCBSTot><vNF><z/></vNF></IBSCBSTot></total></infNFe>", "ignorado <IBSCBSTot>"},
  });
}

// The committed table is what the generator makes from the shipped schemas.
TEST(LeiauteNFe, TableIsWhatTheGeneratorMakesFromTheShippedSchemas) {
  const std::string raiz = FISCORA_SOURCE_DIR;
  TempDir pasta("leiaute-nfe");
  const std::string gerada = pasta.File("tabela.inc");
  const std::string comando =
      "python3 '" + raiz + "/scripts/gerar-leiaute-nfe.py' '" + raiz + "/resources/schemas' '" + gerada + "'";
  ASSERT_EQ(std::system(comando.c_str()), 0) << comando;
  const std::string tabela = ReadFile(raiz + "/document/pcnLeiauteNFeTabela.inc");
  ASSERT_FALSE(tabela.empty());
  EXPECT_TRUE(ReadFile(gerada) == tabela) << "run " << comando << " and commit the result";
}

}  // namespace
