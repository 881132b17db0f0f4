// The distribution request against its published schema, and the reply with
// documents compressed and encoded by the gzip and base64 tools.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "EventoTeste.h"
#include "NotasReferenciaTeste.h"
#include "pcnDistDFeInt.h"
#include "pcnNFeW.h"
#include "pcnRetDistDFeInt.h"

namespace {

// Handed to the request's constructor as its attribute text. kNS is the same attribute with a
// leading blank, so the hand-built replies can glue it straight after a tag name.
const std::string kAtributoNFe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
const std::string kNS = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// Matching on local-name() finds the element whatever namespace the XML declares, so no prefix has
// to be bound for the NFe default namespace.
std::string Elemento(const std::string& xml, const std::string& nome) {
  return TextoXPath(xml, "//*[local-name()=\"" + nome + "\"]");
}

// A request that passes the schema as built: homologation, author state 35 and the test CNPJ. The
// third constructor argument is the envelope name (empty for none), and the last flag lets
// cUFAutor be written, as OptionalStateEnvelopeAndCpf shows.
TDistDFeInt Pedido() {
  TDistDFeInt dist("1.01", kAtributoNFe, "", "consChNFe", "chNFe", true);
  dist.tpAmb = taHomologacao;
  dist.cUFAutor = 35;
  dist.CNPJCPF = kCNPJ;
  return dist;
}

// The query group is chosen by precedence. A non-empty NSU gives consNSU even when a key and
// ultNSU are also set; otherwise a key gives consChNFe; otherwise distNSU is used. Numbers are
// written zero-padded to 15 digits. Surrounding blanks are dropped, while text with letters, a
// minus sign or a value past 64 bits is written as zero, and every form must still validate.
TEST(DistDFeInt, EachQueryFormValidatesAgainstTheSchema) {
  struct Caso {
    std::string NSU, chNFe, ultNSU;
    std::string grupo, campo, esperado;
  };
  // A key built from state 35 and the test CNPJ, so it passes the key check and the consChNFe case
  // builds without alerts.
  const std::string chave = Chave("35", kCNPJ);
  // Worked example: ultNSU 2147483648 is one past the largest 32-bit signed value and must come
  // out as 000002147483648, so the number is not held in 32 bits.
  const Caso casos[] = {
      {"123", "", "", "consNSU", "NSU", "000000000000123"},
      {"123", chave, "77", "consNSU", "NSU", "000000000000123"},  // NSU wins over the others
      {"", chave, "77", "consChNFe", "chNFe", chave},
      {"", "", "", "distNSU", "ultNSU", "000000000000000"},
      {"", "", "2147483647", "distNSU", "ultNSU", "000002147483647"},
      {"", "", "2147483648", "distNSU", "ultNSU", "000002147483648"},  // past 32 bits
      {"", "", "999999999999999", "distNSU", "ultNSU", "999999999999999"},
      {"", "", " 42 ", "distNSU", "ultNSU", "000000000000042"},
      {"", "", "12a", "distNSU", "ultNSU", "000000000000000"},
      {"", "", "-5", "distNSU", "ultNSU", "000000000000000"},
      {"", "", "99999999999999999999", "distNSU", "ultNSU", "000000000000000"},  // past 64 bits
  };
  // Each case starts from a fresh request, so fields and alerts of the previous case cannot leak
  // into it.
  for (const Caso& c : casos) {
    TDistDFeInt dist = Pedido();
    dist.NSU = c.NSU;
    dist.chNFe = c.chNFe;
    dist.ultNSU = c.ultNSU;
    // The alert list is printed when the build fails, since it names the field that stopped it.
    ASSERT_TRUE(dist.BuildXml()) << TodosOsAlertas(dist.Gerador().ListaDeAlertas());
    const std::string& xml = dist.Gerador().ArquivoFormatoXML();
    // ProblemaDeEsquema returns an empty string when the XML validates; otherwise its text is
    // shown against the empty string and the XML is printed.
    EXPECT_EQ(ProblemaDeEsquema("distDFeInt_v1.01.xsd", xml), "") << xml;
    // The absolute path pins the chosen group as a direct child of distDFeInt, with the expected
    // field inside it.
    EXPECT_EQ(TextoXPath(xml, "/*[local-name()=\"distDFeInt\"]/*[local-name()=\"" + c.grupo + "\"]/*[local-name()=\"" +
                                  c.campo + "\"]"),
              c.esperado)
        << xml;
    // Author state and CNPJ are written alike in every query form.
    EXPECT_EQ(Elemento(xml, "cUFAutor"), "35");
    EXPECT_EQ(Elemento(xml, "CNPJ"), kCNPJ);
  }
}

// A zero author state leaves cUFAutor out, a named envelope wraps the request, and a formatted CPF
// is written as its 11 digits under CPF.
TEST(DistDFeInt, OptionalStateEnvelopeAndCpf) {
  TDistDFeInt dist("1.01", kAtributoNFe, "nfeDadosMsg", "consChNFe", "chNFe", true);
  dist.cUFAutor = 0;
  dist.CNPJCPF = "111.444.777-35";
  ASSERT_TRUE(dist.BuildXml()) << TodosOsAlertas(dist.Gerador().ListaDeAlertas());
  const std::string& xml = dist.Gerador().ArquivoFormatoXML();
  // cUFAutor is left out entirely, not written empty.
  EXPECT_EQ(xml.find("cUFAutor"), std::string::npos) << xml;
  EXPECT_TRUE(xml.starts_with("<nfeDadosMsg><distDFeInt ")) << xml;
  EXPECT_TRUE(xml.ends_with("</distDFeInt></nfeDadosMsg>")) << xml;
  // The envelope is cut off before validating. "<nfeDadosMsg>" is 13 characters and
  // "</nfeDadosMsg>" is 14, so the slice starts at 13 and is 27 characters shorter than the whole.
  const std::string semEnvelope = xml.substr(13, xml.size() - 13 - 14);
  EXPECT_EQ(ProblemaDeEsquema("distDFeInt_v1.01.xsd", semEnvelope), "") << semEnvelope;
  EXPECT_EQ(Elemento(xml, "CPF"), kCPF);
  // tpAmb was never set on this request, so 1 is what it writes when left alone.
  EXPECT_EQ(Elemento(xml, "tpAmb"), "1");

  // With the last constructor flag false, cUFAutor is omitted even though it is 35.
  TDistDFeInt semUF("1.01", kAtributoNFe, "", "consChNFe", "chNFe", false);
  semUF.cUFAutor = 35;
  semUF.CNPJCPF = kCNPJ;
  ASSERT_TRUE(semUF.BuildXml());
  EXPECT_EQ(semUF.Gerador().ArquivoFormatoXML().find("cUFAutor"), std::string::npos);
}

// A key with a wrong check digit and a 16-digit NSU each stop the build with an alert naming the
// field. A later good build on the same object succeeds, so alerts do not carry over between
// builds.
TEST(DistDFeInt, BadKeysAndNumbersAreAlerts) {
  TDistDFeInt chave = Pedido();
  std::string errada = Chave("35", kCNPJ);
  // The last digit is bumped, with 9 wrapping to 0, so it always differs from the right one: a key
  // ending in 7 becomes one ending in 8.
  errada.back() = errada.back() == '9' ? '0' : static_cast<char>(errada.back() + 1);
  chave.chNFe = errada;
  EXPECT_FALSE(chave.BuildXml());
  // Exactly one alert: the bad key raises nothing else.
  ASSERT_EQ(chave.Gerador().ListaDeAlertas().size(), 1u) << TodosOsAlertas(chave.Gerador().ListaDeAlertas());
  EXPECT_NE(chave.Gerador().ListaDeAlertas()[0].find("ID:A12/chNFe() - Chave do DFe inválida."), std::string::npos);

  TDistDFeInt longo = Pedido();
  // One digit past the 15 that the NSU field takes.
  longo.NSU = "1000000000000000";  // 16 digits
  EXPECT_FALSE(longo.BuildXml());
  EXPECT_NE(TodosOsAlertas(longo.Gerador().ListaDeAlertas()).find("A10/NSU"), std::string::npos);
  longo.NSU = "1";
  EXPECT_TRUE(longo.BuildXml()) << "a later good build has no alerts";
}

// The document compressed by the gzip tool and encoded by the base64 tool.
std::string DocZip(const std::string& documento) {
  // The document is written to a file in a temporary folder for gzip to read. base64 -w0 turns off
  // line wrapping, so the encoded text has no line breaks inside the docZip element.
  TempDir pasta("doczip");
  const std::string arquivo = pasta.File("doc.xml");
  std::ofstream(arquivo, std::ios::binary) << documento;
  const ResultadoComando r = Executar("gzip -c '" + arquivo + "' | base64 -w0");
  // EXPECT rather than ASSERT: a failing command is recorded, and its output is still returned.
  EXPECT_EQ(r.status, 0);
  return r.saida;
}

// A reply with status 138 and with ultNSU and maxNSU past 32 bits. The loteDistDFeInt group is
// written only when there are items, which lets AReplyWithoutDocumentsOrWithoutItsRoot read a
// reply without it.
std::string Resposta(const std::string& docZips) {
  return "<retDistDFeInt" + kNS +
         " versao=\"1.01\"><tpAmb>2</tpAmb><verAplic>1.4.0</verAplic><cStat>138</cStat>"
         "<xMotivo>Documento localizado</xMotivo><dhResp>2026-12-12T10:40:00-03:00</dhResp>"
         "<ultNSU>000002147483650</ultNSU><maxNSU>000002147483699</maxNSU>" +
         (docZips.empty() ? std::string() : "<loteDistDFeInt>" + docZips + "</loteDistDFeInt>") + "</retDistDFeInt>";
}

// One docZip item: the NSU and the schema name as attributes, and the encoded document as text.
std::string Item(const std::string& nsu, const std::string& schema, const std::string& base64) {
  return "<docZip NSU=\"" + nsu + "\" schema=\"" + schema + "\">" + base64 + "</docZip>";
}

// The key that every summary and event fixture below refers to.
const std::string kChave = Chave("35", kCNPJ);

// A summary that validates against resNFe_v1.01.xsd. xNome carries a character reference and an
// escaped ampersand, so reading it back must yield "Peças & Cia".
std::string ResNFe() {
  return "<resNFe" + kNS + " versao=\"1.01\"><chNFe>" + kChave +
         "</chNFe><CNPJ>11222333000181</CNPJ><xNome>Pe&#xE7;as &amp; Cia</xNome><IE>110042490114</IE>"
         "<dhEmi>2026-12-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1234.56</vNF><digVal>dmFsb3I=</digVal>"
         "<dhRecbto>2026-12-10T09:01:02-03:00</dhRecbto><nProt>135260000000001</nProt><cSitNFe>1</cSitNFe></resNFe>";
}

// An event summary whose author is a CPF; it is read back into the same CNPJCPF field that a CNPJ
// would use.
std::string ResEvento() {
  return "<resEvento" + kNS + " versao=\"1.01\"><cOrgao>35</cOrgao><CPF>11144477735</CPF><chNFe>" + kChave +
         "</chNFe><dhEvento>2026-12-11T08:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
         "<nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento><dhRecbto>2026-12-11T08:00:05-03:00</dhRecbto>"
         "<nProt>135260000000002</nProt></resEvento>";
}

// A reference note carrying its protocol, status 101 (voided).
std::string NotaProcessada(std::string& chave) {
  // Writes the reference sale together with an authorisation protocol, as a procNFe document.
  TNFe nfe;
  notas_referencia::VendaSimples(nfe);
  nfe.procNFe.tpAmb = taHomologacao;
  nfe.procNFe.verAplic = "SP_NFE_PL009_V4";
  nfe.procNFe.dhRecbto = EncodeDateTime(2026, 12, 12, 10, 31, 0, 0);
  nfe.procNFe.nProt = "135260000000003";
  nfe.procNFe.digVal = "ZGlnZXN0";
  nfe.procNFe.cStat = 101;
  nfe.procNFe.xMotivo = "Cancelamento de NF-e homologado";
  TNFeW writer(nfe);
  EXPECT_TRUE(writer.BuildXml()) << TodosOsAlertas(writer.Gerador().ListaDeAlertas());
  // The access key is only known after the first build, so it is read then, put into the protocol,
  // and the note is built again with it.
  chave = writer.ChaveAcesso();
  nfe.procNFe.chNFe = chave;
  EXPECT_TRUE(writer.BuildXml());
  return writer.Gerador().ArquivoFormatoXML();
}

// Three documents, one per schema the reader maps, go in one reply. Each is unpacked, kept as text
// with an XML declaration in front, and its summary fields are read into the item.
TEST(RetDistDFeInt, DocumentsUnpackAndReadBack) {
  std::string chaveNota;
  const std::string nota = NotaProcessada(chaveNota);
  // The hand-written summaries are checked against their schemas first, so a failure below points
  // at the reader and not at the fixtures.
  EXPECT_EQ(ProblemaDeEsquema("resNFe_v1.01.xsd", ResNFe()), "");
  EXPECT_EQ(ProblemaDeEsquema("resEvento_v1.01.xsd", ResEvento()), "");
  const std::string resposta = Resposta(Item("000002147483648", "resNFe_v1.01.xsd", DocZip(ResNFe())) +
                                        Item("000002147483649", "resEvento_v1.01.xsd", DocZip(ResEvento())) +
                                        Item("000002147483650", "procNFe_v4.00.xsd", DocZip(nota)));
  // The whole reply, items included, must also validate.
  EXPECT_EQ(ProblemaDeEsquema("retDistDFeInt_v1.01.xsd", resposta), "");

  TRetDistDFeInt ret("NFe");
  ret.Leitor().SetArquivo(resposta);
  ASSERT_TRUE(ret.ReadXml());
  // TextoRetorno keeps the reply exactly as it was given.
  EXPECT_EQ(ret.TextoRetorno, resposta);
  EXPECT_EQ(ret.versao, "1.01");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.verAplic, "1.4.0");
  EXPECT_EQ(ret.cStat, 138);
  EXPECT_EQ(ret.xMotivo, "Documento localizado");
  EXPECT_EQ(ret.dhResp, EncodeDateTime(2026, 12, 12, 10, 40, 0, 0));
  EXPECT_EQ(ret.ultNSU, "000002147483650");
  EXPECT_EQ(ret.maxNSU, "000002147483699");
  // Items keep the order of the reply.
  ASSERT_EQ(ret.docZip.Count(), 3);

  const TdocZipCollectionItem& res = ret.docZip[0];
  EXPECT_EQ(res.NSU, "000002147483648");
  EXPECT_EQ(res.schema, schresNFe);
  // The unpacked document gets an XML declaration in front; the gzip input had none.
  EXPECT_EQ(res.TextoDocumento, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + ResNFe());
  EXPECT_EQ(res.resDFe.chNFe, kChave);
  EXPECT_EQ(res.resDFe.CNPJCPF, kCNPJ);
  // Entities in the compressed text are decoded on reading.
  EXPECT_EQ(res.resDFe.xNome, "Peças & Cia");
  EXPECT_EQ(res.resDFe.IE, "110042490114");
  EXPECT_EQ(res.resDFe.dhEmi, EncodeDateTime(2026, 12, 10, 9, 0, 0, 0));
  // tpNF 1 reads as tpnfSaida.
  EXPECT_EQ(res.resDFe.tpNF, tpnfSaida);
  EXPECT_EQ(res.resDFe.vNF, Currency::FromText("1234.56"));
  EXPECT_EQ(res.resDFe.digVal, "dmFsb3I=");
  EXPECT_EQ(res.resDFe.dhRecbto, EncodeDateTime(2026, 12, 10, 9, 1, 2, 0));
  EXPECT_EQ(res.resDFe.nProt, "135260000000001");
  EXPECT_EQ(res.resDFe.cSitNFe, csitnfe1);

  const TdocZipCollectionItem& ev = ret.docZip[1];
  EXPECT_EQ(ev.schema, schresEvento);
  EXPECT_EQ(ev.resEvento.cOrgao, 35);
  // The CPF author lands in CNPJCPF.
  EXPECT_EQ(ev.resEvento.CNPJCPF, kCPF);
  EXPECT_EQ(ev.resEvento.chNFe, kChave);
  EXPECT_EQ(ev.resEvento.dhEvento, EncodeDateTime(2026, 12, 11, 8, 0, 0, 0));
  EXPECT_EQ(ev.resEvento.tpEvento, tpevCancelamento);
  EXPECT_EQ(ev.resEvento.nSeqEvento, 1);
  EXPECT_EQ(ev.resEvento.xEvento, "Cancelamento");
  EXPECT_EQ(ev.resEvento.nProt, "135260000000002");
  EXPECT_TRUE(ev.TextoDocumento.ends_with(ResEvento()));

  const TdocZipCollectionItem& proc = ret.docZip[2];
  EXPECT_EQ(proc.schema, schprocNFe);
  // For a processed note the summary is taken from the full document: issuer, dates and total come
  // from the note, and protocol fields come from procNFe.
  EXPECT_EQ(proc.TextoDocumento, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nota);
  EXPECT_EQ(proc.resDFe.chNFe, chaveNota);
  EXPECT_EQ(proc.resDFe.CNPJCPF, "11222333000181");
  EXPECT_EQ(proc.resDFe.xNome, "Comercio de Pecas & Acessorios Ltda");  // as the writer wrote it
  EXPECT_EQ(proc.resDFe.IE, "110042490114");
  EXPECT_EQ(proc.resDFe.dhEmi, EncodeDateTime(2026, 12, 12, 10, 30, 0, 0));
  EXPECT_EQ(proc.resDFe.tpNF, tpnfSaida);
  // The total is compared with what the writer put in ICMSTot, not with a fixed number.
  EXPECT_EQ(proc.resDFe.vNF,
            Currency::FromText(TextoXPath(nota, "//*[local-name()=\"ICMSTot\"]/*[local-name()=\"vNF\"]")));
  EXPECT_EQ(proc.resDFe.nProt, "135260000000003");
  EXPECT_EQ(proc.resDFe.digVal, "ZGlnZXN0");
  EXPECT_EQ(proc.resDFe.dhRecbto, EncodeDateTime(2026, 12, 12, 10, 31, 0, 0));
  // Protocol status 101 reads back as csitnfe3.
  EXPECT_EQ(proc.resDFe.cSitNFe, csitnfe3);
}

// A processed cancellation holding both the event and the authority's registration of it. The
// event Id is ID, the type code 110111, the 44-digit key and sequence 01.
std::string ProcEvento() {
  return "<procEventoNFe" + kNS + " versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111" + kChave +
         "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + kChave +
         "</chNFe><dhEvento>2026-12-11T08:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
         "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
         "<nProt>135260000000001</nProt><xJust>Pedido desfeito &amp; devolvido</xJust></detEvento></infEvento>"
         "</evento><retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000002\"><tpAmb>2</tpAmb>"
         "<verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
         "<chNFe>" +
         kChave +
         "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
         "<CNPJDest>99888777000161</CNPJDest><dhRegEvento>2026-12-11T08:00:05-03:00</dhRegEvento>"
         "<nProt>135260000000002</nProt></infEvento></retEvento></procEventoNFe>";
}

// Both halves land in one TprocEvento: the event's fields at its top and the registration under
// RetInfEvento. An escaped ampersand in xJust is decoded, and a one-digit NSU is accepted.
TEST(RetDistDFeInt, ProcessedEventReadsBothHalves) {
  TRetDistDFeInt ret;
  ret.Leitor().SetArquivo(Resposta(Item("7", "procEventoNFe_v1.00.xsd", DocZip(ProcEvento()))));
  ASSERT_TRUE(ret.ReadXml());
  ASSERT_EQ(ret.docZip.Count(), 1);
  const TprocEvento& e = ret.docZip[0].procEvento;
  EXPECT_EQ(ret.docZip[0].schema, schprocEventoNFe);
  EXPECT_EQ(e.Id, "ID110111" + kChave + "01");
  EXPECT_EQ(e.cOrgao, 35);
  EXPECT_EQ(e.tpAmb, taHomologacao);
  EXPECT_EQ(e.CNPJ, kCNPJ);
  EXPECT_EQ(e.chNFe, kChave);
  EXPECT_EQ(e.tpEvento, tpevCancelamento);
  EXPECT_EQ(e.nSeqEvento, 1);
  EXPECT_EQ(e.verEvento, "1.00");
  EXPECT_EQ(e.detEvento.versao, "1.00");
  EXPECT_EQ(e.detEvento.descEvento, "Cancelamento");
  EXPECT_EQ(e.detEvento.nProt, "135260000000001");
  EXPECT_EQ(e.detEvento.xJust, "Pedido desfeito & devolvido");
  EXPECT_EQ(e.RetInfEvento.Id, "ID135260000000002");
  EXPECT_EQ(e.RetInfEvento.verAplic, "SP_EVENTOS");
  EXPECT_EQ(e.RetInfEvento.cStat, 135);
  EXPECT_EQ(e.RetInfEvento.xMotivo, "Evento registrado");
  EXPECT_EQ(e.RetInfEvento.xEvento, "Cancelamento registrado");
  EXPECT_EQ(e.RetInfEvento.CNPJDest, "99888777000161");
  EXPECT_EQ(e.RetInfEvento.dhRegEvento, EncodeDateTime(2026, 12, 11, 8, 0, 5, 0));
  EXPECT_EQ(e.RetInfEvento.nProt, "135260000000002");
}

// A reply without loteDistDFeInt reads with no items. A document whose root is another element
// makes ReadXml return false rather than raise.
TEST(RetDistDFeInt, AReplyWithoutDocumentsOrWithoutItsRoot) {
  TRetDistDFeInt ret;
  ret.Leitor().SetArquivo(Resposta(""));
  ASSERT_TRUE(ret.ReadXml());
  EXPECT_EQ(ret.cStat, 138);
  EXPECT_EQ(ret.docZip.Count(), 0);
  // The same reader object is reused with the new text.
  ret.Leitor().SetArquivo("<retConsStatServ><cStat>107</cStat></retConsStatServ>");
  EXPECT_FALSE(ret.ReadXml());
}

// Each case puts a bad item after a good one. Reading raises, and the good item read before it
// stays in the list.
TEST(RetDistDFeInt, FailuresRaiseAndKeepTheDocumentsBefore) {
  const std::string bom = Item("1", "resNFe_v1.01.xsd", DocZip(ResNFe()));
  struct Caso {
    std::string docZip;
    std::string mensagem;  // part of the message raised
  };
  // An empty expected message matches any text, since find of an empty string returns 0; only the
  // unknown schema name has its wording checked.
  const Caso casos[] = {
      {Item("2", "resXYZ_v1.00.xsd", DocZip(ResNFe())), "\"schresXYZ\" não é um valor TSchemaDFe válido."},
      {Item("2", "resNFe_v1.01.xsd", "não é base64"), ""},
      {Item("2", "resNFe_v1.01.xsd", DocZip(ResNFe()).substr(0, 40)), ""},  // cut short
  };
  for (const Caso& c : casos) {
    TRetDistDFeInt ret;
    ret.Leitor().SetArquivo(Resposta(bom + c.docZip));
    try {
      (void)ret.ReadXml();
      // Reached only if ReadXml returned instead of raising.
      ADD_FAILURE() << c.docZip;
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
    }
    // The failure does not roll back items read earlier.
    ASSERT_GE(ret.docZip.Count(), 1);
    EXPECT_EQ(ret.docZip[0].resDFe.chNFe, kChave);
  }
}

// The bound is on the unpacked size. A document of the summary plus kLimiteDocZip blanks is
// refused, while one of exactly kLimiteDocZip bytes is accepted.
TEST(RetDistDFeInt, ADocumentPastTheSizeBoundIsRefused) {
  // Blanks compress to almost nothing: a small docZip that would unpack past the bound.
  const std::string enorme = ResNFe() + std::string(kLimiteDocZip, ' ');
  TRetDistDFeInt ret;
  ret.Leitor().SetArquivo(Resposta(Item("1", "resNFe_v1.01.xsd", DocZip(enorme))));
  EXPECT_THROW((void)ret.ReadXml(), Exception);
  // Padded so the whole document is exactly kLimiteDocZip bytes, the largest size accepted.
  const std::string justo = ResNFe() + std::string(kLimiteDocZip - ResNFe().size(), ' ');
  ret.Leitor().SetArquivo(Resposta(Item("1", "resNFe_v1.01.xsd", DocZip(justo))));
  ASSERT_TRUE(ret.ReadXml());
  // The refused read left an entry, and reading again does not clear the list, so the accepted
  // document is the second item.
  ASSERT_EQ(ret.docZip.Count(), 2) << "the list keeps growing across replies";
  EXPECT_EQ(ret.docZip[1].resDFe.chNFe, kChave);
}

}  // namespace
