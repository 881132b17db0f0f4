/*
 * Checks and takes apart the codes of the fiscal layout: state codes and abbreviations, the
 * 44-digit access key, country, municipality, service item and SUFRAMA registration, and the
 * numeric code chosen for a key. Key fields are read by digit position from the digits-only copy
 * that KeepDigits makes, and DigitsAt turns an absent or unreadable field into 0. The model read
 * from a valid key decides which positions apply, since model 59 lays out series and numeric code
 * differently. The lists of accepted codes are constant arrays scanned in order by Contains. The
 * CNPJ, CPF and state-registration checks pass only when the matching Conferir function returns
 * empty text.
 */
#include "pcnAuxiliar.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "RtlErrors.h"
#include "ZetaUtil.h"
#include "ZetaValidador.h"
#include "pcnConversao.h"

namespace {

// CodigoNumericoPermitido refuses these candidates whatever the note number is.
constexpr std::array<std::int32_t, 20> kCodigosFracos = {
    0,        11111111, 22222222, 33333333, 44444444, 55555555, 66666666, 77777777, 88888888, 99999999,
    12345678, 23456789, 34567890, 45678901, 56789012, 67890123, 78901234, 89012345, 90123456, 1234567};

// CodigoPaisValido accepts these codes as listed (result 1) before it tries the check digit; the
// array is unsorted and is scanned in order.
constexpr std::array<std::int16_t, 240> kPaises = {
    132,  7560, 175,  230,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  728,  736,  779,  809,
    817,  833,  850,  876,  884,  2291, 906,  973,  981,  1015, 1058, 1082, 1112, 310,  1155, 1198, 1279, 1457, 1414,
    1490, 1511, 1546, 1376, 1538, 7889, 1589, 1600, 1635, 5118, 7412, 1651, 1694, 1732, 1775, 8885, 1830, 1872, 1902,
    1937, 1961, 1988, 1953, 1996, 2321, 7838, 2356, 2402, 6874, 2445, 2399, 2437, 2470, 2461, 2453, 2496, 2518, 2534,
    2550, 2593, 8702, 2674, 2712, 1619, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 1504,
    3379, 3255, 3298, 3344, 3310, 3417, 3450, 3514, 3557, 3573, 3611, 3654, 3727, 3697, 3751, 3794, 3832, 3867, 3913,
    3999, 1508, 3964, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472, 4499, 4502, 4525,
    4553, 4588, 4618, 4642, 4677, 3595, 4723, 4740, 4766, 4774, 4855, 4880, 4936, 930,  4995, 4901, 5053, 4944, 4952,
    4979, 4985, 5010, 5070, 5088, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428, 5487, 5568, 5665, 5738, 5754, 5800,
    5452, 5762, 5860, 5894, 5932, 5991, 6033, 6114, 6076, 6238, 6254, 6289, 6408, 6475, 6602, 6700, 6750, 6769, 6858,
    6781, 6777, 6904, 6912, 6971, 7102, 7153, 6955, 7005, 7056, 7285, 7358, 7370, 7315, 7447, 7480, 7501, 7544, 7595,
    7641, 7676, 7706, 7722, 7765, 7803, 7919, 7820, 7951, 8001, 8109, 8052, 8150, 8206, 8230, 8249, 8273, 8281, 8311,
    8338, 8451, 8478, 5517, 8486, 8508, 8583, 8630, 8664, 8737, 8907, 6653};

// ItemListaServicoValido accepts only an exact match in this list.
constexpr std::array<std::int16_t, 193> kItensServico = {
    101,  102,  103,  104,  105,  106,  107,  108,  201,  302,  303,  304,  305,  401,  402,  403,  404,  405,
    406,  407,  408,  409,  410,  411,  412,  413,  414,  415,  416,  417,  418,  419,  420,  421,  422,  423,
    501,  502,  503,  504,  505,  506,  507,  508,  509,  601,  602,  603,  604,  605,  701,  702,  703,  704,
    705,  706,  707,  708,  709,  710,  711,  712,  713,  716,  717,  718,  719,  720,  721,  722,  801,  802,
    901,  902,  903,  1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1101, 1102, 1103, 1104, 1201,
    1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1217, 1302, 1303,
    1304, 1305, 1401, 1402, 1403, 1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411, 1412, 1413, 1501, 1502, 1503,
    1504, 1505, 1506, 1507, 1508, 1509, 1510, 1511, 1512, 1513, 1514, 1515, 1516, 1517, 1518, 1601, 1701, 1702,
    1703, 1704, 1705, 1706, 1708, 1709, 1710, 1711, 1712, 1713, 1714, 1715, 1716, 1717, 1718, 1719, 1720, 1721,
    1722, 1723, 1724, 1801, 1901, 2001, 2002, 2003, 2101, 2201, 2301, 2401, 2501, 2502, 2503, 2504, 2601, 2701,
    2801, 2901, 3001, 3101, 3201, 3301, 3401, 3501, 3601, 3701, 3801, 3901, 4001};

// CodigoMunicipioValido judges these codes, and any code whose first six digits start one of them,
// only by membership here, with no check-digit test.
constexpr std::array<std::int32_t, 9> kMunicipiosExcecao = {2201919, 2202251, 2201988, 2611533, 3117836,
                                                            3152131, 4305871, 5203939, 5203962};

// A linear std::find, so the element type may differ from V; for example, int16 entries are
// compared with an int32 value.
template <class C, class V>
bool Contains(const C& c, V v) {
  return std::find(c.begin(), c.end(), v) != c.end();
}

// Digits [first, first+count) of a digits-only text as an integer; 0 when absent.
std::int32_t DigitsAt(std::string_view digits, std::size_t first, std::size_t count) {
  // A start past the end gives 0, and substr clips count at the end, so with "12345", first 3 and
  // count 5 the field is "45", which gives 45; a non-digit gives 0.
  if (first >= digits.size()) return 0;
  const std::string_view s = digits.substr(first, count);
  std::int32_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

// An invalid key gives an empty model, so it is read with the positions of the other models.
bool IsModelo59(std::string_view key) { return ModeloDaChave(key) == "59"; }

}  // namespace

// The 27 states of the code table, plus 90 and 91 (read as DF) and "EX" (abroad).
bool CodigoUFValido(std::int32_t code) { return code == 90 || code == 91 || !StateAbbrevFromCode(code).empty(); }

// The code table is matched exactly, so "sp" fails; "EX" passes although it has no code.
bool SiglaUFValida(std::string_view abbreviation) {
  return abbreviation == "EX" || StateCodeFromAbbrev(abbreviation) != -1;
}

// 90 and 91 give "DF", and an unknown code gives empty text.
std::string SiglaUFDoCodigo(std::int32_t code) {
  if (code == 90 || code == 91) return "DF";
  return StateAbbrevFromCode(code);
}

// Unknown abbreviations, "EX" among them, give 0 instead of -1.
std::int32_t CodigoDaSiglaUF(std::string_view abbreviation) {
  const std::int32_t code = StateCodeFromAbbrev(abbreviation);
  return code < 0 ? 0 : code;
}

// The quoted T is written as a literal character between the date and the time.
std::string IsoDateTimeText(TDateTime value) { return FormatDateTimeSlashed(value, "yyyy-mm-dd\"T\"hh:nn:ss"); }

// Adds `width` zeros before the number and keeps the last `width` characters: 42 with width 4
// gives "000042", then "0042". A width of zero or less gives empty text.
std::string InteiroComZeros(std::int32_t value, int width) {
  if (width <= 0) return {};
  const std::string s = std::string(static_cast<std::size_t>(width), '0') + std::to_string(value);
  return s.substr(s.size() - static_cast<std::size_t>(width));
}

// The weights run 4, 3, 2, then 9 down to 2, repeating over the first 43 digits. A remainder of 0
// or 1 gives 0, and any other remainder r gives 11 - r, so r = 3 gives 8. `digit` is set whenever
// there are at least 43 digits, but the result is true only when there are exactly 43.
bool AccessKeyCheckDigit(int& digit, std::string_view key) {
  static constexpr std::string_view kPesos = "4329876543298765432987654329876543298765432";
  const std::string digits = KeepDigits(key);
  if (digits.size() < 43) return false;
  int sum = 0;
  for (std::size_t i = 0; i < 43; ++i) sum += (digits[i] - '0') * (kPesos[i] - '0');
  const int r = sum % 11;
  digit = r <= 1 ? 0 : 11 - r;
  return digits.size() == 43;
}

// Needs exactly 44 digits and a matching 44th check digit. Digits 0–1 must be a valid state and
// digits 2–5 a valid year-month. For a series from 920 to 969 the issuer is checked as a CPF at
// digits 9–19; for any other series it is checked as a CNPJ at digits 6–19.
bool IsValidAccessKey(std::string_view key) {
  const std::string d = KeepDigits(key);
  if (d.size() != 44) return false;
  int digit = 0;
  if (!AccessKeyCheckDigit(digit, d.substr(0, 43)) || digit != d[43] - '0') return false;
  if (!CodigoUFValido(DigitsAt(d, 0, 2)) || !AnoMesValido(d.substr(2, 4))) return false;
  const std::int32_t serie = DigitsAt(d, 22, 3);
  if (serie >= 920 && serie <= 969) return CPFValido(d.substr(9, 11));
  return CNPJValido(d.substr(6, 14));
}

// Digits 20–21, read only from a key that passes IsValidAccessKey.
std::string ModeloDaChave(std::string_view key) {
  if (!IsValidAccessKey(key)) return {};
  return KeepDigits(key).substr(20, 2);
}

// No validity check is made; any text gives its first two digits or 0.
std::int32_t CodigoUFDaChave(std::string_view key) { return DigitsAt(KeepDigits(key), 0, 2); }

// Unvalidated and clipped by substr, so a 10-digit text gives its last 4 digits.
std::string CNPJDaChave(std::string_view key) {
  const std::string d = KeepDigits(key);
  return d.size() > 6 ? d.substr(6, 14) : std::string();
}

// Model 59 reads the series as 9 digits from position 22; every other model reads 3.
std::int32_t SerieDaChave(std::string_view key) { return DigitsAt(KeepDigits(key), 22, IsModelo59(key) ? 9 : 3); }

// Model 59 reads 6 digits at position 37; every other model reads 8 at position 35.
std::int32_t CodigoNumericoDaChave(std::string_view key) {
  return IsModelo59(key) ? DigitsAt(KeepDigits(key), 37, 6) : DigitsAt(KeepDigits(key), 35, 8);
}

// Model 59 has no emission type here and gives 0; every other model reads digit 34.
std::int32_t TipoEmissaoDaChave(std::string_view key) { return IsModelo59(key) ? 0 : DigitsAt(KeepDigits(key), 34, 1); }

// The last digit of any digits-only copy, whatever its length; 0 when there are no digits.
std::int32_t DigitoDaChave(std::string_view key) {
  const std::string d = KeepDigits(key);
  return d.empty() ? 0 : d.back() - '0';
}

// The year digits are not checked, only the month, so "2413" fails on month 13.
bool AnoMesValido(std::string_view text) {
  if (text.size() != 4 || !IsAllDigits(text)) return false;
  const int month = (text[2] - '0') * 10 + (text[3] - '0');
  return month >= 1 && month <= 12;
}

// The code is first cut or padded to 4 digits (12345 becomes "2345"). A negative code leaves a
// minus sign inside, so -5 becomes "00-5" and gives -1. The first three digits are weighted 4, 3
// and 2. For "1236" the sum is 4+6+6=16 and r=5, so the fourth digit must be 6, and it gives 0;
// "1234" gives -1. With r of 0 or 1 only a fourth digit of 0 passes.
int CodigoPaisValido(std::int32_t code) {
  const std::string s = InteiroComZeros(code, 4);
  if (!IsAllDigits(s)) return -1;
  const int value = std::stoi(s);
  if (Contains(kPaises, value)) return 1;
  const int sum = (s[0] - '0') * 4 + (s[1] - '0') * 3 + (s[2] - '0') * 2;
  const int r = sum % 11;
  const int d4 = s[3] - '0';
  if (d4 == 11 - r || (r <= 1 && d4 == 0)) return 0;
  return -1;
}

bool ItemListaServicoValido(std::int32_t item) { return Contains(kItensServico, item); }

// Model 2 is accepted only from layout version 4.0 on.
bool ModeloNFRefValido(std::int32_t model, double layoutVersion) {
  return model == 1 || (model == 2 && layoutVersion >= 4.0);
}

// 9999999 always passes. A code whose first six digits start an exception's text is judged only by
// membership, so 22, a prefix of 2201919, gives false. Other codes need 7 digits, a valid state
// and digits 2–5 other than "0000". The first six digits are weighted 1, 2, 1, 2 and two-digit
// products are summed digit by digit. For 3550308 that gives 3+1+5+0+3+0=12, so dv = 10-2 = 8,
// which matches the last digit.
bool CodigoMunicipioValido(std::int32_t code) {
  if (code == 9999999) return true;
  const std::string s = std::to_string(code);
  for (const std::int32_t e : kMunicipiosExcecao)
    if (std::to_string(e).starts_with(s.substr(0, 6))) return Contains(kMunicipiosExcecao, code);
  if (s.size() != 7 || !IsAllDigits(s)) return false;
  if (!CodigoUFValido(std::stoi(s.substr(0, 2))) || s.substr(2, 4) == "0000") return false;
  static constexpr int kPesos[7] = {1, 2, 1, 2, 1, 2, 0};
  int sum = 0;
  for (std::size_t i = 0; i < 7; ++i) {
    const int p = (s[i] - '0') * kPesos[i];
    sum += p >= 10 ? p / 10 + p % 10 : p;
  }
  const int dv = sum % 10 == 0 ? 0 : 10 - sum % 10;
  return dv == s[6] - '0';
}

// Nine digits anywhere are enough to get past the first test, but the loop then raises on any
// non-digit among the first nine characters.
bool InscricaoSUFRAMAValida(std::string_view text) {
  if (KeepDigits(text).size() < 9) return false;
  // The characters themselves, not a digits-only copy, are read.
  for (std::size_t i = 0; i < 9; ++i)
    if (i >= text.size() || text[i] < '0' || text[i] > '9')
      RaiseInvalidInteger(text.substr(i < text.size() ? i : 0, 1));
  // The weights run 9 down to 2 over the first eight digits; when sum % 11 is 0 or 1, dv would be
  // 11 or 10, so it becomes 0.
  int sum = 0;
  for (std::size_t i = 0; i < 8; ++i) sum += (text[i] - '0') * static_cast<int>(9 - i);
  int dv = 11 - sum % 11;
  if (dv > 9) dv = 0;
  return dv == text[8] - '0';
}

// Refuses a candidate equal to the note number or listed in kCodigosFracos.
bool CodigoNumericoPermitido(std::int32_t candidate, std::int32_t noteNumber) {
  return candidate != noteNumber && !Contains(kCodigosFracos, candidate);
}

bool TextoSoDeDigitos(std::string_view text) { return IsAllDigits(text); }

// Each check passes when the Conferir function returns empty text, which otherwise holds the
// reason.
bool CNPJValido(std::string_view text) { return ConferirCNPJ(text).empty(); }
bool CPFValido(std::string_view text) { return ConferirCPF(text).empty(); }
bool CNPJouCPFValido(std::string_view text) { return ConferirCNPJouCPF(text).empty(); }
bool IEValidaParaUF(std::string_view registration, std::string_view abbreviation) {
  return ConferirInscricaoEstadual(registration, abbreviation).empty();
}
