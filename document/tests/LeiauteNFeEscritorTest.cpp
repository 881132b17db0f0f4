// What the program's writer writes at layouts 2.00, 3.10 and 4.00, with every
// group it can write filled, stands where that layout places it: a note it
// wrote loads again.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Clock.h"
#include "ConferenciaLeiauteTeste.h"
#include "ImpostosTeste.h"
#include "NotasReferenciaTeste.h"
#include "OcorrenciasLeiauteTeste.h"
#include "ProdCompletoTeste.h"
#include "pcnLeiauteNFe.h"
#include "pcnLeiauteNFeTabela.h"
#include "pcnNFeW.h"

namespace {

using namespace notas_referencia;

// Builds the fullest notes the writer can write for layouts 2.00, 3.10 and 4.00, in both the
// regime-normal and Simples Nacional regimes, and checks them with ConferirLeiaute. Each helper
// fills one area of the note: ICMS situations, other taxes, special products, a service item, the
// parties, and the closing groups. NotaCheia calls these helpers in a fixed order, with Totais
// after the items. Escrever writes the note with a signature and CSRT. The second test cuts out or
// renames single elements of that XML and expects the checker to refuse required ones. kUm, a
// one-unit amount, fills every value so optional parts are written.
const Currency kUm = Currency(1);

// Every amount filled, so every optional run of the situation's group is written.
void EncherIcms(TICMS& i) {
  PreencherMontantesIcms(i, kUm);
  i.UFST = "SP";
}

void TodosOsIcms(TNFe& nfe) {
  for (const TCodigoCSTICMS cst :
       {csticms00, csticms10, csticms20, csticms30, csticms40, csticms41, csticms50, csticms51, csticms60, csticms70,
        csticms90, csticmsPartilha10, csticmsPartilha90, csticmsRepasse41, csticmsRepasse60}) {
    // Each situation in the list is set on the item Item(nfe, 1, 10) gives in that pass, after
    // EncherIcms has filled its amounts.
    TICMS& icms = Item(nfe, 1, 10).Imposto.ICMS;
    EncherIcms(icms);
    icms.CST = cst;
  }
}

void TodosOsIcmsSimples(TNFe& nfe) {
  for (const TCodigoCSOSN csosn :
       {icmssn101, icmssn102, icmssn103, icmssn201, icmssn202, icmssn203, icmssn300, icmssn400, icmssn500, icmssn900}) {
    TICMS& icms = Item(nfe, 1, 10).Imposto.ICMS;
    EncherIcms(icms);
    icms.CSOSN = csosn;
  }
}

// The other taxes of an item: IPI both ways, import tax, PIS and COFINS of
// every kind with their ST, the destination state's share, returned goods.
void OutrosImpostos(TNFe& nfe) {
  const struct {
    TCodigoCSTIPI ipi;
    TCodigoCSTPIS pis;
    TCodigoCSTCOFINS cofins;
  } kinds[] = {{cstipi50, cstpis01, cstcofins01},
               {cstipi53, cstpis03, cstcofins03},
               {cstipi99, cstpis04, cstcofins04},
               {cstipi50, cstpis99, cstcofins99}};
  bool porQuantidade = false;
  for (const auto& k : kinds) {
    TDetCollectionItem& det = Item(nfe, 1, 10);
    TImposto& i = det.Imposto;
    // By rate or by quantity, never both (the writer alerts the mix and writes both groups).
    porQuantidade = !porQuantidade;
    const Currency taxa = porQuantidade ? Currency() : kUm;
    const Currency quantidade = porQuantidade ? kUm : Currency();
    i.vTotTrib = kUm;
    i.IPI = {"1", "11444777000161", "SELO1", 2, "999", k.ipi, taxa, quantidade, quantidade, taxa, kUm};
    i.II = {kUm, kUm, kUm, kUm};
    i.PIS = {k.pis, taxa, taxa, kUm, quantidade, quantidade};
    i.PISST = {taxa, taxa, quantidade, quantidade, kUm};
    i.COFINS = {k.cofins, taxa, taxa, kUm, quantidade, quantidade};
    i.COFINSST = {taxa, taxa, quantidade, quantidade, kUm};
    i.ICMSUFDest = {kUm, kUm, kUm, kUm, kUm, kUm, kUm, kUm, kUm};
    det.pDevol = kUm;
    det.vIPIDevol = kUm;
    det.infAdProd = "Informação do item";
  }
}

// The product's optional parts, and one item each of vehicle, medicine,
// weapon, fuel and RECOPI.
void ProdutosEspeciais(TNFe& nfe, double versao) {
  // Each call completes the product of the item Item(nfe, 1, 10) returns, and the caller then sets
  // one special part on that product.
  const auto especial = [&]() -> TProd& {
    TProd& p = Item(nfe, 1, 10).Prod;
    CompletarProd(p);
    return p;
  };
  especial();
  Veiculo(especial().veicProd);
  TmedCollectionItem& med = especial().med.NovoItem();
  med = {{"L1", kUm, EncodeDate(2026, 1, 1), EncodeDate(2027, 1, 1)}, "1234567890123", "Isento", kUm};
  especial().arma.NovoItem() = {tparmaUsoPermitido, "S1", "C1", "Pistola"};
  TComb& c = especial().comb;
  GLP(c);
  c.pGNn = c.pMixGN = kUm;
  c.CIDE = {kUm, kUm, kUm};
  if (versao < 2.0) {
    c.ICMSComb = {kUm, kUm, kUm, kUm};
    c.ICMSInter = {kUm, kUm};
    c.ICMSCons = {kUm, kUm, "SP"};
  }
  especial().nRECOPI = "20260000000000000001";
}

void Servico(TNFe& nfe, double versao) {
  TDetCollectionItem& det = Item(nfe, 1, 120);
  // ICMS is cleared because imposto admits ICMS or ISSQN but not both, as LeiauteNFeTest's choice
  // cases show.
  det.Imposto.ICMS = TICMS{};
  TISSQN& iss = det.Imposto.ISSQN;
  // cListServ is "14.01" from 3.10 on and "1401" before, and cSitTrib gets a real value only below
  // 3.0. This matches what LeiauteNFeTest accepts in the 2.00 and 3.10 ISSQN groups.
  iss = {kUm,
         kUm,
         kUm,
         3550308,
         versao >= 3.1 ? "14.01" : "1401",
         versao < 3.0 ? csittribNormal : csittribNenhum,
         kUm,
         kUm,
         kUm,
         kUm,
         kUm,
         indissExigivel,
         "1401",
         3550308,
         1058,
         "PROC-1",
         indincentivoSim};
  nfe.Total.ISSQNtot = {kUm, kUm, kUm, kUm, kUm, EncodeDate(2026, 12, 12), kUm, kUm, kUm, kUm, kUm, cregtribMEEPP};
}

void Partes(TNFe& nfe) {
  nfe.Ide.dSaiEnt = EncodeDateTime(2026, 12, 12, 11, 0, 0, 0);
  // hSaiEnt carries only the 11:00 time of day on the date 1899-12-30, while dSaiEnt carries the
  // full date.
  nfe.Ide.hSaiEnt = EncodeDateTime(1899, 12, 30, 11, 0, 0, 0);
  nfe.Ide.dhCont = EncodeDateTime(2026, 12, 12, 9, 0, 0, 0);
  nfe.Ide.xJust = "Contingência por falha na comunicação com a Sefaz";
  // One reference of each kind (NF-e, NF, producer NF, CT-e, ECF), each in its own NFref, because
  // one NFref admits only one of them.
  TNFrefCollectionItem& nfe1 = nfe.Ide.NFref.NovoItem();
  nfe1.refNFe = "35261211222333000181550010000010011202612124";
  TNFrefCollectionItem& nf = nfe.Ide.NFref.NovoItem();
  nf.RefNF = {35, "2612", "11444777000161", 1, 1, 10};
  TNFrefCollectionItem& nfp = nfe.Ide.NFref.NovoItem();
  nfp.RefNFP = {35, "2612", "12345678909", "110042490114", "04", 1, 10};
  nfe.Ide.NFref.NovoItem().refCTe = "35261211222333000181570010000010011202612120";
  TNFrefCollectionItem& ecf = nfe.Ide.NFref.NovoItem();
  ecf.RefECF = {modecfECF, "001", "000123"};
  nfe.Emit.IEST = "110042490114";
  nfe.Emit.IM = "12345678";
  nfe.Emit.CNAE = "4520001";
  nfe.Avulsa = {"11444777000161",
                "Sefaz SP",
                "123",
                "Agente",
                "1133334444",
                "SP",
                "DAR1",
                EncodeDate(2026, 12, 12),
                kUm,
                "Posto 1",
                EncodeDate(2026, 12, 12)};
  nfe.Dest.ISUF = "123456789";
  nfe.Dest.IM = "987654";
  nfewteste::PreencherRetirada(nfe.Retirada);
  TLocalParte& r = nfe.Retirada;
  r.xCpl = "Galpão 2";
  r.CEP = 1001000;
  r.cPais = 1058;
  r.xPais = "BRASIL";
  r.fone = "1133334444";
  r.email = "deposito@cliente.example";
  // Assigning through the TLocalParte reference copies only Retirada's TLocalParte fields into
  // Entrega, so both places share this address.
  static_cast<TLocalParte&>(nfe.Entrega) = r;
  // Two authorised readers, one identified by CNPJ and one by CPF.
  nfe.autXML.NovoItem().CNPJCPF = "11444777000161";
  nfe.autXML.NovoItem().CNPJCPF = "12345678909";
}

void Fechamento(TNFe& nfe) {
  TICMSTot& t = nfe.Total.ICMSTot;
  for (Currency* v :
       {&t.vICMSDeson, &t.vFCPUFDest, &t.vICMSUFDest, &t.vICMSUFRemet, &t.vFCP, &t.vBCST, &t.vST, &t.vFCPST,
        &t.vFCPSTRet, &t.vFrete, &t.vSeg, &t.vDesc, &t.vII, &t.vIPIDevol, &t.vOutro, &t.vTotTrib})
    *v = kUm;
  nfe.Total.retTrib = {kUm, kUm, kUm, kUm, kUm, kUm, kUm};
  TTransp& tr = nfe.Transp;
  tr.modFrete = modfreteDestinatario;
  tr.Transporta = {"11444777000161", "Transportes Ltda", "110042490114", "Rua do Porto, 10", "Santos", "SP"};
  tr.retTransp = {kUm, kUm, kUm, kUm, "5352", 3550308};
  tr.veicTransp = {"ABC1D23", "SP", "RNTC001"};
  // A vehicle with a trailer, which the layout admits together; a vehicle with a wagon would be
  // refused.
  TreboqueCollectionItem& reboque = tr.reboque.NovoItem();
  reboque.placa = "XYZ9K87";
  reboque.UF = "SP";
  reboque.RNTC = "RNTC002";
  TVolCollectionItem& vol = tr.vol.NovoItem();
  vol.qVol = 1;
  vol.esp = "CAIXA";
  vol.marca = "ACME";
  vol.nVol = "1";
  vol.pesoL = vol.pesoB = kUm;
  vol.lacres.NovoItem().nLacre = "LACRE-1";
  nfe.Cobr.Fat = {"FAT-1", kUm, kUm, kUm};
  nfe.Cobr.dup.NovoItem() = {"001", EncodeDate(2027, 1, 12), kUm};
  TInfAdic& a = nfe.InfAdic;
  a.infAdFisco = "Fisco";
  a.infCpl = "Contribuinte";
  a.obsCont.NovoItem() = {{"campo", "texto"}};
  a.obsFisco.NovoItem() = {{"campo", "texto"}};
  a.procRef.NovoItem() = {"PROC-1", indprocSefaz};
  nfe.exporta = {"SP", "Santos", "SP", "Santos", "Porto"};
  nfe.compra = {"EMP-1", "PED-1", "CONT-1"};
  TCana& cana = nfe.cana;
  cana.safra = "2026/2027";
  cana.ref = "12/2026";
  cana.forDia.NovoItem() = {1, kUm};
  cana.qTotMes = cana.qTotAnt = cana.qTotGer = 1;
  cana.deduc.NovoItem() = {"Frete", kUm};
  cana.vFor = cana.vTotDed = cana.vLiqFor = kUm;
  TpagCollectionItem& cartao = nfe.pag.NovoItem();
  cartao = {tpagCartaoCredito, kUm, tpintegraIntegrado, "11444777000161", tbandElo, "000123", indpagAVista};
  nfe.pag.vTroco = kUm;
  ResponsavelTecnico(nfe);
  // This is the same id that Escrever gives the writer as IdCSRT.
  nfe.infRespTec.idCSRT = kIdCSRT;
}

// A note of each regime with every group the writer has filled, of `versao`.
void NotaCheia(TNFe& nfe, double versao, bool simples) {
  Cabecalho(nfe, 3001);
  nfe.infNFe.Versao = versao;
  Emitente(nfe, simples ? crtSimplesNacional : crtRegimeNormal);
  Destinatario(nfe);
  Partes(nfe);
  if (simples)
    TodosOsIcmsSimples(nfe);
  else
    TodosOsIcms(nfe);
  OutrosImpostos(nfe);
  ProdutosEspeciais(nfe, versao);
  Servico(nfe, versao);
  // In the Simples Nacional note, every item still at icmssnNenhum is given CSOSN 102.
  if (simples)
    for (TDetCollectionItem& det : nfe.Det)
      if (det.Imposto.ICMS.CSOSN == icmssnNenhum) det.Imposto.ICMS.CSOSN = icmssn102;
  // Totais runs once all items exist and before Fechamento, whose kUm values then replace the
  // ICMSTot fields that Fechamento lists.
  Totais(nfe);
  Fechamento(nfe);
}

std::string Escrever(TNFe& nfe) {
  TNFeW w(nfe);
  // The signature tag is always written, and IdCSRT and CSRT are set so the 4.00 note can carry
  // hashCSRT, which its proprios list expects.
  w.Opcoes().GerarTagAssinatura = taSempre;
  w.IdCSRT = kIdCSRT;
  w.CSRT = kCSRT;
  w.BuildXml();  // the walk is about places; the field alerts are other tests' business
  return w.Gerador().ArquivoFormatoXML();
}

class LeiauteNFeEscritor : public ::testing::Test {
 protected:
  // Fixes the clock so every note built in a test gets the same dates; TearDown restores it for
  // the tests that follow.
  void SetUp() override { Clock::SetNow(EncodeDateTime(2026, 12, 12, 10, 31, 0, 0)); }
  void TearDown() override { Clock::ResetNow(); }
};

TEST_F(LeiauteNFeEscritor, EveryGroupTheWriterWritesStandsInItsLayout) {
  const struct {
    double numero;
    TVersaoLeiauteNFe versao;
    // The attribute expected right after "<infNFe " in the written XML.
    const char* texto;
    std::vector<const char*> proprios;  // elements the full note of this layout has
  } versoes[] = {
      {2.0,
       TVersaoLeiauteNFe::v200,
       "versao=\"2.00\"",
       {"<indPag>", "<dEmi>", "<hSaiEnt>", "<UFEmbarq>", "<cSitTrib>", "<clEnq>", "<pMixGN>", "<nLote>"}},
      {3.1,
       TVersaoLeiauteNFe::v310,
       "versao=\"3.10\"",
       {"<indPag>", "<dhEmi>", "<idDest>", "<UFSaidaPais>", "<clEnq>", "<pMixGN>", "<indISS>"}},
      {4.0,
       TVersaoLeiauteNFe::v400,
       "versao=\"4.00\"",
       {"<detPag>", "<card>", "<rastro>", "<descANP>", "<cProdANVISA>", "<infRespTec>", "<hashCSRT>"}},
  };
  for (const auto& v : versoes) {
    SCOPED_TRACE(v.texto);
    // Each layout is tried with a regime-normal note and a Simples Nacional note, whose ICMS
    // groups differ.
    for (const bool simples : {false, true}) {
      TNFe nfe;
      NotaCheia(nfe, v.numero, simples);
      const std::string xml = Escrever(nfe);
      // If infNFe does not declare this layout's version, the later checks would judge the wrong
      // layout, so the test stops here.
      ASSERT_NE(xml.find(std::string("<infNFe ") + v.texto), std::string::npos) << xml.substr(0, 200);
      // Elements that only this layout's full note contains must be present, which shows its
      // version-specific groups were written.
      for (const char* proprio : v.proprios) EXPECT_NE(xml.find(proprio), std::string::npos) << proprio;
      EXPECT_EQ(ConferirLeiaute(v.versao, xml), "ok") << (simples ? "Simples Nacional" : "regime normal");
    }
    // Every reference note, moved to this layout's version, must also pass.
    for (const TNotaReferencia& nota : kNotasReferencia) {
      TNFe nfe;
      nota.preencher(nfe);
      nfe.infNFe.Versao = v.numero;
      EXPECT_EQ(ConferirLeiaute(v.versao, Escrever(nfe)), "ok") << nota.nome;
    }
  }
}

// From the layout table, on the writer's fullest notes: each element the layout
// requires where it stands, taken out or renamed (a name the layout does not
// know is passed over), refuses the note naming it; an optional one of a plain
// sequence taken out does not.
TEST_F(LeiauteNFeEscritor, ARequiredElementRemovedOrRenamedIsRefusedAndAnOptionalOneRemovedIsNot) {
  using namespace leiaute_nfe;
  const struct {
    double numero;
    TVersaoLeiauteNFe versao;
  } versoes[] = {{2.0, TVersaoLeiauteNFe::v200}, {3.1, TVersaoLeiauteNFe::v310}, {4.0, TVersaoLeiauteNFe::v400}};
  for (const auto& v : versoes) {
    const TabelaLeiaute t = Tabela(v.versao);
    for (const bool simples : {false, true}) {
      SCOPED_TRACE(std::to_string(v.numero) + (simples ? " Simples Nacional" : " regime normal"));
      TNFe nfe;
      NotaCheia(nfe, v.numero, simples);
      const std::string xml = Escrever(nfe);
      ASSERT_EQ(ConferirLeiaute(v.versao, xml), "ok");
      // Records each (model, name) pair already tried, so a name met again in the same model is
      // tried only once.
      std::set<std::pair<int, std::string>> feitos;
      int obrigatorios = 0;
      for (const OcorrenciaLeiaute& o : OcorrenciasNoLeiaute(v.versao, xml)) {
        // Occurrences whose irmaos is above 1 are skipped, as are repeats of a pair already tried.
        if (o.irmaos > 1 || !feitos.emplace(o.modelo, o.nome).second) continue;
        const ModeloLeiaute& m = t.modelos[static_cast<std::size_t>(o.modelo)];
        const bool obrigatorio = ObrigatorioNoRamo(t, o.modelo, o.lugar);
        std::string sem = xml;
        // sem is the note without the whole element, from its start tag to the end of its close.
        sem.erase(o.inicio, o.fim - o.inicio);
        if (obrigatorio) {
          ++obrigatorios;
          std::string renomeado = xml;
          // The close is renamed first because an insertion into the start tag would shift its
          // offsets: "<vNF>1</vNF>" becomes "<vNF>1</vNFx>" and then "<vNFx>1</vNFx>". When
          // inicioFechamento equals fim there is no separate close, and only the start tag
          // changes.
          if (o.inicioFechamento != o.fim) renomeado.insert(o.fim - 1, "x");
          renomeado.insert(o.inicio + 1 + o.nome.size(), "x");
          const std::string esperado = "elemento <" + o.nome + "> ausente em <" + o.pai + ">";
          for (const std::string& variante : {sem, renomeado}) {
            const std::string r = ConferirLeiaute(v.versao, variante);
            // Two messages are accepted: the exact "ausente" message, or any element message that
            // names the removed or renamed element.
            EXPECT_TRUE(r == esperado || (r.starts_with("elemento ") && r.find("<" + o.nome + ">") != std::string::npos))
                << r << " (" << esperado << ")";
          }
        } else if (m.simples) {
          EXPECT_EQ(ConferirLeiaute(v.versao, sem), "ok") << "sem <" << o.nome << "> em <" << o.pai << ">";
        }
      }
      // Each note must have offered at least one required element, so a walk that finds none
      // cannot pass.
      EXPECT_GT(obrigatorios, 0);
    }
  }
}

}  // namespace
