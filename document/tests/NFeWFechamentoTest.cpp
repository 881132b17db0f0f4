// Payment, additional information, export, purchase, sugar cane and the
// technical responsible as the writer puts them into a note.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ComandoTeste.h"
#include "EscritorGruposTeste.h"
#include "XmlTeste.h"

// In 4.00 an empty payment list still writes an empty pag and raises exactly one alert for too few
// detPag.
TEST(NFeWPag, EmptyPaymentListIsAnAlertIn400) {
  EscritorGrupos e;
  e.w.WritePag();
  ASSERT_EQ(e.Alertas().size(), 1u);
  EXPECT_NE(e.Alertas()[0].find("ID:YA01a/detPag(Grupo Detalhamento do Pagamento) - Número de ocorrências menor "
                                "que o mínimo permitido - Mínimo 1."),
            std::string::npos);
  EXPECT_EQ(e.Xml(), "<pag></pag>");
}

// Currency::FromText values print with two decimals, 50 as 50.00 and 5.5 as 5.50; indPag 0 leads
// detPag, and vTroco follows the entries.
TEST(NFeWPag, CashPaymentWithChange) {
  EscritorGrupos e;
  auto& p = e.nfe.pag.NovoItem();
  p.tPag = tpagDinheiro;
  p.vPag = Currency::FromText("50");
  p.indPag = indpagAVista;
  e.nfe.pag.vTroco = Currency::FromText("5.5");
  e.w.WritePag();
  EXPECT_EQ(e.Xml(),
            "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>50.00</vPag></detPag><vTroco>5.50</vTroco></pag>");
  EXPECT_TRUE(e.Alertas().empty());
}

// card is written for card means only when an integration type or an acquirer CNPJ is set: credit
// with neither gives no card, integrated without a CNPJ gives only tpIntegra, a CNPJ adds tBand
// and cAut, and a cheque gets no card whatever is set.
TEST(NFeWPag, CardGroupByMeansIntegrationAndAcquirer) {
  struct Caso {
    TCodigoTPag tPag;
    TCodigoTpIntegra tpIntegra;
    const char* cnpj;
    const char* detPag;
    std::size_t alertas;
  };
  const std::vector<Caso> casos = {
      {tpagCartaoCredito, tpintegraNenhum, "", "<tPag>03</tPag><vPag>10.00</vPag>", 0},
      {tpagCartaoCredito, tpintegraIntegrado, "",
       "<tPag>03</tPag><vPag>10.00</vPag><card><tpIntegra>1</tpIntegra></card>", 0},
      {tpagCartaoDebito, tpintegraNaoIntegrado, "11222333000181",
       "<tPag>04</tPag><vPag>10.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ>"
       "<tBand>02</tBand><cAut>AUT-77</cAut></card>",
       0},
      // An acquirer without integration type: the required element is empty.
      {tpagCartaoCredito, tpintegraNenhum, "11222333000181",
       "<tPag>03</tPag><vPag>10.00</vPag><card><tpIntegra/><CNPJ>11222333000181</CNPJ>"
       "<tBand>02</tBand><cAut>AUT-77</cAut></card>",
       1},
      {tpagCheque, tpintegraIntegrado, "11222333000181", "<tPag>02</tPag><vPag>10.00</vPag>", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.detPag);
    EscritorGrupos e;
    auto& p = e.nfe.pag.NovoItem();
    p.tPag = c.tPag;
    p.vPag = Currency(10);
    p.tpIntegra = c.tpIntegra;
    p.CNPJ = c.cnpj;
    p.tBand = tbandMastercard;
    p.cAut = "AUT-77";
    e.w.WritePag();
    EXPECT_EQ(e.Xml(), std::string("<pag><detPag>") + c.detPag + "</detPag></pag>");
    EXPECT_EQ(e.Alertas().size(), c.alertas);
  }
}

// A 3.10 consumer note (mod 65) gets one pag per payment holding only tPag and vPag; indPag and
// vTroco are left out without any alert.
TEST(NFeWPag, ConsumerNoteOf310HasOnePagPerPayment) {
  EscritorGrupos e(3.1);
  e.nfe.Ide.mod = 65;
  for (TCodigoTPag t : {tpagDinheiro, tpagValeAlimentacao}) {
    auto& p = e.nfe.pag.NovoItem();
    p.tPag = t;
    p.vPag = Currency(7);
    p.indPag = indpagAPrazo;
  }
  e.nfe.pag.vTroco = Currency(1);
  e.w.WritePag();
  EXPECT_EQ(e.Xml(), "<pag><tPag>01</tPag><vPag>7.00</vPag></pag><pag><tPag>10</tPag><vPag>7.00</vPag></pag>");
  EXPECT_TRUE(e.Alertas().empty());
}

// 101 payments pass the limit of 100; they raise a single alert, and all 101 are still written.
TEST(NFeWPag, MoreThan100PaymentsAreWrittenWithOneAlert) {
  EscritorGrupos e;
  for (int i = 0; i < 101; ++i) e.nfe.pag.NovoItem().vPag = Currency(1);
  e.w.WritePag();
  ASSERT_EQ(e.Alertas().size(), 1u);
  EXPECT_NE(e.Alertas()[0].find("ID:YA01/pag() - Número de ocorrências maior que o máximo permitido - Máximo 100."),
            std::string::npos);
  EXPECT_EQ(TextoXPath(e.Xml(), "count(/pag/detPag)"), "101");
}

// An infCpl of spaces only counts as empty, so the whole group is left out.
TEST(NFeWInfAdic, NothingFilledWritesNothing) {
  EscritorGrupos e;
  e.nfe.InfAdic.infCpl = "   ";
  e.w.WriteInfAdic();
  EXPECT_EQ(e.Xml(), "");
}

// The newline in infCpl is written as ";"; obsCont keeps the spaces around the field name while
// obsFisco trims them; federal justice writes indProc 1.
TEST(NFeWInfAdic, ObservationsKeepOrTrimTheFieldName) {
  EscritorGrupos e;
  e.nfe.InfAdic.infCpl = "Pedido 12\nentregar cedo";
  auto& c = e.nfe.InfAdic.obsCont.NovoItem();
  c.xCampo = " Vendedor ";
  c.xTexto = "Ana";
  auto& f = e.nfe.InfAdic.obsFisco.NovoItem();
  f.xCampo = " Vendedor ";
  f.xTexto = "Ana";
  auto& p = e.nfe.InfAdic.procRef.NovoItem();
  p.nProc = "PROC-1";
  p.indProc = indprocJusticaFederal;
  e.w.WriteInfAdic();
  EXPECT_EQ(e.Xml(),
            "<infAdic><infCpl>Pedido 12;entregar cedo</infCpl>"
            "<obsCont xCampo=\" Vendedor \"><xTexto>Ana</xTexto></obsCont>"
            "<obsFisco xCampo=\"Vendedor\"><xTexto>Ana</xTexto></obsFisco>"
            "<procRef><nProc>PROC-1</nProc><indProc>1</indProc></procRef></infAdic>");
  EXPECT_TRUE(e.Alertas().empty());
}

// A 21-character name gets a Z05 length alert but is written whole, 20 characters pass, and a name
// of spaces in obsFisco gets a Z08 empty alert, so there are exactly two alerts.
TEST(NFeWInfAdic, FieldNameLengthAndEmptiness) {
  EscritorGrupos e;
  e.nfe.InfAdic.obsCont.NovoItem() = {std::string(21, 'c'), "x"};
  e.nfe.InfAdic.obsCont.NovoItem() = {std::string(20, 'c'), "x"};
  e.nfe.InfAdic.obsFisco.NovoItem() = {"  ", "x"};
  e.w.WriteInfAdic();
  EXPECT_NE(e.Xml().find("xCampo=\"" + std::string(21, 'c') + "\""), std::string::npos);  // written whole
  EXPECT_EQ(e.Contar("ID:Z05/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."), 1);
  EXPECT_EQ(e.Contar("ID:Z08/xCampo(Identificação do Campo) - Nenhum valor informado."), 1);
  EXPECT_EQ(e.Alertas().size(), 2u);
  // The observation groups stay out of the alert path.
  EXPECT_EQ(e.Contar("TAG:<infAdic> ID:Z05"), 1);
}

// A field name is user text: whatever it holds, the note stays well formed
// and the attribute reads back as typed.
TEST(NFeWInfAdic, FieldNameIsEncodedInTheAttribute) {
  // Quotes, angle brackets, an ampersand, an apostrophe and a text that would close the element
  // must all come back as typed, with infAdic still holding exactly two children.
  const std::vector<std::string> nomes = {R"(a"b)", "<x>", "P&D", "it's", R"("/><evil a=")"};
  for (const std::string& nome : nomes) {
    SCOPED_TRACE(nome);
    EscritorGrupos e;
    e.nfe.InfAdic.obsCont.NovoItem() = {nome, "t"};
    e.nfe.InfAdic.obsFisco.NovoItem() = {nome, "t"};
    e.w.WriteInfAdic();
    ASSERT_EQ(ProblemaDeFormacao(e.Xml()), "");
    EXPECT_EQ(TextoXPath(e.Xml(), "/infAdic/obsCont/@xCampo"), nome);
    EXPECT_EQ(TextoXPath(e.Xml(), "/infAdic/obsFisco/@xCampo"), nome);
    EXPECT_EQ(TextoXPath(e.Xml(), "count(/infAdic/*)"), "2");
  }
}

// The limit alert for 11 obsCont entries comes before the alert for the first entry's empty name,
// and all 11 entries are written.
TEST(NFeWInfAdic, ElevenTaxpayerObservationsAlertBeforeTheEntries) {
  EscritorGrupos e;
  e.nfe.InfAdic.obsCont.NovoItem() = {"", "vazio"};
  for (int i = 0; i < 10; ++i) e.nfe.InfAdic.obsCont.NovoItem() = {"c" + std::to_string(i), "t"};
  e.w.WriteInfAdic();
  ASSERT_EQ(e.Alertas().size(), 2u);
  EXPECT_NE(e.Alertas()[0].find("ID:Z04/obsCont(Observações de interesse do contribuite) - Número de ocorrências "
                                "maior que o máximo permitido - Máximo 10."),
            std::string::npos);
  EXPECT_NE(e.Alertas()[1].find("ID:Z05/xCampo"), std::string::npos);
  EXPECT_EQ(TextoXPath(e.Xml(), "count(/infAdic/obsCont)"), "11");
}

// In 4.00, xLocDespacho alone writes nothing, UF ZZ is written but raises one alert, and layout
// 2.00 writes only UFEmbarq and xLocEmbarq.
TEST(NFeWExporta, ShapesByLayout) {
  struct Caso {
    double versao;
    TExporta exporta;
    const char* xml;
    std::size_t alertas;
  };
  const std::vector<Caso> casos = {
      {4.0, {"", "", "", "", "Porto seco"}, "", 0},
      {4.0,
       {"", "", "SP", "Porto de Santos", "Porto seco"},
       "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>Porto de Santos</xLocExporta>"
       "<xLocDespacho>Porto seco</xLocDespacho></exporta>",
       0},
      {4.0,
       {"", "", "ZZ", "Santos", ""},
       "<exporta><UFSaidaPais>ZZ</UFSaidaPais><xLocExporta>Santos</xLocExporta></exporta>",
       1},
      {2.0,
       {"PR", "Paranagua", "SP", "Santos", "x"},
       "<exporta><UFEmbarq>PR</UFEmbarq><xLocEmbarq>Paranagua</xLocEmbarq></exporta>",
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    EscritorGrupos e(c.versao);
    e.nfe.exporta = c.exporta;
    e.w.WriteExporta();
    EXPECT_EQ(e.Xml(), c.xml);
    EXPECT_EQ(e.Alertas().size(), c.alertas);
  }
}

// A field with text other than spaces writes compra, while a single space in xCont counts as
// empty.
TEST(NFeWCompra, WrittenWhenAnyFieldIsFilled) {
  EscritorGrupos e;
  e.nfe.compra.xPed = "PED-42";
  e.w.WriteCompra();
  EXPECT_EQ(e.Xml(), "<compra><xPed>PED-42</xPed></compra>");
  EscritorGrupos vazio;
  vazio.nfe.compra.xCont = " ";
  vazio.w.WriteCompra();
  EXPECT_EQ(vazio.Xml(), "");
}

// A deduction alone still writes the three month totals with ten decimals and the three values
// with two, all zero; the empty safra and ref are left out.
TEST(NFeWCana, OneDeductionWritesTheZeroTotals) {
  EscritorGrupos e;
  auto& d = e.nfe.cana.deduc.NovoItem();
  d.xDed = "Taxa";
  d.vDed = Currency::FromText("1.25");
  e.w.WriteCana();
  EXPECT_EQ(e.Xml(),
            "<cana><qTotMes>0.0000000000</qTotMes><qTotAnt>0.0000000000</qTotAnt><qTotGer>0.0000000000</qTotGer>"
            "<deduc><xDed>Taxa</xDed><vDed>1.25</vDed></deduc>"
            "<vFor>0.00</vFor><vTotDed>0.00</vTotDed><vLiqFor>0.00</vLiqFor></cana>");
  EXPECT_TRUE(e.Alertas().empty());
}

// 32 daily supplies pass the limit of 31 and raise one alert, yet all 32 are written with their
// day attribute; quantities print with ten decimals, so 1.5 becomes 1.5000000000.
TEST(NFeWCana, DailySuppliesCarryTheDayAndAreLimitedTo31) {
  EscritorGrupos e;
  e.nfe.cana.safra = "2025/2026";
  e.nfe.cana.ref = "03/2026";
  for (int dia = 1; dia <= 32; ++dia) {
    auto& f = e.nfe.cana.forDia.NovoItem();
    f.dia = dia;
    f.qtde = Currency::FromText("1.5");
  }
  e.nfe.cana.qTotMes = 48;
  e.w.WriteCana();
  EXPECT_EQ(e.Contar("ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - Número de ocorrências maior que o "
                     "máximo permitido - Máximo 31."),
            1);
  EXPECT_EQ(e.Alertas().size(), 1u);
  EXPECT_NE(e.Xml().find("<cana><safra>2025/2026</safra><ref>03/2026</ref><forDia dia=\"1\"><qtde>1.5000000000</qtde>"
                         "</forDia>"),
            std::string::npos);
  EXPECT_EQ(TextoXPath(e.Xml(), "count(/cana/forDia)"), "32");
  EXPECT_EQ(TextoXPath(e.Xml(), "/cana/forDia[32]/@dia"), "32");
  EXPECT_EQ(TextoXPath(e.Xml(), "/cana/qTotMes"), "48.0000000000");
}

namespace {

// The hash as the openssl tool computes it, apart from our own digest code.
std::string HashPeloOpenssl(const std::string& csrt, const std::string& chave) {
  // The code and the key reach the shell through environment variables, so neither is read as
  // shell syntax; the newline base64 adds is removed, and a failed command yields text that no
  // hash can equal.
  setenv("CSRT", csrt.c_str(), 1);
  setenv("KEY", chave.c_str(), 1);
  ResultadoComando r = Executar("printf %s \"$CSRT$KEY\" | openssl dgst -sha1 -binary | base64");
  if (!r.saida.empty() && r.saida.back() == '\n') r.saida.pop_back();
  return r.status == 0 ? r.saida : "openssl failed";
}

// The CNPJ's punctuation is stripped on writing, as the expected text shows.
void ResponsavelTecnico(TNFe& nfe) {
  nfe.infRespTec.CNPJ = "11.222.333/0001-81";
  nfe.infRespTec.xContato = "Suporte Fiscora";
  nfe.infRespTec.email = "suporte@fiscora.example";
  nfe.infRespTec.fone = "4133334444";
}

}  // namespace

// No hash is written when IdCSRT is 0 or the CSRT is empty, and without a CNPJ the group is left
// out entirely.
TEST(NFeWInfRespTec, WithoutIdOrCodeNoHash) {
  for (const auto& [id, csrt] : std::vector<std::pair<int, std::string>>{{0, "SEGREDO"}, {1, ""}}) {
    EscritorGrupos e;
    ResponsavelTecnico(e.nfe);
    e.w.IdCSRT = id;
    e.w.CSRT = csrt;
    e.w.WriteInfRespTec();
    EXPECT_EQ(e.Xml(),
              "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte Fiscora</xContato>"
              "<email>suporte@fiscora.example</email><fone>4133334444</fone></infRespTec>");
    EXPECT_TRUE(e.Alertas().empty());
  }
  EscritorGrupos semCnpj;
  semCnpj.nfe.infRespTec.xContato = "Alguém";
  semCnpj.w.WriteInfRespTec();
  EXPECT_EQ(semCnpj.Xml(), "");
}

TEST(NFeWInfRespTec, BadCnpjIsAnAlert) {
  EscritorGrupos e;
  ResponsavelTecnico(e.nfe);
  // Changing the last digit breaks the CNPJ check, which raises the content alert.
  e.nfe.infRespTec.CNPJ = "11222333000182";
  e.w.WriteInfRespTec();
  EXPECT_EQ(e.Contar("ID:#82/CNPJ(CNPJ(MF)) - Conteúdo inválido."), 1);
}

// The key comes from the build, so the hash is checked on a whole note.
TEST(NFeWInfRespTec, HashOfTheCodeAndTheKeyAsOpensslComputesIt) {
  EscritorGrupos e;
  TNFe& nfe = e.nfe;
  nfe.Ide.cUF = 41;
  nfe.Ide.mod = 55;
  nfe.Ide.serie = 1;
  nfe.Ide.nNF = 321;
  nfe.Ide.cNF = 30127391;
  nfe.Ide.dEmi = EncodeDateTime(2026, 6, 1, 10, 0, 0, 0);
  nfe.Emit.CNPJCPF = "11222333000181";
  ResponsavelTecnico(nfe);
  const std::string csrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  e.w.IdCSRT = 1;
  e.w.CSRT = csrt;
  (void)e.w.BuildXml();
  // The code followed by the 44-character key goes through SHA-1, and base64 of its 20 bytes is 28
  // characters.
  const std::string chave = e.w.ChaveAcesso();
  ASSERT_EQ(chave.size(), 44u);
  const std::string grupo = e.Grupo("infRespTec");
  // idCSRT is written with two digits, so 1 becomes "01".
  EXPECT_EQ(TextoXPath(grupo, "/infRespTec/idCSRT"), "01");
  const std::string hash = TextoXPath(grupo, "/infRespTec/hashCSRT");
  EXPECT_EQ(hash.size(), 28u);
  EXPECT_EQ(hash, HashPeloOpenssl(csrt, chave));
  EXPECT_EQ(e.Xml().find(csrt), std::string::npos);  // the code itself never goes into the note
}

// A note read back from its file carries its own hash; writing it again must
// not change the signed text, whatever the settings now hold.
TEST(NFeWInfRespTec, HashTheNoteCarriesIsKept) {
  // Whether the writer has no code or a different one, the note's stored idCSRT 7 and hash are
  // written unchanged, with the id padded to "07".
  for (const auto& [id, csrt] : std::vector<std::pair<int, std::string>>{{0, ""}, {1, "OUTRO-CSRT"}}) {
    EscritorGrupos e;
    ResponsavelTecnico(e.nfe);
    e.nfe.infRespTec.idCSRT = 7;
    e.nfe.infRespTec.hashCSRT = "npX4sjthmWJVB56oHy53ZWDXSEQ=";
    e.w.IdCSRT = id;
    e.w.CSRT = csrt;
    e.w.WriteInfRespTec();
    EXPECT_EQ(e.Xml(),
              "<infRespTec><CNPJ>11222333000181</CNPJ><xContato>Suporte Fiscora</xContato>"
              "<email>suporte@fiscora.example</email><fone>4133334444</fone><idCSRT>07</idCSRT>"
              "<hashCSRT>npX4sjthmWJVB56oHy53ZWDXSEQ=</hashCSRT></infRespTec>");
  }
}
