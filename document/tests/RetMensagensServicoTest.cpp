// The readers of the query-style replies (status, batch, receipt, protocol,
// register) on replies written here by hand, read once and read again.

#include <gtest/gtest.h>

#include <string>

#include "EventoTeste.h"
#include "pcnRetConsCad.h"
#include "pcnRetConsReciDFe.h"
#include "pcnRetConsSitNFe.h"
#include "pcnRetConsStatServ.h"
#include "pcnRetEnvNFe.h"

namespace {

// Namespace and version 4.00 are added to each root tag; the readers are expected to report versao
// "4.00".
const std::string kNS = " xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"";
// The three keys differ only in their last argument.
const std::string kChave1 = Chave("35", kCNPJ, "55", "001");
const std::string kChave2 = Chave("35", kCNPJ, "55", "002");
const std::string kChave3 = Chave("35", kCNPJ, "55", "003");

// Works for any reader that exposes Leitor() and ReadXml().
template <typename Leitor>
bool Ler(Leitor& ret, const std::string& texto) {
  ret.Leitor().SetArquivo(texto);
  return ret.ReadXml();
}

// The Id is "ID" followed by nProt. The seconds digit of dhRecbto is cStat % 10, so 100 gives
// 10:21:00 and 302 gives 10:21:02, as checked for the third protocol.
std::string ProtNFe(const std::string& chave, const std::string& nProt, int cStat) {
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt +
         "\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
         "<chNFe>" +
         chave + "</chNFe><dhRecbto>2021-06-15T10:21:0" + std::to_string(cStat % 10) + "-03:00</dhRecbto><nProt>" +
         nProt + "</nProt><digVal>dmFsb3I=</digVal><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>Motivo " +
         std::to_string(cStat) + "</xMotivo></infProt></protNFe>";
}

// The protocols given are placed after xMsg, just before the root closes, in the order they are
// passed.
std::string RetConsReci(int cStat, const std::string& protocolos) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsReciNFe" + kNS +
         "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000012345678</nRec><cStat>" +
         std::to_string(cStat) +
         "</cStat><xMotivo>Lote</xMotivo><cUF>35</cUF><dhRecbto>2021-06-15T10:21:00-03:00"
         "</dhRecbto><cMsg>7</cMsg><xMsg>Aviso</xMsg>" +
         protocolos + "</retConsReciNFe>";
}

TEST(RetConsStatServ, ReadsTheReplyAndNeedsItsRoot) {
  TRetConsStatServ ret;
  ASSERT_TRUE(
      Ler(ret, "<retConsStatServ" + kNS +
                   "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                   "<cStat>107</cStat><xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
                   "<dhRecbto>2021-06-15T10:20:30-03:00</dhRecbto><tMed>1</tMed>"
                   "<dhRetorno>2021-06-15T12:00:00-03:00</dhRetorno><xObs>Tudo certo</xObs></retConsStatServ>"));
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(ret.cStat, 107);
  EXPECT_EQ(ret.xMotivo, "Servico em Operacao");
  EXPECT_EQ(ret.cUF, 35);
  EXPECT_EQ(ret.dhRecbto, EncodeDateTime(2021, 6, 15, 10, 20, 30, 0));
  EXPECT_EQ(ret.tMed, 1);
  EXPECT_EQ(ret.dhRetorno, EncodeDateTime(2021, 6, 15, 12, 0, 0, 0));
  EXPECT_EQ(ret.xObs, "Tudo certo");

  // A reply with another root fails, and cStat reads 0, so the earlier values were cleared before
  // the root check failed.
  EXPECT_FALSE(Ler(ret, "<retEnviNFe><cStat>103</cStat></retEnviNFe>"));
  EXPECT_EQ(ret.cStat, 0);
  // cStat comes before the bad date, so its value 107 survives the failed read.
  EXPECT_FALSE(Ler(ret, "<retConsStatServ><cStat>107</cStat><dhRecbto>amanha</dhRecbto></retConsStatServ>"));
  EXPECT_EQ(ret.cStat, 107) << "fields read before the bad date are kept";
}

TEST(RetEnvNFe, ReadsTheReceiptInsideInfRec) {
  TretEnvNFe ret;
  ASSERT_TRUE(Ler(ret, "<retEnviNFe" + kNS +
                           "><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                           "<cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                           "<dhRecbto>2021-06-15T10:20:30-03:00</dhRecbto><infRec><nRec>351000012345678</nRec>"
                           "<tMed>2</tMed></infRec></retEnviNFe>"));
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.tpAmb, taProducao);
  EXPECT_EQ(ret.cStat, 103);
  EXPECT_EQ(ret.xMotivo, "Lote recebido com sucesso");
  EXPECT_EQ(ret.cUF, 35);
  EXPECT_EQ(ret.infRec.nRec, "351000012345678");
  // dhRecbto sits outside infRec in the text, yet the reader stores it in infRec.
  EXPECT_EQ(ret.infRec.dhRecbto, EncodeDateTime(2021, 6, 15, 10, 20, 30, 0));
  EXPECT_EQ(ret.infRec.tMed, 2);

  // The second reply has no infRec group, so the receipt read earlier must not survive.
  ASSERT_TRUE(Ler(ret, "<retEnviNFe><tpAmb>1</tpAmb><cStat>225</cStat><xMotivo>Falha</xMotivo></retEnviNFe>"));
  EXPECT_EQ(ret.infRec.nRec, "") << "a rejected batch has no receipt";
}

TEST(RetConsReciDFe, ThreeProtocolsInDocumentOrder) {
  TRetConsReciDFe ret("NFe");
  const std::string p1 = ProtNFe(kChave1, "135210000000001", 100);
  ASSERT_TRUE(Ler(
      ret, RetConsReci(104, p1 + ProtNFe(kChave2, "135210000000002", 100) + ProtNFe(kChave3, "135210000000003", 302))));
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.nRec, "351000012345678");
  EXPECT_EQ(ret.cStat, 104);
  EXPECT_EQ(ret.cUF, 35);
  EXPECT_EQ(ret.cMsg, 7);
  EXPECT_EQ(ret.xMsg, "Aviso");
  ASSERT_EQ(ret.ProtDFe.Count(), 3);
  const TProtDFeCollectionItem& a = ret.ProtDFe.ObterItem(0);
  EXPECT_EQ(a.Id, "ID135210000000001");
  EXPECT_EQ(a.tpAmb, taHomologacao);
  EXPECT_EQ(a.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(a.chNFe, kChave1);
  EXPECT_EQ(a.dhRecbto, EncodeDateTime(2021, 6, 15, 10, 21, 0, 0));
  EXPECT_EQ(a.nProt, "135210000000001");
  EXPECT_EQ(a.digVal, "dmFsb3I=");
  EXPECT_EQ(a.cStat, 100);
  // TextoProtocolo holds the whole protNFe text exactly as it appeared, so it equals p1.
  EXPECT_EQ(a.TextoProtocolo, p1);
  EXPECT_EQ(ret.ProtDFe.ObterItem(1).chNFe, kChave2);
  EXPECT_EQ(ret.ProtDFe.ObterItem(2).chNFe, kChave3);
  EXPECT_EQ(ret.ProtDFe.ObterItem(2).cStat, 302);
  EXPECT_EQ(ret.ProtDFe.ObterItem(2).xMotivo, "Motivo 302");
  EXPECT_EQ(ret.ProtDFe.ObterItem(2).dhRecbto, EncodeDateTime(2021, 6, 15, 10, 21, 2, 0));
}

// A reader kept by the service across polls once held the protocols of every poll.
TEST(RetConsReciDFe, EachPollReplacesTheProtocols) {
  TRetConsReciDFe ret("NFe");
  ASSERT_TRUE(Ler(ret, RetConsReci(104, ProtNFe(kChave1, "135210000000001", 100))));
  ASSERT_TRUE(Ler(ret, RetConsReci(104, ProtNFe(kChave2, "135210000000002", 100))));
  ASSERT_EQ(ret.ProtDFe.Count(), 1);
  EXPECT_EQ(ret.ProtDFe.ObterItem(0).chNFe, kChave2);

  // The text still carries a protNFe, yet with cStat 105 the count is expected to be 0.
  ASSERT_TRUE(Ler(ret, RetConsReci(105, ProtNFe(kChave1, "135210000000001", 100))));
  EXPECT_EQ(ret.cStat, 105);
  EXPECT_EQ(ret.ProtDFe.Count(), 0) << "a batch still in progress carries no protocol";
}

TEST(RetConsReciDFe, AProtocolWithoutInfProtKeepsOnlyItsText) {
  TRetConsReciDFe ret("NFe");
  // An empty protNFe still yields one item, holding only its raw text and no key.
  ASSERT_TRUE(Ler(ret, RetConsReci(104, "<protNFe versao=\"4.00\"></protNFe>")));
  ASSERT_EQ(ret.ProtDFe.Count(), 1);
  EXPECT_EQ(ret.ProtDFe.ObterItem(0).TextoProtocolo, "<protNFe versao=\"4.00\"></protNFe>");
  EXPECT_EQ(ret.ProtDFe.ObterItem(0).chNFe, "");
}

// The body goes after chNFe, where the protocol, cancellation and events are expected.
std::string RetConsSit(int cStat, const std::string& corpo) {
  return "<retConsSitNFe" + kNS + "><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
         std::to_string(cStat) +
         "</cStat><xMotivo>Situacao</xMotivo><cUF>35</cUF><dhRecbto>2021-06-20T09:00:00-03:00"
         "</dhRecbto><chNFe>" +
         kChave1 + "</chNFe>" + corpo + "</retConsSitNFe>";
}

TEST(RetConsSitNFe, ProtocolAndProcessedCorrectionLetter) {
  TRetConsSitNFe ret;
  const std::string prot = ProtNFe(kChave1, "135210000000009", 100);
  const std::string evento = ReadFile(std::string(FISCORA_TEST_DATA) + "/procEventoNFe-cce.xml");
  // Keeps the text from "<procEventoNFe" on, dropping whatever precedes it in the file.
  const std::string proc = evento.substr(evento.find("<procEventoNFe"));
  ASSERT_TRUE(Ler(ret, RetConsSit(100, prot + proc)));
  // The reply's own values, not the protocol's.
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.cStat, 100);
  EXPECT_EQ(ret.xMotivo, "Situacao");
  EXPECT_EQ(ret.dhRecbto, EncodeDateTime(2021, 6, 20, 9, 0, 0, 0));
  EXPECT_EQ(ret.chNFe, kChave1);
  EXPECT_EQ(ret.TextoProtNFe, prot);
  EXPECT_EQ(ret.protNFe.nProt, "135210000000009");
  EXPECT_EQ(ret.protNFe.chNFe, kChave1);
  EXPECT_EQ(ret.protNFe.xMotivo, "Motivo 100");
  EXPECT_EQ(ret.protNFe.digVal, "dmFsb3I=");
  EXPECT_EQ(ret.protNFe.dhRecbto, EncodeDateTime(2021, 6, 15, 10, 21, 0, 0));
  // No cancellation is present, so its cStat stays 0.
  EXPECT_EQ(ret.retCancNFe.cStat, 0);
  ASSERT_EQ(ret.procEventoNFe.Count(), 1);
  const TRetEventoNFe& ev = ret.procEventoNFe.ObterItem(0).RetEventoNFe;
  // rfind with position 0 returns 0 only when the text starts with "<procEventoNFe".
  EXPECT_EQ(ev.TextoEvento.rfind("<procEventoNFe", 0), 0u);
  EXPECT_EQ(ev.InfEvento.tpEvento, tpevCCe);
  EXPECT_EQ(ev.InfEvento.nSeqEvento, 2);
  EXPECT_EQ(ev.InfEvento.detEvento.xCorrecao, "Peso bruto correto: 12,500 kg & volumes: 3");
  ASSERT_EQ(ev.retEvento.Count(), 1);
  EXPECT_EQ(ev.retEvento.ObterItem(0).RetInfEvento.cStat, 135);
}

TEST(RetConsSitNFe, OldStyleCancellation) {
  TRetConsSitNFe ret;
  ASSERT_TRUE(
      Ler(ret, RetConsSit(101, ProtNFe(kChave1, "135210000000009", 100) +
                                   "<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP_2</verAplic>"
                                   "<cStat>101</cStat><xMotivo>Cancelada</xMotivo><cUF>35</cUF><chNFe>" +
                                   kChave1 +
                                   "</chNFe><dhRecbto>2021-06-16T11:00:00</dhRecbto>"
                                   "<nProt>135210000000077</nProt></infCanc></retCancNFe>")));
  EXPECT_EQ(ret.protNFe.nProt, "135210000000009");
  EXPECT_EQ(ret.retCancNFe.cStat, 101);
  EXPECT_EQ(ret.retCancNFe.verAplic, "SP_2");
  EXPECT_EQ(ret.retCancNFe.nProt, "135210000000077");
  // This dhRecbto has no time-zone offset and still reads as 11:00:00.
  EXPECT_EQ(ret.retCancNFe.dhRecbto, EncodeDateTime(2021, 6, 16, 11, 0, 0, 0));
}

// A reader used for a second note must not show the first note's protocol or events.
TEST(RetConsSitNFe, ASecondReplyReplacesTheFirst) {
  TRetConsSitNFe ret;
  const std::string evento = ReadFile(std::string(FISCORA_TEST_DATA) + "/procEventoNFe-cce.xml");
  ASSERT_TRUE(Ler(
      ret, RetConsSit(100, ProtNFe(kChave1, "135210000000009", 100) + evento.substr(evento.find("<procEventoNFe")))));
  // Code 217 with an empty body must clear the protocol, its raw text, the cancellation and the
  // events left by the first read.
  ASSERT_TRUE(Ler(ret, RetConsSit(217, "")));
  EXPECT_EQ(ret.cStat, 217);
  EXPECT_EQ(ret.protNFe.nProt, "");
  EXPECT_EQ(ret.TextoProtNFe, "");
  EXPECT_EQ(ret.retCancNFe.cStat, 0);
  EXPECT_EQ(ret.procEventoNFe.Count(), 0);
  // A root other than retConsSitNFe fails to read.
  EXPECT_FALSE(Ler(ret, "<retConsStatServ/>"));
}

// The CEP is given as text with a leading zero and reads back as a number, so "01310100" becomes
// 1310100.
std::string InfCad(const std::string& cnpj, const std::string& nome, const std::string& cep) {
  return "<infCad><IE>110042490114</IE><CNPJ>" + cnpj +
         "</CNPJ><UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe>"
         "<indCredCTe>4</indCredCTe><xNome>" +
         nome +
         "</xNome><xFant>Fantasia</xFant><xRegApur>NORMAL</xRegApur>"
         "<CNAE>4751201</CNAE><dIniAtiv>2001-02-03</dIniAtiv><dUltSit>2010-11-12</dUltSit><IEUnica>1</IEUnica>"
         "<ender><xLgr>Rua A</xLgr><nro>10</nro><xCpl>Sala 2</xCpl><xBairro>Centro</xBairro><cMun>3550308</cMun>"
         "<xMun>Sao Paulo</xMun><CEP>" +
         cep + "</CEP></ender></infCad>";
}

// The query's CNPJ has 13 digits; the tests expect it back padded to 14 as "01222333000181".
std::string RetConsCad(int cStat, const std::string& cadastros) {
  return "<retConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons><verAplic>SP_CAD</verAplic>"
         "<cStat>" +
         std::to_string(cStat) +
         "</cStat><xMotivo>Consulta</xMotivo><UF>SP</UF><CNPJ>1222333000181"
         "</CNPJ><dhCons>2021-06-15T10:20:30-03:00</dhCons><cUF>35</cUF>" +
         cadastros + "</infCons></retConsCad>";
}

TEST(RetConsCad, TwoRecordsInDocumentOrder) {
  TRetConsCad ret;
  ASSERT_TRUE(Ler(ret, RetConsCad(111, InfCad("1222333000181", "Primeira", "01310100") +
                                           InfCad("11444777000161", "Segunda", "20040002"))));
  EXPECT_EQ(ret.versao, "2.00");
  EXPECT_EQ(ret.verAplic, "SP_CAD");
  EXPECT_EQ(ret.cStat, 111);
  EXPECT_EQ(ret.UF, "SP");
  // The 13-digit CNPJ gains a leading zero, and CPF stays empty because none was sent.
  EXPECT_EQ(ret.CNPJ, "01222333000181");
  EXPECT_EQ(ret.CPF, "");
  EXPECT_EQ(ret.dhCons, EncodeDateTime(2021, 6, 15, 10, 20, 30, 0));
  EXPECT_EQ(ret.cUF, 35);
  ASSERT_EQ(ret.InfCad.Count(), 2);
  const TInfCadCollectionItem& a = ret.InfCad.ObterItem(0);
  EXPECT_EQ(a.CNPJ, "01222333000181");
  EXPECT_EQ(a.IE, "110042490114");
  EXPECT_EQ(a.cSit, 1);
  EXPECT_EQ(a.indCredCTe, 4);
  EXPECT_EQ(a.xNome, "Primeira");
  EXPECT_EQ(a.CNAE, 4751201);
  EXPECT_EQ(a.dIniAtiv, EncodeDate(2001, 2, 3));
  EXPECT_EQ(a.dUltSit, EncodeDate(2010, 11, 12));
  // The record has no dBaixa, so that date reads as 0.
  EXPECT_EQ(a.dBaixa, 0);
  EXPECT_EQ(a.xLgr, "Rua A");
  EXPECT_EQ(a.cMun, 3550308);
  EXPECT_EQ(a.CEP, 1310100);
  EXPECT_EQ(ret.InfCad.ObterItem(1).CNPJ, "11444777000161");
  EXPECT_EQ(ret.InfCad.ObterItem(1).xNome, "Segunda");
}

// A "not found" reply once read as one blank record that looked like a real one.
TEST(RetConsCad, NotFoundLeavesNoRecordAndEachReadReplaces) {
  TRetConsCad ret;
  ASSERT_TRUE(Ler(ret, RetConsCad(111, InfCad(kCNPJ, "Primeira", "01310100"))));
  // A reply with code 259 and no records must leave the list empty rather than keep the earlier
  // record or add a blank one.
  ASSERT_TRUE(Ler(ret, RetConsCad(259, "")));
  EXPECT_EQ(ret.cStat, 259);
  EXPECT_EQ(ret.InfCad.Count(), 0);
  // A root that holds no infCons fails to read.
  EXPECT_FALSE(Ler(ret, "<retConsCad versao=\"2.00\"></retConsCad>"));
}

}  // namespace
