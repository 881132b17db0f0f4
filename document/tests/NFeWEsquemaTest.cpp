// The frame and the first groups of infNFe judged by the published schema
// through xmllint. The groups from det on are replaced by a fixed minimal tail,
// so the check speaks of the frame, ide, emit, avulsa, dest, retirada,
// entrega, autXML, the Signature skeleton and the protocol only.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NFeWTeste.h"
#include "XmlTeste.h"

using namespace nfewteste;

namespace {

// A fixed det, total, transp and pag tail that the schema accepts, so that only the groups before
// det are judged.
constexpr std::string_view kCauda =
    "<det nItem=\"1\"><prod><cProd>1</cProd><cEAN>SEM GTIN</cEAN><xProd>ITEM</xProd><NCM>00000000</NCM>"
    "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>1.00</vUnCom><vProd>1.00</vProd>"
    "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>1.00</vUnTrib><indTot>1</indTot>"
    "</prod><imposto><ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS><PIS><PISNT><CST>07</CST></PISNT>"
    "</PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det><total><ICMSTot><vBC>0.00</vBC>"
    "<vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST>"
    "<vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>1.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
    "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS>"
    "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>1.00</vNF></ICMSTot></total><transp><modFrete>9</modFrete>"
    "</transp><pag><detPag><tPag>01</tPag><vPag>1.00</vPag></detPag></pag>";

// The written groups from det on give way to the fixed tail.
std::string ComCaudaFixa(const std::string& xml) {
  // The tail starts at the earliest listed tag present; a missing tag gives npos, which loses
  // under min, and when none is present the tail goes right before </infNFe>.
  const std::size_t fim = xml.find("</infNFe>");
  std::size_t inicio = fim;
  for (const char* tag : {"<det ", "<total>", "<transp>", "<cobr>", "<pag>", "<infAdic>", "<infRespTec>"})
    inicio = std::min(inicio, xml.find(tag));
  return xml.substr(0, inicio) + std::string(kCauda) + xml.substr(fim);
}

class EsquemaNFeW : public EscritorNFe {
 protected:
  // Returns empty when xmllint accepts the note and its output when it does not; if the procNFe
  // schema file is missing, it returns text naming the file, which the caller counts as a failure.
  std::string Validar(const std::string& xml) {
    const std::string xsd = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/procNFe_v4.00.xsd";
    if (!std::filesystem::exists(xsd)) return "sem " + xsd;
    const ResultadoXmllint r = Xmllint("--noout --schema '" + xsd + "'", ComCaudaFixa(xml));
    return r.status == 0 ? std::string() : r.saida;
  }
  void NotaCompleta() {
    TAvulsa& a = nota_.Avulsa;
    // Filled by aggregate order, so these values shift if TAvulsa's members are reordered.
    a = {"00394460005887",
         "SEFAZ",
         "1",
         "AGENTE",
         "1133334444",
         "SP",
         "99",
         EncodeDate(2026, 12, 1),
         Currency(3),
         "DRT-1",
         EncodeDate(2026, 12, 2)};
    // One reference of each of the three kinds.
    nota_.Ide.NFref.NovoItem().RefNF = {35, "2611", std::string(kCNPJDest), 1, 2, 345};
    nota_.Ide.NFref.NovoItem().RefNFP = {35, "2610", "12345678909", "ISENTO", "04", 0, 12};
    nota_.Ide.NFref.NovoItem().RefECF = {modecfECF, "1", "123"};
    // A contingency emission carries its own time and justification.
    nota_.Ide.tpEmis = teContingencia;
    nota_.Ide.dhCont = EncodeDateTime(2026, 12, 5, 9, 0, 0, 0);
    nota_.Ide.xJust = "Falha de comunicacao com a SEFAZ";
    TRetirada& r = nota_.Retirada;
    PreencherRetirada(r);
    r.CEP = 1001000;
    r.cPais = 1058;
    r.xPais = "BRASIL";
    r.fone = "1133334444";
    r.email = "deposito@example.com";
    nota_.autXML.NovoItem().CNPJCPF = "12345678909";
    nota_.Dest.ISUF = "101010100";
    nota_.Dest.IM = "123";
    nota_.Dest.email = "cliente@example.com";
    TProcNFe& p = nota_.procNFe;
    p.nProt = "135260000000001";
    p.verAplic = "SP_NFE_PL_009_V4";
    p.digVal = "YWJj";
    p.cStat = 100;
    // The & and <ok> in the motive make the check cover escaping in the protocol too.
    p.xMotivo = "Autorizado o uso & <ok>";
    p.dhRecbto = EncodeDateTime(2026, 12, 5, 10, 0, 0, 0);
    // taSempre makes the writer put out the Signature skeleton.
    escritor_.Opcoes().GerarTagAssinatura = taSempre;
  }
};

TEST_F(EsquemaNFeW, NotaComTodosOsGruposDaFrenteEProtocolo) {
  NotaCompleta();
  escritor_.BuildXml();  // the key is known only after a build
  nota_.procNFe.chNFe = escritor_.ChaveAcesso();
  EXPECT_EQ(Validar(Gerar()), "");
}

// A foreign recipient with no CNPJ/CPF and no IE, an idEstrangeiro, country 249 and
// non-contributor status, and idDest abroad; with no protocol the note is judged by the NFe schema
// instead of procNFe, and a missing schema file fails the test here.
TEST_F(EsquemaNFeW, DestinatarioNoExteriorENotaSemProtocolo) {
  escritor_.Opcoes().GerarTagAssinatura = taSempre;
  TDest& d = nota_.Dest;
  d.CNPJCPF.clear();
  d.idEstrangeiro = "P1234567";
  d.EnderDest.cPais = 249;
  d.EnderDest.xPais = "ESTADOS UNIDOS";
  d.indIEDest = indiedestNaoContribuinte;
  d.IE.clear();
  nota_.Ide.idDest = iddestExterior;
  const std::string xml = Gerar();
  const std::string xsd = std::string(FISCORA_SOURCE_DIR) + "/resources/schemas/nfe_v4.00.xsd";
  ASSERT_TRUE(std::filesystem::exists(xsd));
  const ResultadoXmllint r = Xmllint("--noout --schema '" + xsd + "'", ComCaudaFixa(xml));
  EXPECT_EQ(r.status, 0) << r.saida;
}

}  // namespace
