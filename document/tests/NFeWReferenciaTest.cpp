// Whole notes as a tax authority would receive them, written without an alert
// and checked by libxml2's xmllint against the published schema of layout 4.00:
// once with the empty signature the writer lays out, and once signed by
// xmlsec1 with a throw-away certificate (and that signature verified).

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ArquivosTeste.h"
#include "Clock.h"
#include "ComandoTeste.h"
#include "NotasReferenciaTeste.h"
#include "XmlTeste.h"
#include "ZetaDFeUtil.h"
#include "pcnNFeW.h"

namespace {

using namespace notas_referencia;

const std::string kEsquema = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";
// xmlsec1 finds the Id attribute on infNFe in the layout's namespace.
const std::string kIdInfNFe = "--id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe";

class NFeWReferencia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pasta_ = new TempDir("referencia");
    const ResultadoComando r =
        Executar("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj '/CN=Teste:" + std::string("11222333000181") +
                 "' -keyout '" + pasta_->File("k.pem") + "' -out '" + pasta_->File("c.pem") + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.saida;
  }
  static void TearDownTestSuite() {
    delete pasta_;
    pasta_ = nullptr;
  }
  void SetUp() override {
    Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
    Clock::SetUtcOffsetMinutes(-180);
  }
  void TearDown() override {
    Clock::ResetNow();
    Clock::ResetUtcOffset();
  }

  // Builds the note with the empty signature, checks it, signs it and checks
  // the signed text; returns the unsigned text.
  std::string Conferir(TNFe& nfe, std::int32_t idCSRT = 0, const std::string& csrt = "") {
    TNFeW w(nfe);
    w.Opcoes().GerarTagAssinatura = taSempre;
    w.IdCSRT = idCSRT;
    w.CSRT = csrt;
    const bool ok = w.BuildXml();
    std::string alertas;
    for (const std::string& a : w.Gerador().ListaDeAlertas()) alertas += a + "\n";
    EXPECT_TRUE(ok) << alertas;
    const std::string xml = w.Gerador().ArquivoFormatoXML();
    const ResultadoXmllint esquema = Xmllint("--noout --schema '" + kEsquema + "'", xml);
    EXPECT_EQ(esquema.status, 0) << esquema.saida;

    const std::string doc = pasta_->File("d.xml"), assinado = pasta_->File("s.xml");
    {
      std::ofstream out(doc, std::ios::binary);
      out << xml;
    }
    const ResultadoComando assina =
        Executar("xmlsec1 --sign --privkey-pem '" + pasta_->File("k.pem") + "," + pasta_->File("c.pem") + "' " +
                 kIdInfNFe + " --output '" + assinado + "' '" + doc + "' 2>&1");
    EXPECT_EQ(assina.status, 0) << assina.saida;
    const ResultadoComando esquemaAssinado =
        Executar("xmllint --noout --schema '" + kEsquema + "' '" + assinado + "' 2>&1");
    EXPECT_EQ(esquemaAssinado.status, 0) << esquemaAssinado.saida;
    const ResultadoComando confere = Executar("xmlsec1 --verify --trusted-pem '" + pasta_->File("c.pem") + "' " +
                                              kIdInfNFe + " '" + assinado + "' 2>&1");
    EXPECT_EQ(confere.status, 0) << confere.saida;
    return xml;
  }

  static TempDir* pasta_;
};

TempDir* NFeWReferencia::pasta_ = nullptr;

Currency Centavos(Currency v) {
  const std::int64_t centavo = Currency::Scale / 100;
  const std::int64_t r = v.Raw();
  return Currency::FromRaw((r + (r < 0 ? -centavo / 2 : centavo / 2)) / centavo * centavo);
}

// The item's taxes rounded to cents, as they are printed and added up.
void ArredondarImpostos(TNFe& nfe) {
  for (TDetCollectionItem& d : nfe.Det) {
    d.Imposto.ICMS.vICMS = Centavos(d.Imposto.ICMS.vICMS);
    d.Imposto.PIS.vPIS = Centavos(d.Imposto.PIS.vPIS);
    d.Imposto.COFINS.vCOFINS = Centavos(d.Imposto.COFINS.vCOFINS);
  }
}

}  // namespace

// An import from abroad: the foreign supplier, an import declaration with its
// addition and import tax, an invoice in two instalments, the carrier with its
// truck and trailer, and volumes with seals.
TEST_F(NFeWReferencia, NormalRegimeImportWithInstalmentsCarrierAndVolumes) {
  TNFe nfe;
  Cabecalho(nfe, 2001);
  nfe.Ide.natOp = "Importação de mercadoria";
  nfe.Ide.tpNF = tpnfEntrada;
  nfe.Ide.idDest = iddestExterior;
  Emitente(nfe, crtRegimeNormal);
  TDest& d = nfe.Dest;
  d.idEstrangeiro = "CN9988776655";
  d.xNome = "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
  d.EnderDest.xLgr = "Nanjing Road";
  d.EnderDest.nro = "88";
  d.EnderDest.xBairro = "Huangpu";
  d.EnderDest.cPais = 1600;
  d.EnderDest.xPais = "CHINA";
  d.indIEDest = indiedestNaoContribuinte;

  TDetCollectionItem& det = Item(nfe, 10, 250);
  det.Prod.CFOP = "3102";
  TDICollectionItem& di = det.Prod.DI.NovoItem();
  di.nDI = "260123456789";
  di.dDI = EncodeDate(2026, 12, 1);
  di.xLocDesemb = "Porto de Santos";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2026, 12, 5);
  di.tpViaTransp = tpviaMaritima;
  di.vAFRMM = Currency(65);
  di.tpIntermedio = tpintermedioContaPropria;
  di.cExportador = "SHANGHAI-EXP-01";
  TAdiCollectionItem& adi = di.adi.NovoItem();
  adi.nAdicao = 1;
  adi.nSeqAdic = 1;
  adi.cFabricante = "FAB-CN-7";
  det.Imposto.II.vBC = Currency(2500);
  det.Imposto.II.vDespAdu = Currency(120);
  det.Imposto.II.vII = Currency(350);
  det.Imposto.II.vIOF = Currency();
  ArredondarImpostos(nfe);
  Totais(nfe);

  TTransp& t = nfe.Transp;
  t.modFrete = modfreteDestinatario;
  t.Transporta = {"11444777000161", "Transportes Rápidos Ltda", "110042490114", "Rua do Porto, 10", "Santos", "SP"};
  t.veicTransp = {"ABC1D23", "SP", "RNTC001"};
  auto& reboque = t.reboque.NovoItem();
  reboque.placa = "XYZ9K87";
  reboque.UF = "SP";
  for (int i = 1; i <= 2; ++i) {
    TVolCollectionItem& v = t.vol.NovoItem();
    v.qVol = 5;
    v.esp = "CAIXA";
    v.marca = "ACME";
    v.nVol = std::to_string(i);
    v.pesoL = Currency(120);
    v.pesoB = Valor("125.5");
    v.lacres.NovoItem().nLacre = "LACRE-" + std::to_string(i);
  }

  const Currency total = nfe.Total.ICMSTot.vNF;
  nfe.Cobr.Fat = {"FAT-2001", total, Currency(), total};
  const Currency metade = Centavos(Currency::FromRaw(total.Raw() / 2));
  nfe.Cobr.dup.NovoItem() = {"001", EncodeDate(2027, 1, 12), metade};
  nfe.Cobr.dup.NovoItem() = {"002", EncodeDate(2027, 2, 12), total - metade};
  Pagamento(nfe, tpagBoletoBancario);
  nfe.pag[0].indPag = indpagAPrazo;
  nfe.InfAdic.infCpl = "Declaração de importação 260123456789";
  ResponsavelTecnico(nfe);

  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"dup\"])"), "2");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"ICMSTot\"]/*[local-name()=\"vII\"]"), "350.00");
}

TEST_F(NFeWReferencia, SimplesNacional) {
  TNFe nfe;
  Cabecalho(nfe, 2002);
  Emitente(nfe, crtSimplesNacional);
  Destinatario(nfe);
  for (int i = 0; i < 2; ++i) {
    TDetCollectionItem& det = Item(nfe, 3, 40 + i);
    det.Imposto.ICMS = TICMS{};
    det.Imposto.ICMS.orig = origNacional;
    det.Imposto.ICMS.CSOSN = icmssn102;
    det.Imposto.PIS = TPIS{};
    det.Imposto.PIS.CST = cstpis99;
    det.Imposto.COFINS = TCOFINS{};
    det.Imposto.COFINS.CST = cstcofins99;
  }
  Totais(nfe);
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagDinheiro);
  nfe.InfAdic.infCpl = "Documento emitido por ME ou EPP optante pelo Simples Nacional";
  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"CRT\"]"), "1");
}

// The consumer note: no recipient, the QR code supplement and a card payment.
TEST_F(NFeWReferencia, ConsumerNoteWithSupplementAndCardPayment) {
  TNFe nfe;
  Cabecalho(nfe, 2003);
  nfe.Ide.mod = 65;
  nfe.Ide.tpImp = tiNFCe;
  nfe.Ide.indFinal = indfinalConsumidorFinal;
  Emitente(nfe, crtRegimeNormal);
  Item(nfe, 1, 30);
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagCartaoCredito);
  TpagCollectionItem& cartao = nfe.pag[0];
  cartao.tpIntegra = tpintegraIntegrado;
  cartao.CNPJ = "11444777000161";
  cartao.tBand = tbandElo;
  cartao.cAut = "000123";
  nfe.pag.vTroco = Currency();

  const std::string chave =
      MontarChaveAcesso(35, nfe.Emit.CNPJCPF, 1, nfe.Ide.dEmi, nfe.Ide.nNF, 1, nfe.Ide.cNF, nfe.Ide.mod);
  nfe.infNFeSupl.qrCode = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=" + chave + "|2|2|1|" +
                          "0123456789abcdef0123456789abcdef01234567";
  nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";

  const std::string xml = Conferir(nfe);
  EXPECT_EQ(xml.find("<dest>"), std::string::npos);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"card\"]/*[local-name()=\"tBand\"]"), "06");
  EXPECT_NE(xml.find("<qrCode><![CDATA[" + nfe.infNFeSupl.qrCode + "]]></qrCode>"), std::string::npos);
}

// A product and a service on one note: the service item carries ISSQN in
// place of ICMS and the note the service totals.
TEST_F(NFeWReferencia, ItemWithIssqn) {
  TNFe nfe;
  Cabecalho(nfe, 2004);
  Emitente(nfe, crtRegimeNormal);
  nfe.Emit.IM = "12345678";
  nfe.Emit.CNAE = "4520001";
  Destinatario(nfe);
  Item(nfe, 1, 80);
  TDetCollectionItem& servico = Item(nfe, 1, 120);
  servico.Prod.cProd = "S1";
  servico.Prod.xProd = "Mão de obra de instalação";
  servico.Prod.NCM = "00";
  servico.Prod.CFOP = "5933";
  servico.Imposto.ICMS = TICMS{};
  TISSQN& iss = servico.Imposto.ISSQN;
  iss.vBC = Currency(120);
  iss.vAliq = Currency(5);
  iss.vISSQN = Currency(6);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.indISS = indissExigivel;
  iss.indIncentivo = indincentivoNao;
  ArredondarImpostos(nfe);
  Totais(nfe);
  // The service stays out of the ICMS totals and goes to the service totals.
  TICMSTot& t = nfe.Total.ICMSTot;
  t.vProd = Currency(80);
  t.vPIS = nfe.Det[0].Imposto.PIS.vPIS;
  t.vCOFINS = nfe.Det[0].Imposto.COFINS.vCOFINS;
  t.vNF = Currency(200);
  TISSQNtot& s = nfe.Total.ISSQNtot;
  s.vServ = Currency(120);
  s.vBC = Currency(120);
  s.vISS = Currency(6);
  s.vPIS = servico.Imposto.PIS.vPIS;
  s.vCOFINS = servico.Imposto.COFINS.vCOFINS;
  s.dCompet = EncodeDate(2026, 12, 12);
  s.cRegTrib = cregtribMEEPP;
  nfe.Transp.modFrete = modfreteSemFrete;
  Pagamento(nfe, tpagDinheiro);

  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"ISSQNtot\"]/*[local-name()=\"dCompet\"]"), "2026-12-12");
  EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"det\"][2]//*[local-name()=\"ICMS\"])"), "0");
}

// Sale to a consumer in another state who pays no ICMS: the destination
// state's share goes in ICMSUFDest and in the totals.
TEST_F(NFeWReferencia, InterstateSaleToFinalConsumer) {
  TNFe nfe;
  Cabecalho(nfe, 2005);
  nfe.Ide.idDest = iddestInterestadual;
  nfe.Ide.indFinal = indfinalConsumidorFinal;
  nfe.Ide.indPres = indpresInternet;
  Emitente(nfe, crtRegimeNormal);
  Destinatario(nfe);
  nfe.Dest.CNPJCPF = "12345678909";
  nfe.Dest.EnderDest.cMun = 4106902;
  nfe.Dest.EnderDest.xMun = "Curitiba";
  nfe.Dest.EnderDest.UF = "PR";
  nfe.Dest.EnderDest.CEP = 80020000;
  TDetCollectionItem& det = Item(nfe, 2, 500);
  det.Prod.CFOP = "6108";
  det.Imposto.ICMS.pICMS = Currency(12);
  det.Imposto.ICMS.vICMS = Currency(120);
  TICMSUFDest& u = det.Imposto.ICMSUFDest;
  u.vBCUFDest = Currency(1000);
  u.vBCFCPUFDest = Currency(1000);
  u.pFCPUFDest = Currency(2);
  u.pICMSUFDest = Valor("19.5");
  u.pICMSInter = Currency(12);
  u.pICMSInterPart = Currency(100);
  u.vFCPUFDest = Currency(20);
  u.vICMSUFDest = Currency(75);
  u.vICMSUFRemet = Currency();
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.Transp.modFrete = modfreteRemetente;
  nfe.Transp.Transporta.xNome = "Correios";
  nfe.Transp.vol.NovoItem().qVol = 1;
  Pagamento(nfe, tpagCartaoCredito);
  nfe.pag[0].tpIntegra = tpintegraNaoIntegrado;

  const std::string xml = Conferir(nfe);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"ICMSTot\"]/*[local-name()=\"vICMSUFDest\"]"), "75.00");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"ICMSUFDest\"]/*[local-name()=\"pICMSInterPart\"]"), "100.0000");
}

TEST_F(NFeWReferencia, TechnicalResponsibleWithCsrt) {
  TNFe nfe;
  VendaSimples(nfe, 3);
  ArredondarImpostos(nfe);
  Totais(nfe);
  nfe.pag[0].vPag = nfe.Total.ICMSTot.vNF;
  ResponsavelTecnico(nfe);
  const std::string csrt = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  const std::string xml = Conferir(nfe, 7, csrt);
  const std::string chave = TextoXPath(xml, "substring(//*[local-name()=\"infNFe\"]/@Id, 4)");
  ASSERT_EQ(chave.size(), 44u);
  setenv("CSRT", csrt.c_str(), 1);
  setenv("KEY", chave.c_str(), 1);
  ResultadoComando openssl = Executar("printf %s \"$CSRT$KEY\" | openssl dgst -sha1 -binary | base64");
  ASSERT_EQ(openssl.status, 0);
  if (!openssl.saida.empty() && openssl.saida.back() == '\n') openssl.saida.pop_back();
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"hashCSRT\"]"), openssl.saida);
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"idCSRT\"]"), "07");
}
