#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DigitosTeste.h"
#include "ZetaValidador.h"

namespace {

// A valid registration and the indexes of its check digits.
struct Amostra {
  std::string numero;
  std::vector<std::size_t> digitos;
};

std::string Prefixo(std::string_view uf) { return "Insc.Estadual inválida para " + std::string(uf) + " "; }

// Each state's arithmetic written out as the state publishes it.
Amostra Padrao9(std::string base8) {
  base8.push_back(Chr(Mod11(Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base8, {8}};
}

Amostra ModuloDez11(std::string base, std::initializer_list<int> pesos) {
  const int d = Soma(base, pesos) * 10 % 11;
  base.push_back(Chr(d == 10 ? 0 : d));
  return {base, {base.size() - 1}};
}

// AC (13 digits) and DF.
Amostra DoisDigitos13(std::string base11) {
  base11.push_back(Chr(Mod11(Soma(base11, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  base11.push_back(Chr(Mod11(Soma(base11, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base11, {11, 12}};
}

Amostra AP(std::string base8) {
  int p = 0;
  int dd = 0;
  if (base8 < "03017001") {
    p = 5;
  } else if (base8 <= "03019022") {
    p = 9;
    dd = 1;
  }
  int d = 11 - (p + Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
  if (d == 10) d = 0;
  if (d == 11) d = dd;
  base8.push_back(Chr(d));
  return {base8, {8}};
}

// BA: the last digit is computed first; the modulus follows the first digit
// of an 8-digit number and the second digit of a 9-digit one.
Amostra BA(std::string base) {
  const bool nove = base.size() == 7;
  const char seletor = nove ? base[1] : base[0];
  const int m = (seletor == '6' || seletor == '7' || seletor == '9') ? 11 : 10;
  auto digito = [m](int sum) {
    const int r = sum % m;
    if (m == 10) return r == 0 ? 0 : 10 - r;
    return r < 2 ? 0 : 11 - r;
  };
  int ultimo = 0;
  int penultimo = 0;
  if (nove) {
    ultimo = digito(Soma(base, {8, 7, 6, 5, 4, 3, 2}));
    penultimo = digito(Soma(base + Chr(ultimo), {9, 8, 7, 6, 5, 4, 3, 2}));
  } else {
    ultimo = digito(Soma(base, {7, 6, 5, 4, 3, 2}));
    penultimo = digito(Soma(base + Chr(ultimo), {8, 7, 6, 5, 4, 3, 2}));
  }
  base.push_back(Chr(penultimo));
  base.push_back(Chr(ultimo));
  return {base, {base.size() - 2, base.size() - 1}};
}

Amostra GO(std::string base8) {
  const int r = Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
  const std::string n = base8 + "0";
  const bool faixa = n >= "101031050" && n <= "101199979";
  base8.push_back(Chr(r == 0 ? 0 : r == 1 ? (faixa ? 1 : 0) : 11 - r));
  return {base8, {8}};
}

Amostra MT(std::string base10) {
  base10.push_back(Chr(Mod11(Soma(base10, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base10, {10}};
}

// MG: a 0 is put after the municipality code (the first three digits), the
// digits are weighted 1, 2, 1, 2 ... and the digits of the products summed.
Amostra MG(std::string base11) {
  const std::string com0 = base11.substr(0, 3) + "0" + base11.substr(3);
  int sum = 0;
  for (std::size_t i = 0; i < com0.size(); ++i) {
    const int v = (com0[i] - '0') * (i % 2 == 0 ? 1 : 2);
    sum += v / 10 + v % 10;
  }
  base11.push_back(Chr((10 - sum % 10) % 10));
  base11.push_back(Chr(Mod11(Soma(base11, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base11, {11, 12}};
}

Amostra PR(std::string base8) {
  base8.push_back(Chr(Mod11(Soma(base8, {3, 2, 7, 6, 5, 4, 3, 2}))));
  base8.push_back(Chr(Mod11(Soma(base8, {4, 3, 2, 7, 6, 5, 4, 3, 2}))));
  return {base8, {8, 9}};
}

// 11 minus the remainder, less 10 when above 9 (PE of 14 digits, RO).
int Menos10(int sum) {
  const int d = 11 - sum % 11;
  return d > 9 ? d - 10 : d;
}

Amostra PE14(std::string base13) {
  base13.push_back(Chr(Menos10(Soma(base13, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base13, {13}};
}

Amostra PE9(std::string base7) {
  base7.push_back(Chr(Mod11(Soma(base7, {8, 7, 6, 5, 4, 3, 2}))));
  base7.push_back(Chr(Mod11(Soma(base7, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base7, {7, 8}};
}

Amostra RJ(std::string base7) {
  base7.push_back(Chr(Mod11(Soma(base7, {2, 7, 6, 5, 4, 3, 2}))));
  return {base7, {7}};
}

Amostra RS(std::string base9) {
  base9.push_back(Chr(Mod11(Soma(base9, {2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base9, {9}};
}

Amostra RO9(std::string base8) {
  base8.push_back(Chr(Menos10(Soma(base8.substr(3), {6, 5, 4, 3, 2}))));
  return {base8, {8}};
}

Amostra RO14(std::string base13) {
  base13.push_back(Chr(Menos10(Soma(base13, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base13, {13}};
}

Amostra RR(std::string base8) {
  base8.push_back(Chr(Soma(base8, {1, 2, 3, 4, 5, 6, 7, 8}) % 9));
  return {base8, {8}};
}

// SP: digits are the last figure of the remainder.
Amostra SP(const std::string& base8, const std::string& meio2) {
  std::string n = base8 + Chr(Soma(base8, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10) + meio2;
  n.push_back(Chr(Soma(n, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10));
  return {n, {8, 11}};
}

Amostra SPRural(const std::string& base8, const std::string& fim3) {
  return {"P" + base8 + Chr(Soma(base8, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10) + fim3, {9}};
}

Amostra TO11(std::string base10) {
  const std::string conta = base10.substr(0, 2) + base10.substr(4);
  base10.push_back(Chr(Mod11(Soma(conta, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return {base10, {10}};
}

struct Variante {
  std::string uf;
  std::string nome;
  std::function<Amostra(std::mt19937&)> gerar;
};

std::vector<Variante> Variantes() {
  using R = std::mt19937;
  auto d = [](R& r, std::size_t n) { return DigitosAleatorios(r, n); };
  return {
      {"AC", "9 digits", [=](R& r) { return Padrao9("01" + d(r, 6)); }},
      {"AC", "13 digits", [=](R& r) { return DoisDigitos13("01" + d(r, 9)); }},
      {"AL", "",
       [=](R& r) {
         return ModuloDez11("24" + d(r, 6), {9, 8, 7, 6, 5, 4, 3, 2});
       }},
      {"AP", "below 030170010", [=](R& r) { return AP("0300" + d(r, 4)); }},
      {"AP", "030170010 to 030190229", [=](R& r) { return AP("03018" + d(r, 3)); }},
      {"AP", "from 030190230", [=](R& r) { return AP("0302" + d(r, 4)); }},
      {"AM", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"BA", "modulus 10",
       [=](R& r) { return BA(std::string(1, UmDe(r, "0123456789")) + UmDe(r, "0123458") + d(r, 5)); }},
      {"BA", "modulus 11", [=](R& r) { return BA(std::string(1, UmDe(r, "0123456789")) + UmDe(r, "679") + d(r, 5)); }},
      {"BA", "8 digits", [=](R& r) { return BA(d(r, 6)); }},
      {"CE", "", [=](R& r) { return Padrao9("0" + d(r, 7)); }},
      {"DF", "", [=](R& r) { return DoisDigitos13("07" + d(r, 9)); }},
      {"ES", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"GO", "inside 101031050-101199979", [=](R& r) { return GO("10110" + d(r, 3)); }},
      {"GO", "any", [=](R& r) { return GO(std::string("1") + UmDe(r, "015") + d(r, 6)); }},
      {"MA", "", [=](R& r) { return Padrao9("12" + d(r, 6)); }},
      {"MT", "", [=](R& r) { return MT(d(r, 10)); }},
      {"MS", "", [=](R& r) { return Padrao9("28" + d(r, 6)); }},
      {"MG", "", [=](R& r) { return MG(d(r, 11)); }},
      {"PA", "", [=](R& r) { return Padrao9("15" + d(r, 6)); }},
      {"PB", "", [=](R& r) { return Padrao9("16" + d(r, 6)); }},
      {"PR", "", [=](R& r) { return PR(d(r, 8)); }},
      {"PE", "14 digits", [=](R& r) { return PE14("18" + std::string(1, UmDe(r, "123456789")) + d(r, 10)); }},
      {"PE", "9 digits", [=](R& r) { return PE9(d(r, 7)); }},
      {"PI", "", [=](R& r) { return Padrao9("19" + d(r, 6)); }},
      {"RJ", "", [=](R& r) { return RJ(std::string(1, UmDe(r, "1789")) + d(r, 6)); }},
      {"RN", "9 digits",
       [=](R& r) {
         return ModuloDez11("20" + d(r, 6), {9, 8, 7, 6, 5, 4, 3, 2});
       }},
      {"RN", "10 digits",
       [=](R& r) {
         return ModuloDez11("20" + d(r, 7), {10, 9, 8, 7, 6, 5, 4, 3, 2});
       }},
      {"RS", "", [=](R& r) { return RS(std::string(1, UmDe(r, "01234")) + d(r, 8)); }},
      {"RO", "9 digits", [=](R& r) { return RO9(std::string(1, UmDe(r, "123456789")) + d(r, 7)); }},
      {"RO", "14 digits", [=](R& r) { return RO14(d(r, 13)); }},
      {"RR", "", [=](R& r) { return RR("24" + d(r, 6)); }},
      {"SC", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"SE", "", [=](R& r) { return Padrao9(d(r, 8)); }},
      {"SP", "12 digits", [=](R& r) { return SP(d(r, 8), d(r, 2)); }},
      {"SP", "rural producer", [=](R& r) { return SPRural(d(r, 8), d(r, 3)); }},
      {"TO", "11 digits", [=](R& r) { return TO11("29" + std::string(1, UmDe(r, "09")) + UmDe(r, "1239") + d(r, 6)); }},
      {"TO", "9 digits", [=](R& r) { return Padrao9(d(r, 8)); }},
  };
}

}  // namespace

// Many numbers per variant, so every remainder (and each 10 or 11 mapping)
// comes up: each valid one passes, and changing any check digit fails.
TEST(InscricaoEstadual, EveryStateValidAndCorrupted) {
  std::mt19937 rng(27);
  std::set<std::string> estados;
  for (const Variante& v : Variantes()) {
    estados.insert(v.uf);
    for (int i = 0; i < 300; ++i) {
      const Amostra a = v.gerar(rng);
      SCOPED_TRACE(v.uf + " " + v.nome + ": " + a.numero);
      ASSERT_EQ(ConferirInscricaoEstadual(a.numero, v.uf), "");
      for (std::size_t pos : a.digitos)
        ASSERT_EQ(ConferirInscricaoEstadual(Corrompido(a.numero, pos), v.uf),
                  Prefixo(v.uf) + "Dígito verificador inválido.");
    }
  }
  EXPECT_EQ(estados.size(), 27u);
}

TEST(InscricaoEstadual, TypedWithSeparators) {
  const std::string sp = SP("11004249", "11").numero;
  EXPECT_EQ(ConferirInscricaoEstadual(
                sp.substr(0, 3) + "." + sp.substr(3, 3) + "." + sp.substr(6, 3) + "." + sp.substr(9), "SP"),
            "");
  const std::string mg = MG("06230790400").numero;
  EXPECT_EQ(ConferirInscricaoEstadual(
                mg.substr(0, 3) + "." + mg.substr(3, 3) + "." + mg.substr(6, 3) + "/" + mg.substr(9), "MG"),
            "");
  const std::string rural = SPRural("01001234", "001").numero;
  EXPECT_EQ(
      ConferirInscricaoEstadual("p-" + rural.substr(1, 8) + "." + rural.substr(9, 1) + "/" + rural.substr(10), "SP"),
      "");
}

TEST(InscricaoEstadual, IsentoAndStateChecks) {
  for (const char* uf : {"SP", "RJ", "EX", "", "xx"}) {
    EXPECT_EQ(ConferirInscricaoEstadual("ISENTO", uf), "") << uf;
    EXPECT_EQ(ConferirInscricaoEstadual(" isento ", uf), "") << uf;
    EXPECT_EQ(ConferirInscricaoEstadual("Isento", uf), "") << uf;
  }
  EXPECT_EQ(ConferirInscricaoEstadual("123456789", ""), "Informe a UF no campo Complemento");
  EXPECT_EQ(ConferirInscricaoEstadual("123456789", "sp"), "UF inválido: sp");
  EXPECT_EQ(ConferirInscricaoEstadual("123456789", " SP"), "UF inválido:  SP");
  EXPECT_EQ(ConferirDocumento(docUF, "sp", ""), "");
  EXPECT_EQ(ConferirInscricaoEstadual("", "SP"), "Inscrição Estadual não pode ser vazio.");
}

TEST(InscricaoEstadual, InvalidCharacters) {
  const std::string msg = "Caracteres inválidos na Inscrição Estadual";
  for (const char* ie : {"1", "P", "12345A789", "A23456789", "PP2345678", "1234 5678", "1é3456789", "ISENTA"})
    EXPECT_EQ(ConferirInscricaoEstadual(ie, "SP"), msg) << ie;
  // A leading P passes this check in any state and then fails its mask.
  EXPECT_EQ(ConferirInscricaoEstadual("P23456789", "AM"), Prefixo("AM") + "Dígito 1 deveria ser 0-9 ");
}

TEST(InscricaoEstadual, LengthAndMaskMessages) {
  const std::string pr = PR("01234567").numero;
  EXPECT_EQ(ConferirInscricaoEstadual(pr.substr(1), "PR"),
            Prefixo("PR") + "Tamanho inválido: Esperado 10 caracteres, mas foram digitados somente 9 caracteres.");
  EXPECT_EQ(ConferirInscricaoEstadual("2" + RJ("1234567").numero.substr(1), "RJ"),
            Prefixo("RJ") + "Dígito 1 deveria ser 1,7,8,9 ");
  EXPECT_EQ(ConferirInscricaoEstadual("051234567", "AC"), Prefixo("AC") + "Dígito 2 deveria ser 1 ");
  EXPECT_EQ(ConferirInscricaoEstadual("143456789", "GO"), Prefixo("GO") + "Dígito 2 deveria ser 0,1,5 ");
  EXPECT_EQ(ConferirInscricaoEstadual("5234567890", "RS"), Prefixo("RS") + "Dígito 1 deveria ser 0-4 ");
  EXPECT_EQ(ConferirInscricaoEstadual("29551234567", "TO"), Prefixo("TO") + "Dígito 3 deveria ser 0,9 ");
  EXPECT_EQ(ConferirInscricaoEstadual("12345678", "EX"),
            Prefixo("EX") + "Tamanho inválido: Esperado 0 caracteres, mas foram digitados somente 8 caracteres.");
  const std::string longo(500, '7');
  EXPECT_EQ(ConferirInscricaoEstadual(longo, "SP"),
            Prefixo("SP") + "Tamanho inválido: Esperado 12 caracteres, mas foram digitados somente 500 caracteres.");
}

TEST(InscricaoEstadual, AdjustingLength) {
  TZetaValidador v;
  v.SetTipoDocto(docInscEst);
  v.DefinirComplemento("PR");
  v.SetAjustarTamanho(true);
  const std::string pr = PR("01234567").numero;
  v.DefinirDocumento(pr.substr(1));
  EXPECT_TRUE(v.Validar()) << v.UltimaMensagem();
  EXPECT_EQ(v.DocumentoLimpo(), pr);
  // No row (EX): the number is not emptied by the filling.
  v.DefinirComplemento("EX");
  v.DefinirDocumento("1234");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(),
            Prefixo("EX") + "Tamanho inválido: Esperado 0 caracteres, mas foram digitados somente 4 caracteres.");
  EXPECT_EQ(v.DocumentoLimpo(), "1234");
}

TEST(InscricaoEstadual, StatesThatFillTheNumberThemselves) {
  // BA: 8 digits are checked as 9 with a leading 0, the modulus by their own first digit.
  for (const char* base : {"123456", "612345", "912345", "812345"}) {
    const Amostra a = BA(base);
    TZetaValidador v;
    v.SetTipoDocto(docInscEst);
    v.DefinirComplemento("BA");
    v.DefinirDocumento(a.numero);
    EXPECT_TRUE(v.Validar()) << a.numero << " " << v.UltimaMensagem();
    EXPECT_EQ(v.DocumentoLimpo(), "0" + a.numero);
  }
  // MT: 9 digits are checked as 11 with two leading zeros.
  const std::string mt = MT("0012345678").numero;
  TZetaValidador v;
  v.SetTipoDocto(docInscEst);
  v.DefinirComplemento("MT");
  v.DefinirDocumento(mt.substr(2));
  EXPECT_TRUE(v.Validar()) << v.UltimaMensagem();
  EXPECT_EQ(v.DocumentoLimpo(), mt);
  EXPECT_EQ(ConferirInscricaoEstadual(mt.substr(1), "MT"),
            Prefixo("MT") + "Tamanho inválido: Esperado 11 caracteres, mas foram digitados somente 10 caracteres.");
}

TEST(InscricaoEstadual, SpecialRemainders) {
  // GO: remainder 1 gives 1 inside 101031050-101199979 and 0 outside.
  for (const std::string inicio : {"10110", "10100", "15000"}) {
    bool achou = false;
    for (int i = 100; i < 1000 && !achou; ++i) {
      const std::string base = inicio + std::to_string(i);
      if (Soma(base, {9, 8, 7, 6, 5, 4, 3, 2}) % 11 != 1) continue;
      achou = true;
      const bool faixa = inicio == "10110";
      EXPECT_EQ(ConferirInscricaoEstadual(base + (faixa ? "1" : "0"), "GO"), "") << base;
      EXPECT_EQ(ConferirInscricaoEstadual(base + (faixa ? "0" : "1"), "GO"),
                Prefixo("GO") + "Dígito verificador inválido.")
          << base;
    }
    EXPECT_TRUE(achou) << inicio;
  }
  // AP: a result of 11 gives 1 only inside 030170010-030190229.
  for (const std::string inicio : {"03000", "03018", "03020"}) {
    bool achou = false;
    for (int i = 0; i < 1000 && !achou; ++i) {
      const std::string base = inicio + std::to_string(100 + i % 900);
      const Amostra a = AP(base);
      const int p = inicio == "03000" ? 5 : inicio == "03018" ? 9 : 0;
      if ((p + Soma(base, {9, 8, 7, 6, 5, 4, 3, 2})) % 11 != 0) continue;
      achou = true;
      EXPECT_EQ(a.numero.back(), inicio == "03018" ? '1' : '0');
      EXPECT_EQ(ConferirInscricaoEstadual(a.numero, "AP"), "");
    }
    EXPECT_TRUE(achou) << inicio;
  }
}

TEST(InscricaoEstadual, SPRuralChecksOneDigitOnly) {
  const std::string rural = SPRural("01234567", "000").numero;
  EXPECT_EQ(ConferirInscricaoEstadual(rural.substr(0, 10) + "987", "SP"), "");
  EXPECT_EQ(ConferirInscricaoEstadual(Corrompido(rural, 9), "SP"), Prefixo("SP") + "Dígito verificador inválido.");
}

TEST(InscricaoEstadual, ShowsComputedDigit) {
  TZetaValidador v;
  v.SetTipoDocto(docInscEst);
  v.SetExibeDigitoCorreto(true);
  v.DefinirComplemento("PR");
  const std::string pr = PR("12345678").numero;
  // First digit wrong: only the first computed digit is reported.
  v.DefinirDocumento(Corrompido(Corrompido(pr, 8), 9));
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(), Prefixo("PR") + "Dígito verificador inválido... Calculado: " + pr.substr(8, 1));
  EXPECT_EQ(v.DigitosApurados(), pr.substr(8, 1));
  // Second digit wrong.
  v.DefinirDocumento(Corrompido(pr, 9));
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(), Prefixo("PR") + "Dígito verificador inválido... Calculado: " + pr.substr(9, 1));
  // Valid: the second digit is left.
  v.DefinirDocumento(pr);
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DigitosApurados(), pr.substr(9, 1));
}
