// Data printed on a DANFE and in an NFC-e: the contingency code with its check
// digit (vectors computed by hand from the weights) and the QR-code address,
// whose hash is computed here by OpenSSL's command.

#include <gtest/gtest.h>

#include <fstream>

#include "ArquivosTeste.h"
#include "CertificadosTeste.h"
#include "ExcecaoTeste.h"
#include "Utf8.h"
#include "ZetaDFeException.h"
#include "ZetaNFe.h"
#include "ZetaNFeException.h"
#include "pcnNFe.h"

TEST(Contingencia, CheckDigit) {
  struct Caso {
    const char* texto;
    bool ok;
    int digito;
  };
  // The cases fit a modulus-11 check where the rightmost digit weighs 2 and the leftmost weighs 4.
  // Remainders 0 and 1 both give 0, and any other remainder r gives 11 - r.
  const Caso casos[] = {
      {"41511444777000161000000001234571207", true, 5},
      {"35000012345678909000000000010002131", true, 7},
      {"99600000000000000000000000000012201", true, 9},
      {"00000000000000000000000000000000000", true, 0},  // remainder 0
      {"30000000000000000000000000000000000", true, 0},  // 3 x 4 = 12: remainder 1
      {"00000000000000000000000000000000001", true, 9},  // 1 x 2: 11 - 2
      {"4151144477700016100000000123457120", false, 0},  // 34 digits
      {"415114447770001610000000012345712071", false, 0},
      {"4151144477700016100000000123457120A", false, 0},
      {"", false, 0},
  };
  for (const Caso& c : casos) {
    // Starting at -1 lets the refused cases, which expect 0, show that the function writes 0 on
    // failure instead of leaving the output untouched.
    int digito = -1;
    EXPECT_EQ(TZetaNFe::DigitoContingencia(digito, c.texto), c.ok) << c.texto;
    EXPECT_EQ(digito, c.digito) << c.texto;
  }
}

// The expected codes read as follows: two state digits, one emission-mode digit, the recipient's
// document over 14 digits, the total in cents over 14 digits, a flag for own ICMS (1 present, 2
// absent), a flag for ST (same), the day and the check digit. Here that gives 41, 5,
// 11444777000161, 00000000123457, 1, 2, 07 and 5.
TEST(Contingencia, CodeOfTheDanfe) {
  TNFe saida;  // outgoing, FS-DA, to a company in Paraná
  saida.Ide.tpNF = tpnfSaida;
  saida.Ide.tpEmis = teFSDA;
  saida.Ide.dEmi = EncodeDateTime(2026, 12, 7, 23, 59, 0, 0);
  saida.Dest.CNPJCPF = "11444777000161";
  saida.Dest.EnderDest.cMun = 4106902;
  saida.Dest.EnderDest.UF = "PR";
  saida.Emit.EnderEmit.cMun = 3550308;
  saida.Total.ICMSTot.vNF = Currency::FromText("1234.565");  // half a cent rounds up
  saida.Total.ICMSTot.vICMS = Currency::FromText("0.01");
  EXPECT_EQ(MontarCodigoContingencia(saida), "415114447770001610000000012345712075");
  saida.Dest.CNPJCPF = "11.444.777/0001-61";  // punctuation is not part of the document
  EXPECT_EQ(MontarCodigoContingencia(saida), "415114447770001610000000012345712075");

  TNFe entrada;  // incoming from a person, normal mode: "0", the issuer's state
  entrada.Ide.tpNF = tpnfEntrada;
  entrada.Ide.tpEmis = teNormal;
  entrada.Ide.dEmi = EncodeDate(2026, 12, 31);
  entrada.Dest.CNPJCPF = "12345678909";
  entrada.Dest.EnderDest.cMun = 4106902;
  entrada.Emit.EnderEmit.cMun = 3550308;
  entrada.Total.ICMSTot.vNF = Currency(10);
  entrada.Total.ICMSTot.vST = Currency(5);
  // The CPF is left-padded to 14 digits and 10.00 becomes 1000 cents. The flags read 2 (no own
  // ICMS) and 1 (ST present), on day 31.
  EXPECT_EQ(MontarCodigoContingencia(entrada), "350000123456789090000000000100021317");

  TNFe exterior;  // foreign recipient in SVC-AN
  exterior.Ide.tpNF = tpnfSaida;
  exterior.Ide.tpEmis = teSVCAN;
  exterior.Ide.dEmi = EncodeDate(2026, 1, 1);
  exterior.Dest.idEstrangeiro = "CN9988776655";
  exterior.Dest.EnderDest.UF = "EX";
  exterior.Total.ICMSTot.vNF = Currency::FromText("0.005");
  // The foreign identifier is not used, so the state part is 99 and the document part is fourteen
  // zeros. The total 0.005 is packed as 1 cent, and both tax flags are 2.
  EXPECT_EQ(MontarCodigoContingencia(exterior), "996000000000000000000000000000122019");
}

TEST(Contingencia, CodeThatCannotHave35DigitsIsRefused) {
  TNFe nfe;
  nfe.Ide.tpNF = tpnfSaida;
  nfe.Dest.EnderDest.cMun = 4106902;
  nfe.Dest.CNPJCPF = "114447770001612";  // 15 digits
  // A document longer than its field and, below, a negative total are both refused with the same
  // message rather than producing a code of another length.
  EXPECT_NE(
      MensagemDe<EZetaNFeException>([&] { MontarCodigoContingencia(nfe); }).find("Código de contingência inválido"),
      std::string::npos);
  nfe.Dest.CNPJCPF = "11444777000161";
  nfe.Total.ICMSTot.vNF = Currency(-1);
  EXPECT_NE(
      MensagemDe<EZetaNFeException>([&] { MontarCodigoContingencia(nfe); }).find("Código de contingência inválido"),
      std::string::npos);
}

namespace {

// This 44-digit key is shared by every QR test. Positions 6 to 19 hold the emitter's CNPJ, 22 to
// 33 the series and number, and 34 the emission digit.
constexpr const char* kChave = "35261211222333000181650010000020031202612125";
// The version-2 off-line URL and the version-1 URL both carry the hexadecimal of this text's
// characters as the digest.
constexpr const char* kDigest = "TmFvIGVoIHVtIGRpZ2VzdA==";

// A consumer note as far as the QR code reads it.
void NotaQR(TNFe& nfe, int cUF) {
  // Id carries an "NFe" prefix, while the URLs use the bare 44 digits.
  nfe.infNFe.Id = std::string("NFe") + kChave;
  nfe.infNFe.Versao = 4.0;
  nfe.Ide.mod = 65;
  nfe.Ide.cUF = cUF;
  // Homologation puts 2 in the environment field of both QR versions.
  nfe.Ide.tpAmb = taHomologacao;
  nfe.Ide.dEmi = EncodeDateTime(2026, 12, 12, 10, 30, 0, 0);
  nfe.Total.ICMSTot.vNF = Currency::FromText("30.5");
  nfe.Total.ICMSTot.vICMS = Currency::FromText("5.49");
  nfe.signature.SetDigestValue(kDigest);
}

class QRCode : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = nfe_.Configuracoes();
    // Sections are keyed by model, state and environment. RJ gets only a version-1 QR address, and
    // state 41 gets no section at all, which the last test relies on.
    c.WebServices().SetParamsTexto(
        "[NFCe_SP_H]\nURL-QRCode_2.00=https://sp.example/qrcode\nURL-ConsultaNFCe_2.00=https://sp.example/consulta\n"
        "[NFCe_RJ_H]\nURL-QRCode_1.00=https://rj.example/qr?modo=1\n");
    // A manual -03:00 zone keeps the version-1 emission time independent of the machine's own
    // zone.
    c.WebServices().TimeZoneConf().SetModoDeteccao(tzManual);
    c.WebServices().TimeZoneConf().SetTimeZoneStr("-03:00");
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().SetIdCSC("1");
    // This secret is hashed into every URL. Id 1 appears as "1" in version 2 and as "000001" in
    // version 1.
    c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
  }

  // SHA-1 by the openssl command, in upper case.
  std::string Sha1(const std::string& texto) {
    const std::string arquivo = pasta_.File("hash.txt");
    // Binary mode writes the bytes unchanged, so no newline translation alters the hash.
    std::ofstream(arquivo, std::ios::binary) << texto;
    // With -r the hex digest comes first, so the first 40 characters are the whole SHA-1.
    const std::string saida = SaidaOpenssl("dgst -sha1 -r '" + arquivo + "'");
    return utf8::Upper(saida.substr(0, 40));
  }

  TZetaNFe nfe_;
  TempDir pasta_{"qrcode"};
};

}  // namespace

TEST_F(QRCode, Version2OnLine) {
  nfe_.Configuracoes().Geral().VersaoQRCode = veqr200;
  TNFe nota;
  NotaQR(nota, 35);
  // After the key come the QR version and the environment, both 2 here.
  const std::string parametros = std::string(kChave) + "|2|2|";
  // The hash covers the parameters, then the CSC id, then the CSC, with no bar after the id,
  // whereas the URL puts "1|" before the hash.
  EXPECT_EQ(nfe_.URLQRCodeNFCe(nota), "https://sp.example/qrcode?p=" + parametros + "1|" +
                                          Sha1(parametros + "1" + "0123456789ABCDEF0123456789ABCDEF0123"));
  EXPECT_EQ(nfe_.URLConsultaNFCe(35, taHomologacao, 4.0), "https://sp.example/consulta");
}

TEST_F(QRCode, Version2OffLineCarriesDayTotalAndDigest) {
  nfe_.Configuracoes().Geral().VersaoQRCode = veqr200;
  TNFe nota;
  NotaQR(nota, 35);
  std::string chave = kChave;
  chave[34] = '9';  // emission digit of an off-line note
  nota.infNFe.Id = "NFe" + chave;
  // São Paulo reads the digest's hexadecimal in lower case.
  const std::string parametros = chave + "|2|2|12|30.50|546d46764947566f49485674494752705a32567a64413d3d|";
  // Off-line adds three fields, each followed by a bar: the day (12), the total with two decimals
  // (30.50) and the digest. The hash still covers all of them.
  EXPECT_EQ(nfe_.URLQRCodeNFCe(nota), "https://sp.example/qrcode?p=" + parametros + "1|" +
                                          Sha1(parametros + "1" + "0123456789ABCDEF0123456789ABCDEF0123"));
}

TEST_F(QRCode, Version1WithRecipientInUpperCaseHex) {
  nfe_.Configuracoes().Geral().VersaoQRCode = veqr100;
  TNFe nota;
  NotaQR(nota, 33);
  // The surrounding blanks are trimmed away in cDest.
  nota.Dest.CNPJCPF = " 12345678909 ";
  // Version 1 appends named parameters after the configured address with "&", because that address
  // already has a query. Here dhEmi and digVal are upper-case hexadecimal.
  const std::string parametros = std::string("chNFe=") + kChave +
                                 "&nVersao=100&tpAmb=2&cDest=12345678909"
                                 "&dhEmi=323032362D31322D31325431303A33303A30302D30333A3030&vNF=30.50&vICMS=5.49"
                                 "&digVal=546D46764947566F49485674494752705A32567A64413D3D&cIdToken=";
  // cIdToken is the id padded to six digits, and cHashQRCode hashes everything up to and including
  // it, plus the CSC.
  EXPECT_EQ(nfe_.URLQRCodeNFCe(nota), "https://rj.example/qr?modo=1&" + parametros + "000001&cHashQRCode=" +
                                          Sha1(parametros + "000001" + "0123456789ABCDEF0123456789ABCDEF0123"));
}

TEST_F(QRCode, WithoutACscTheHashTakesASubstituteMadeFromTheKeyTheIdAndTheSetting) {
  auto& geral = nfe_.Configuracoes().Geral();
  // An empty CSC is not refused; the hash uses a substitute instead.
  geral.SetCSC("");
  geral.VersaoQRCode = veqr200;
  std::string log;
  nfe_.OnGerarLog = [&](const std::string& linha, bool&) { log += linha + "\n"; };
  TNFe nota;
  NotaQR(nota, 35);
  const std::string chave = kChave;
  // CNPJ of the emitter, then series and number, as the key holds them.
  const std::string pecas = "11222333000181" + std::string("001000002003");
  // This guards that the pieces really are those substrings of kChave, so a changed key fails here
  // first.
  ASSERT_EQ(chave.substr(6, 14) + chave.substr(22, 12), pecas);
  const std::string parametros = chave + "|2|2|";
  for (const std::string segredo : {"", "segredo da casa"}) {
    SCOPED_TRACE(segredo);
    geral.ChaveCSCSubstituto = segredo;
    // The substitute is the first 16 hex characters of SHA-1 over the secret, the CNPJ, the series
    // and number, and the six-digit id. An empty secret still yields one.
    const std::string substituto = Sha1(segredo + pecas + "000001").substr(0, 16);
    EXPECT_EQ(CSCSubstituto(chave, "000001", segredo), substituto);
    EXPECT_EQ(nfe_.URLQRCodeNFCe(nota),
              "https://sp.example/qrcode?p=" + parametros + "1|" + Sha1(parametros + "1" + substituto));
  }
  // Different secrets give different substitutes for the same note.
  EXPECT_NE(Sha1("" + pecas + "000001"), Sha1("segredo da casa" + pecas + "000001"));
  // Each use of a substitute is logged with the note's key.
  EXPECT_NE(log.find("CSC não configurado: QR Code da NFC-e " + chave + " gerado com um CSC substituto."),
            std::string::npos)
      << log;
}

TEST_F(QRCode, CscIdThatIsNotANumberIsRefused) {
  TNFe nota;
  NotaQR(nota, 35);
  // An empty id, letters, zero and a lone blank are all refused with one message, so the id must
  // be a number other than zero.
  for (const char* id : {"", "abc", "0", " "}) {
    SCOPED_TRACE(id);
    nfe_.Configuracoes().Geral().SetIdCSC(id);
    const std::string erro = MensagemDe<EZetaNFeException>([&] { nfe_.URLQRCodeNFCe(nota); });
    EXPECT_NE(erro.find("Id do CSC não configurado"), std::string::npos) << erro;
  }
}

TEST_F(QRCode, StateWithoutAddressIsRefusedByTheTable) {
  TNFe nota;
  NotaQR(nota, 41);
  // SetUp gives state 41 no QR address, so the call must raise EZetaDFeException. The test checks
  // only that MensagemDe did not report nothing raised.
  EXPECT_NE(MensagemDe<EZetaDFeException>([&] { nfe_.URLQRCodeNFCe(nota); }), "(nada levantado)");
}
