/*
 * Checks the fiscal helpers against fixed cases: state codes and abbreviations, small text
 * formatters, the local time zone offset, the access key's check digit and the fields read from a
 * key, and the validators for country, municipality, SUFRAMA, CNPJ, CPF and state registration
 * codes. Most key cases build a 43-digit body and complete it with WithCheckDigit, so that each
 * case fails only on the field it alters. kKey is shared by several tests. The time zone test
 * changes the global configuration and puts it back before it ends.
 */
#include <gtest/gtest.h>

#include "RtlErrors.h"
#include "pcnAuxiliar.h"
#include "pcnAuxiliarFusoHorario.h"

namespace {

// A key of 43 digits completed with its check digit.
std::string WithCheckDigit(const std::string& key43) {
  // Starts at -1 so a call that leaves the digit unset shows up in the key.
  int dv = -1;
  EXPECT_TRUE(AccessKeyCheckDigit(dv, key43));
  return key43 + std::to_string(dv);
}

// The fields in order: state 35, year and month 2612, CNPJ, model 55, series 001, number
// 000000123, emission type 1 and numeric code 12345670, as the extraction checks below expect.
const std::string kKey = WithCheckDigit(
    "35"
    "2612"
    "11222333000181"
    "55"
    "001"
    "000000123"
    "1"
    "12345670");

}  // namespace

TEST(Auxiliar, StateCodes) {
  EXPECT_EQ(SiglaUFDoCodigo(35), "SP");
  // Codes 90 and 91 both map to DF, and an unknown code gives an empty text.
  EXPECT_EQ(SiglaUFDoCodigo(90), "DF");
  EXPECT_EQ(SiglaUFDoCodigo(91), "DF");
  EXPECT_EQ(SiglaUFDoCodigo(99), "");
  EXPECT_EQ(CodigoDaSiglaUF("SP"), 35);
  EXPECT_EQ(CodigoDaSiglaUF("EX"), 0);
  // Lookup by abbreviation is case-sensitive; "EX" is a valid abbreviation but has code 0.
  EXPECT_EQ(CodigoDaSiglaUF("sp"), 0);
  EXPECT_EQ(CodigoDaSiglaUF(""), 0);
  EXPECT_TRUE(SiglaUFValida("EX"));
  EXPECT_FALSE(SiglaUFValida("ex"));
  EXPECT_TRUE(CodigoUFValido(91));
  EXPECT_FALSE(CodigoUFValido(10));
}

TEST(Auxiliar, SmallFormatters) {
  // The milliseconds are dropped from the ISO text.
  EXPECT_EQ(IsoDateTimeText(EncodeDateTime(2021, 3, 5, 9, 7, 3, 600)), "2021-03-05T09:07:03");
  EXPECT_EQ(InteiroComZeros(7, 2), "07");
  // When the number is wider than asked, only its rightmost digits are kept: 123 with width 2
  // gives "23".
  EXPECT_EQ(InteiroComZeros(123, 2), "23");
  EXPECT_EQ(InteiroComZeros(12345, 3), "345");
  EXPECT_EQ(EscolherValor<std::string>(true, "a", "b"), "a");
  EXPECT_TRUE(TextoSoDeDigitos("0123"));
  EXPECT_FALSE(TextoSoDeDigitos(""));
}

// A note issued at 23:30 on the last day of a month keeps its local date and
// month, in the text and in the key, though UTC is already the next month.
TEST(Auxiliar, MonthTurnKeepsTheLocalDate) {
  TTimeZoneConf pcn;
  pcn.SetModoDeteccao(tzPCN);
  TTimeZoneConf saved;
  saved.Assign(TimeZoneConfGlobal());
  // The global configuration is saved before the change and restored at the end, so later tests
  // see it unchanged.
  TimeZoneConfGlobal().Assign(pcn);
  const TDateTime emissao = EncodeDateTime(2026, 1, 31, 23, 30, 0, 0);
  EXPECT_EQ(IsoDateTimeText(emissao) + UtcOffsetForState("SP", emissao), "2026-01-31T23:30:00-03:00");
  TimeZoneConfGlobal().Assign(saved);
}

TEST(Auxiliar, AccessKeyCheckDigit) {
  int dv = -1;
  // Only a 43-digit body gets a digit; 42 digits are refused.
  EXPECT_FALSE(AccessKeyCheckDigit(dv, std::string(42, '1')));
  // Modulo 11 over the weights 4,3,2,9..2 from the left; 0 and 1 remainders give 0.
  EXPECT_TRUE(AccessKeyCheckDigit(dv, std::string(43, '0')));
  EXPECT_EQ(dv, 0);
  EXPECT_TRUE(AccessKeyCheckDigit(dv, "1" + std::string(42, '0')));  // 4 -> 11 - 4
  EXPECT_EQ(dv, 7);
  EXPECT_TRUE(AccessKeyCheckDigit(dv, "00" + std::string("1") + std::string(40, '0')));  // 2 -> 9
  EXPECT_EQ(dv, 9);
  EXPECT_TRUE(AccessKeyCheckDigit(dv, std::string(42, '0') + "6"));  // 12 % 11 = 1 -> 0
  EXPECT_EQ(dv, 0);
  // Dots and blanks between the digits are ignored.
  int spaced = -1;
  // The same 43 digits as kKey's body, so both must give the same check digit.
  EXPECT_TRUE(AccessKeyCheckDigit(spaced, "3526 1211.2223 3300 0181 5500 1000 0001 2311 2345 670"));
  EXPECT_EQ(spaced, kKey.back() - '0');
  // Longer keys set the digit but are refused.
  EXPECT_FALSE(AccessKeyCheckDigit(dv, kKey));
}

TEST(Auxiliar, AccessKeyValidityAndFields) {
  EXPECT_TRUE(IsValidAccessKey(kKey));
  std::string wrongDigit = kKey;
  // Adding 1 modulo 10 always yields a different digit, 9 turning into 0.
  wrongDigit.back() = static_cast<char>('0' + (kKey.back() - '0' + 1) % 10);
  EXPECT_FALSE(IsValidAccessKey(wrongDigit));
  EXPECT_FALSE(IsValidAccessKey(WithCheckDigit("99" + kKey.substr(2, 41))));      // state
  // Month 13 in the year-month field.
  EXPECT_FALSE(IsValidAccessKey(WithCheckDigit("352613" + kKey.substr(6, 37))));  // month 13
  // The CNPJ's last digit changes from 1 to 2, which breaks its own check digit.
  EXPECT_FALSE(
      IsValidAccessKey(WithCheckDigit("352612"
                                      "11222333000182" +
                                      kKey.substr(20, 23))));  // CNPJ
  // A 43-character key is refused even though its digits are valid.
  EXPECT_FALSE(IsValidAccessKey(kKey.substr(1)));
  EXPECT_FALSE(IsValidAccessKey(""));

  // Series 920-969: a person's CPF in digits 10-20.
  const std::string cpfKey = WithCheckDigit(
      "35"
      "2612"
      "000"
      "11144477735"
      "55"
      "920"
      "000000001"
      "1"
      "12345670");
  EXPECT_TRUE(IsValidAccessKey(cpfKey));
  // Same CPF key with the CPF's check digit changed from 5 to 6.
  EXPECT_FALSE(
      IsValidAccessKey(WithCheckDigit("35"
                                      "2612"
                                      "000"
                                      "11144477736"
                                      "55"
                                      "920"
                                      "000000001"
                                      "1"
                                      "12345670")));

  EXPECT_EQ(ModeloDaChave(kKey), "55");
  // A key with a wrong check digit yields no model.
  EXPECT_EQ(ModeloDaChave(wrongDigit), "");
  EXPECT_EQ(CodigoUFDaChave(kKey), 35);
  EXPECT_EQ(CNPJDaChave(kKey), "11222333000181");
  EXPECT_EQ(SerieDaChave(kKey), 1);
  EXPECT_EQ(CodigoNumericoDaChave(kKey), 12345670);
  EXPECT_EQ(TipoEmissaoDaChave(kKey), 1);
  EXPECT_EQ(DigitoDaChave(kKey), kKey.back() - '0');
  EXPECT_EQ(DigitoDaChave("abc"), 0);
  EXPECT_EQ(CodigoUFDaChave("x"), 0);

  // A model 59 key is read with another layout: series 123456, numeric code 123456 and emission
  // type 0.
  const std::string sat = WithCheckDigit(
      "35"
      "2612"
      "11222333000181"
      "59"
      "000123456"
      "000001"
      "12345"
      "6");
  ASSERT_EQ(ModeloDaChave(sat), "59");
  EXPECT_EQ(TipoEmissaoDaChave(sat), 0);
  EXPECT_EQ(SerieDaChave(sat), 123456);
  EXPECT_EQ(CodigoNumericoDaChave(sat), 123456);
}

TEST(Auxiliar, ValueChecks) {
  EXPECT_FALSE(AnoMesValido("2113"));
  EXPECT_TRUE(AnoMesValido("0001"));
  EXPECT_FALSE(AnoMesValido("210"));
  // 1 means listed, 0 a valid check digit but not listed, and -1 neither, as the cases below show.
  EXPECT_EQ(CodigoPaisValido(1058), 1);
  EXPECT_EQ(CodigoPaisValido(1504), 1);  // listed though its digit is wrong
  EXPECT_EQ(CodigoPaisValido(1), -1);
  EXPECT_EQ(CodigoPaisValido(1112 + 10000), 1);  // only the last four digits count
  // 9996: 9*4+9*3+9*2 = 81, 81 % 11 = 4, 11 - 4 = 7 -> 9997 is right, 9996 not.
  EXPECT_EQ(CodigoPaisValido(9997), 0);
  EXPECT_EQ(CodigoPaisValido(9996), -1);
  EXPECT_TRUE(ItemListaServicoValido(4001));
  EXPECT_FALSE(ItemListaServicoValido(714));
  // Model 2 is accepted from version 4.0 on, and model 1 from 3.1.
  EXPECT_TRUE(ModeloNFRefValido(2, 4.0));
  EXPECT_FALSE(ModeloNFRefValido(2, 3.1));
  EXPECT_TRUE(ModeloNFRefValido(1, 3.1));
  EXPECT_TRUE(CodigoMunicipioValido(3550308));  // São Paulo, check digit 8
  // Of the ten final digits, only 8 passes for this body.
  for (int d = 0; d <= 9; ++d)
    if (d != 8) {
      EXPECT_FALSE(CodigoMunicipioValido(3550300 + d)) << d;
    }
  // Both codes pass even though 2201919's body fails with every other final digit.
  EXPECT_TRUE(CodigoMunicipioValido(9999999));
  EXPECT_TRUE(CodigoMunicipioValido(2201919));
  for (int d = 0; d <= 9; ++d)
    if (2201910 + d != 2201919) {
      EXPECT_FALSE(CodigoMunicipioValido(2201910 + d)) << d;
    }
  EXPECT_FALSE(CodigoMunicipioValido(3500001));  // digits 3-6 zero
  EXPECT_FALSE(CodigoMunicipioValido(355030));
  EXPECT_TRUE(CodigoNumericoPermitido(12345670, 1));
  EXPECT_FALSE(CodigoNumericoPermitido(12345678, 1));
  EXPECT_FALSE(CodigoNumericoPermitido(1234567, 5));
  EXPECT_FALSE(CodigoNumericoPermitido(77, 77));
}

TEST(Auxiliar, SuframaRegistration) {
  EXPECT_FALSE(InscricaoSUFRAMAValida("12345678"));
  // 10000000: 9 -> 11 - 9 = 2.
  EXPECT_TRUE(InscricaoSUFRAMAValida("100000002"));
  EXPECT_FALSE(InscricaoSUFRAMAValida("100000003"));
  // 01000000 -> 8 -> 3; remainder 0 or 1 gives 0: 00000000 -> 11 -> 0.
  EXPECT_TRUE(InscricaoSUFRAMAValida("000000000"));
  // 20000001: 18 + 2 = 20, 20 % 11 = 9 -> 2; 10000001 -> 11 % 11 = 0 -> 11 -> 0.
  EXPECT_TRUE(InscricaoSUFRAMAValida("100000010"));
  // Formatted text with a dot and a dash raises EConvertError instead of returning false.
  EXPECT_THROW(InscricaoSUFRAMAValida("1.2345678-90"), EConvertError);
}

TEST(Auxiliar, DocumentChecksFollowTheValidator) {
  EXPECT_TRUE(CNPJValido("11222333000181"));
  EXPECT_FALSE(CNPJValido("11222333000182"));
  EXPECT_TRUE(CPFValido("11144477735"));
  EXPECT_FALSE(CPFValido("11144477734"));
  EXPECT_TRUE(CNPJouCPFValido("11144477735"));
  EXPECT_TRUE(CNPJouCPFValido("11222333000181"));
  EXPECT_FALSE(CNPJouCPFValido("123"));
  // "ISENTO" is accepted as the registration for SP.
  EXPECT_TRUE(IEValidaParaUF("ISENTO", "SP"));
  EXPECT_FALSE(IEValidaParaUF("1", "SP"));
}
