// The writer's frame: access key, Id, the wrappers around infNFe, the
// consumer-note supplement, the Signature skeleton and the protocol.

#include <gtest/gtest.h>

#include <string>

#include "NFeWTeste.h"
#include "XmlTeste.h"

using namespace nfewteste;

namespace {

constexpr std::string_view kNs = "http://www.portalfiscal.inf.br/nfe";

class FrameNFeW : public EscritorNFe {};

// The expected key comes from ChaveDaNotaBase, which joins the base note's fields and appends a
// modulo-11 digit computed in the test header, apart from the writer. The test then expects the
// writer's key, the note's Id, cDV and cNF to agree with it.
TEST_F(FrameNFeW, ChaveDeUmaNotaFixaConfereComModulo11Independente) {
  nota_.infNFe.Id = "NFe35990111222333000181550010000000011000000019";  // another note's key
  // The build is expected to rebuild Id from the note's fields rather than keep the preset text.
  const std::string xml = Gerar();
  const std::string chave = ChaveDaNotaBase();
  EXPECT_EQ(escritor_.ChaveAcesso(), chave);
  EXPECT_EQ(nota_.infNFe.Id, "NFe" + chave);
  // cDV is an integer while the key is text, so the last character is turned into its digit value
  // by subtracting '0'.
  EXPECT_EQ(nota_.Ide.cDV, chave.back() - '0');
  EXPECT_EQ(nota_.Ide.cNF, 40302011);
  EXPECT_NE(xml.find("<infNFe versao=\"4.00\" Id=\"NFe" + chave + "\">"), std::string::npos);
  EXPECT_NE(xml.find("<cNF>40302011</cNF>"), std::string::npos);
  EXPECT_NE(xml.find("<cDV>" + std::string(1, chave.back()) + "</cDV>"), std::string::npos);
}

// With a CNPJ in Avulsa, the key's document field is expected to hold that CNPJ ("11444777000161")
// in place of the emitter's "11222333000181". Every other field stays that of the base note.
TEST_F(FrameNFeW, ChaveLevaOCNPJDaReparticaoNaNotaAvulsa) {
  nota_.Avulsa.CNPJ = std::string(kCNPJDest);
  Gerar();
  EXPECT_EQ(escritor_.ChaveAcesso(),
            ChaveDosCampos("35", "2612", "11444777000161", "55", "001", "000001234", "1", "40302011"));
}

TEST_F(FrameNFeW, CodigoNumericoZeroOuMenosUmESorteadoEVoltaAoModelo) {
  // Both 0 and -1 count as "no code" and are expected to be replaced by a drawn number.
  for (const std::int32_t codigo : {0, -1}) {
    nota_.Ide.cNF = codigo;
    // The source is set again on each pass and ignores its argument, so every draw gives 27182818.
    // The fixture's TearDown puts the normal source back.
    Random::SetSource([](std::int32_t) { return 27182818; });
    const std::string xml = Gerar();
    // The drawn code is written back into the note as well as into the key and the cNF element.
    EXPECT_EQ(nota_.Ide.cNF, 27182818) << codigo;
    EXPECT_EQ(escritor_.ChaveAcesso(),
              ChaveDosCampos("35", "2612", "11222333000181", "55", "001", "000001234", "1", "27182818"));
    EXPECT_NE(xml.find("<cNF>27182818</cNF>"), std::string::npos);
  }
}

// A code the key cannot hold is an alert, never an exception out of the build.
TEST_F(FrameNFeW, ChaveImpossivelViraAlerta) {
  // -7 is neither a code nor one of the "draw a code" values 0 and -1. The build must then fail
  // through alert ID:A03/Id, leave the key empty and keep only the "NFe" prefix in Id.
  nota_.Ide.cNF = -7;
  std::string xml;
  EXPECT_NO_THROW(xml = Gerar());
  EXPECT_FALSE(ok_);
  EXPECT_EQ(AlertasCom(escritor_, "ID:A03/Id"), 1) << Alertas();
  EXPECT_TRUE(escritor_.ChaveAcesso().empty());
  EXPECT_EQ(nota_.infNFe.Id, "NFe");
}

TEST_F(FrameNFeW, SemProtocoloComecaPeloElementoNFe) {
  const std::string xml = Gerar();
  EXPECT_TRUE(ok_) << Alertas();
  // rfind with position 0 can only match at the start, so this checks that the text begins with
  // the NFe root and its namespace, with no XML declaration before it.
  EXPECT_EQ(xml.rfind("<NFe xmlns=\"" + std::string(kNs) + "\"><infNFe versao=\"4.00\" Id=\"NFe", 0), 0u);
  EXPECT_TRUE(xml.ends_with("</infNFe></NFe>"));
  EXPECT_EQ(xml.find("<?xml"), std::string::npos);
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
}

// A filled protocol wraps the note in nfeProc, with protNFe after NFe. xMotivo and xMsg carry '<',
// '>' and '&' to check that they are escaped in the text.
TEST_F(FrameNFeW, ProtocoloEnvolveANotaEmNfeProcEEscapaOsTextos) {
  TProcNFe& p = nota_.procNFe;
  p.tpAmb = taHomologacao;
  p.verAplic = "SP_NFE_PL_009_V4";
  p.chNFe = ChaveDaNotaBase();
  p.dhRecbto = EncodeDateTime(2026, 12, 5, 10, 25, 1, 0);
  p.nProt = "135260000000001";
  p.digVal = "abc=";
  p.cStat = 100;
  p.xMotivo = "Autorizado <uso> & cia";
  p.xMsg = "a < b";
  const std::string xml = Gerar();
  EXPECT_EQ(xml.rfind("<nfeProc versao=\"4.00\" xmlns=\"" + std::string(kNs) + "\"><NFe xmlns=", 0), 0u);
  // cMsg is never set here, yet the expected text has cMsg 0 right before xMsg.
  EXPECT_TRUE(xml.ends_with("<cMsg>0</cMsg><xMsg>a &lt; b</xMsg></infProt></protNFe></nfeProc>")) << xml;
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
  // Reading xMotivo back through XPath gives the original characters, so the escaping survives a
  // parse.
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"xMotivo\"]"), "Autorizado <uso> & cia");
  // dhRecbto gets the offset "-03:00" because the fixture fixes the time zone by hand to that
  // value.
  EXPECT_EQ(Trecho(xml, "infProt"),
            "<infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_009_V4</verAplic><chNFe>" + ChaveDaNotaBase() +
                "</chNFe><dhRecbto>2026-12-05T10:25:01-03:00</dhRecbto><nProt>135260000000001</nProt>"
                "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado &lt;uso&gt; &amp; cia</xMotivo>"
                "<cMsg>0</cMsg><xMsg>a &lt; b</xMsg></infProt>");
}

// With version 0, which the writer reads as layout 2.00, and no xMsg, the receipt time is expected
// with no offset and the cMsg element is not expected at all.
TEST_F(FrameNFeW, ProtocoloSemMensagemEAntesDe310SemFuso) {
  nota_.infNFe.Versao = 0;  // layout 2.00
  nota_.procNFe.nProt = "1";
  nota_.procNFe.dhRecbto = EncodeDateTime(2026, 1, 2, 3, 4, 5, 0);
  const std::string xml = Gerar();
  EXPECT_NE(xml.find("<dhRecbto>2026-01-02T03:04:05</dhRecbto>"), std::string::npos);
  EXPECT_EQ(xml.find("<cMsg>"), std::string::npos);
  EXPECT_NE(xml.find("<protNFe versao=\"2.00\"><infProt>"), std::string::npos);
}

TEST_F(FrameNFeW, AssinaturaConformeAOpcao) {
  struct Caso {
    TpcnTagAssinatura opcao;
    bool assinada;
    bool escreve;
  };
  // Each row gives the option, whether the note carries signature values, and whether a Signature
  // element is expected in the output.
  const Caso casos[] = {
      {taSomenteSeAssinada, false, false},
      {taSomenteSeAssinada, true, true},
      {taSempre, false, true},
      {taNunca, true, false},
      {taSomenteParaNaoAssinada, false, true},
      {taSomenteParaNaoAssinada, true, false},
  };
  for (const Caso& c : casos) {
    // A signed note is simulated by filling the three values with short base64 texts, and an
    // unsigned one by emptying all three.
    nota_.signature.SetDigestValue(c.assinada ? "ZGln" : "");
    nota_.signature.SetSignatureValue(c.assinada ? "c2ln" : "");
    nota_.signature.SetX509Certificate(c.assinada ? "Y2Vy" : "");
    escritor_.Opcoes().GerarTagAssinatura = c.opcao;
    const std::string xml = Gerar();
    // The trace label is the option's value doubled, plus one when signed. For example, an option
    // whose value is 1 on a signed note traces as 3.
    SCOPED_TRACE(static_cast<int>(c.opcao) * 2 + (c.assinada ? 1 : 0));
    EXPECT_EQ(ProblemaDeFormacao(xml), "");
    const std::string assinatura = Trecho(xml, "Signature");
    // ASSERT stops this test at the first row that disagrees. Rows where no Signature is expected
    // skip the checks that follow.
    ASSERT_EQ(!assinatura.empty(), c.escreve);
    if (!c.escreve) continue;
    EXPECT_TRUE(xml.ends_with("</Signature></NFe>"));
    // The reference URI must point at the Id built from the key, with its "#" prefix.
    EXPECT_NE(assinatura.find("URI=\"#NFe" + ChaveDaNotaBase() + "\""), std::string::npos);
    // The unsigned layout still holds one X509Certificate element, and its DigestValue is empty.
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"DigestValue\"]"), c.assinada ? "ZGln" : "");
    EXPECT_EQ(TextoXPath(xml, "count(//*[local-name()=\"X509Certificate\"])"), "1");
  }
}

// The length rule of the QR code is on the code, not on its CDATA wrapper.
TEST_F(FrameNFeW, QrCodeContaSoOProprioTexto) {
  nota_.Ide.mod = 65;
  nota_.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
  struct Caso {
    std::size_t tamanho;
    const char* alerta;
  };
  // Lengths 100 and 600 pass, while 99 and 601 each raise one alert that names the side of the
  // limit.
  const Caso casos[] = {
      {80, "Tamanho menor"}, {99, "Tamanho menor"}, {100, nullptr}, {600, nullptr}, {601, "Tamanho maior"}};
  for (const Caso& c : casos) {
    // The prefix is 16 characters, so padding with tamanho minus 16 sevens makes the whole code
    // exactly tamanho long. For example, 100 gives 84 sevens. The CDATA markup around the code is
    // not counted.
    nota_.infNFeSupl.qrCode = "https://x.br/?p=" + std::string(c.tamanho - 16, '7');
    const std::string xml = Gerar();
    SCOPED_TRACE(c.tamanho);
    EXPECT_EQ(AlertasCom(escritor_, "ID:ZX02/qrCode"), c.alerta ? 1 : 0) << Alertas();
    if (c.alerta) {
      EXPECT_EQ(AlertasCom(escritor_, c.alerta), 1);
    }
    // An alerted code is still written unchanged.
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"qrCode\"]"), nota_.infNFeSupl.qrCode);
    EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"urlChave\"]"), nota_.infNFeSupl.urlChave);
  }
}

TEST_F(FrameNFeW, QrCodeComFimDeCDATAContinuaBemFormado) {
  // "]]>" inside the code would close a CDATA section early. The output must still parse, and the
  // code must read back intact.
  nota_.infNFeSupl.qrCode = "https://x.br/?p=]]>&<" + std::string(100, '1');
  nota_.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
  const std::string xml = Gerar();
  EXPECT_EQ(ProblemaDeFormacao(xml), "");
  EXPECT_EQ(TextoXPath(xml, "//*[local-name()=\"qrCode\"]"), nota_.infNFeSupl.qrCode);
  const std::size_t supl = xml.find("<infNFeSupl>");
  // The supplement is expected after the closing infNFe tag, as a sibling inside NFe.
  EXPECT_GT(supl, xml.find("</infNFe>"));
}

TEST_F(FrameNFeW, SemQrCodeNaoHaSuplemento) { EXPECT_EQ(Gerar().find("infNFeSupl"), std::string::npos); }

TEST_F(FrameNFeW, Layout200EscreveVersao200EmTodaParte) {
  nota_.infNFe.Versao = 0;
  nota_.procNFe.nProt = "1";
  const std::string xml = Gerar();
  EXPECT_EQ(escritor_.VersaoTexto(), "2.00");
  EXPECT_FALSE(escritor_.UsaLayout310());
  // The three versao attributes expected here are those of nfeProc, infNFe and protNFe. The second
  // count rules out any versao attribute with another value.
  EXPECT_EQ(Ocorrencias(xml, "versao=\"2.00\""), 3);
  EXPECT_EQ(Ocorrencias(xml, "versao="), 3);
}

TEST_F(FrameNFeW, VersaoDefineUsaLayout310) {
  for (const auto& [versao, texto, usa] :
       {std::tuple{3.0, "3.00", false}, std::tuple{3.1, "3.10", true}, std::tuple{4.0, "4.00", true}}) {
    nota_.infNFe.Versao = versao;
    Gerar();
    EXPECT_EQ(escritor_.VersaoTexto(), texto);
    EXPECT_EQ(escritor_.UsaLayout310(), usa) << texto;
  }
}

TEST_F(FrameNFeW, GruposDoInfNFeNaOrdemDoEsquema) {
  nota_.Avulsa.CNPJ = "00394460005887";
  nota_.Retirada.xLgr = "RUA R";
  nota_.Entrega.xLgr = "RUA E";
  nota_.autXML.NovoItem().CNPJCPF = std::string(kCNPJDest);
  const std::string xml = Gerar();
  // Each group's first position must be greater than the one before it. The first group, ide, is
  // always past position 0 because the NFe root precedes it.
  std::size_t anterior = 0;
  for (const char* tag : {"<ide>", "<emit>", "<avulsa>", "<dest>", "<retirada>", "<entrega>", "<autXML>"}) {
    const std::size_t p = xml.find(tag);
    ASSERT_NE(p, std::string::npos) << tag;
    EXPECT_GT(p, anterior) << tag;
    anterior = p;
  }
}

TEST_F(FrameNFeW, QuandoHaDestinatarioNaNotaDeConsumidor) {
  struct Caso {
    int modelo;
    const char* documento;
    const char* estrangeiro;
    const char* uf;
    bool escreve;
  };
  // In model 65, dest is expected only with a document, a foreign id or the UF "EX". In model 55,
  // dest is expected even when all of these are empty.
  const Caso casos[] = {
      {65, "", "", "SP", false},  {65, "11444777000161", "", "SP", true},
      {65, "", "X1", "SP", true}, {65, "", "", "EX", true},
      {55, "", "", "SP", true},
  };
  for (const Caso& c : casos) {
    nota_.Ide.mod = c.modelo;
    nota_.Dest.CNPJCPF = c.documento;
    nota_.Dest.idEstrangeiro = c.estrangeiro;
    nota_.Dest.EnderDest.UF = c.uf;
    const std::string xml = Gerar();
    EXPECT_EQ(xml.find("<dest>") != std::string::npos, c.escreve)
        << c.modelo << " " << c.documento << " " << c.estrangeiro << " " << c.uf;
  }
}

TEST_F(FrameNFeW, CadaConstrucaoComecaDoZero) {
  // An empty IE makes the first build fail. The second build must succeed and hold a single
  // infNFe, so nothing is left over from the first build.
  nota_.Emit.IE.clear();
  Gerar();
  EXPECT_FALSE(ok_);
  nota_.Emit.IE = std::string(kIESP);
  const std::string xml = Gerar();
  EXPECT_TRUE(ok_) << Alertas();
  EXPECT_EQ(Ocorrencias(xml, "<infNFe "), 1);
}

TEST_F(FrameNFeW, OpcoesComSeusPadroes) {
  // These are the defaults of a writer that has not yet been built.
  const TNFeW::TGeradorOpcoes& o = escritor_.Opcoes();
  EXPECT_TRUE(o.GerarTagIPIparaNaoTributado());
  EXPECT_FALSE(o.GerarTXTSimultaneamente);
  EXPECT_FALSE(o.NormatizarMunicipios);
  EXPECT_EQ(o.GerarTagAssinatura, taSomenteSeAssinada);
  EXPECT_TRUE(o.PathArquivoMunicipios.empty());
  EXPECT_FALSE(o.ValidarInscricoes());
  EXPECT_FALSE(o.ValidarListaServicos());
  EXPECT_TRUE(o.CamposFatObrigatorios);
  EXPECT_EQ(o.ForcarGerarTagRejeicao938, fgtNunca);
  EXPECT_EQ(escritor_.Gerador().Opcoes().QuebraLinha, ";");
  EXPECT_EQ(escritor_.Gerador().TagsForaDoCaminho(), "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
}

}  // namespace
