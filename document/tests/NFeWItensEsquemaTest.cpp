// Items written with every optional part of prod, judged by the published
// schema through xmllint. Each item gets a fixed minimal imposto where none
// was written and the groups after the items give way to a fixed tail, so the
// check speaks of det and prod only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NFeWItensTeste.h"
#include "ProdCompletoTeste.h"
#include "XmlTeste.h"

namespace {

constexpr std::string_view kImposto =
    "<imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS>"
    "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto>";
constexpr std::string_view kDepoisDosItens =
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
    "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>0.00</vProd>"
    "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>0.00</vNF>"
    "</ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>90</tPag><vPag>0.00</vPag>"
    "</detPag></pag>";

std::string SoItensEscritos(std::string xml) {
  for (std::size_t p = xml.find("</prod>"); p != std::string::npos; p = xml.find("</prod>", p + 1)) {
    const std::size_t depois = p + 7;
    if (xml.compare(depois, 9, "<imposto>") != 0) xml.insert(depois, kImposto);
  }
  const std::size_t fimItens = xml.rfind("</det>") + 6;
  const std::size_t fim = xml.find("</infNFe>");
  return xml.substr(0, fimItens) + std::string(kDepoisDosItens) + xml.substr(fim);
}

std::string Validar(TNFe& nfe) {
  const std::string xsd = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";
  if (!std::filesystem::exists(xsd)) return "sem " + xsd;
  TNFeW w(nfe);
  w.Opcoes().GerarTagAssinatura = taSempre;
  w.BuildXml();
  const ResultadoXmllint r =
      Xmllint("--noout --schema '" + xsd + "'", SoItensEscritos(w.Gerador().ArquivoFormatoXML()));
  return r.status == 0 ? std::string() : r.saida;
}

// Everything but the special-product group.
TProd& ItemCompleto(TNFe& nfe, std::int32_t nItem) {
  TProd& p = NovoItem(nfe, nItem);
  CompletarProd(p);
  return p;
}

class ItensEsquemaTest : public ItensComData, public nfewteste::EscritorNFe {};

TEST_F(ItensEsquemaTest, EveryPartOfProdIsValidInLayout400) {
  ItemCompleto(nota_, 1);
  Veiculo(ItemCompleto(nota_, 2).veicProd);
  ItemCompleto(nota_, 3).med.NovoItem() = {{}, "ISENTO", "SEM REGISTRO", Currency(10)};
  ItemCompleto(nota_, 4).arma.NovoItem() = {tparmaUsoRestrito, "1", "2", "PISTOLA"};
  GLP(ItemCompleto(nota_, 5).comb);
  ItemCompleto(nota_, 6).nRECOPI = "20160101000000000100";
  nota_.Det[5].infAdProd = "ITEM SEIS";
  EXPECT_EQ(Validar(nota_), "");
}

}  // namespace
