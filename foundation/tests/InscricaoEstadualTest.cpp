/*
 * Checks the state registration checker against numbers built by the helpers in InscricoesTeste.h.
 * ConferirInscricaoEstadual returns an empty string for a valid number and a message otherwise,
 * each state message starting with Prefixo. TZetaValidador is used where a setting is needed, such
 * as length adjustment or the computed digit, with SetTipoDocto and DefinirComplemento called
 * before DefinirDocumento and Validar. Random samples cover every variant, and fixed cases cover
 * separators, ISENTO, characters, lengths, masks and special remainders.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "InscricoesTeste.h"
#include "ZetaValidador.h"

namespace {

using namespace inscricoes_teste;

// Every state message begins with this text, its trailing blank included.
std::string Prefixo(std::string_view uf) { return "Insc.Estadual inválida para " + std::string(uf) + " "; }

}  // namespace

// Many numbers per variant, so every remainder (and each 10 or 11 mapping)
// comes up: each valid one passes, and changing any check digit fails.
TEST(InscricaoEstadual, EveryStateValidAndCorrupted) {
  // A fixed seed gives the same samples on every run.
  std::mt19937 rng(27);
  std::set<std::string> estados;
  for (const Variante& v : Variantes()) {
    estados.insert(v.uf);
    for (int i = 0; i < 300; ++i) {
      const Amostra a = v.gerar(rng);
      SCOPED_TRACE(v.uf + " " + v.nome + ": " + a.numero);
      ASSERT_EQ(ConferirInscricaoEstadual(a.numero, v.uf), "");
      // Each position in a.digitos is a check digit, and changing it must give the check-digit
      // message and no other.
      for (std::size_t pos : a.digitos)
        ASSERT_EQ(ConferirInscricaoEstadual(Corrompido(a.numero, pos), v.uf),
                  Prefixo(v.uf) + "Dígito verificador inválido.");
    }
  }
  // All 27 UF codes must have at least one variant.
  EXPECT_EQ(estados.size(), 27u);
}

TEST(InscricaoEstadual, TypedWithSeparators) {
  // Dots and slashes are ignored, and so, in the rural form, is a leading "p-" put in place of the
  // number's first character.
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
  // ISENTO is accepted in any case and with outer blanks, whatever the UF, empty or unknown ones
  // included.
  for (const char* uf : {"SP", "RJ", "EX", "", "xx"}) {
    EXPECT_EQ(ConferirInscricaoEstadual("ISENTO", uf), "") << uf;
    EXPECT_EQ(ConferirInscricaoEstadual(" isento ", uf), "") << uf;
    EXPECT_EQ(ConferirInscricaoEstadual("Isento", uf), "") << uf;
  }
  EXPECT_EQ(ConferirInscricaoEstadual("123456789", ""), "Informe a UF no campo Complemento");
  // The UF is compared exactly: lower case or a leading blank is refused and quoted as given.
  EXPECT_EQ(ConferirInscricaoEstadual("123456789", "sp"), "UF inválido: sp");
  EXPECT_EQ(ConferirInscricaoEstadual("123456789", " SP"), "UF inválido:  SP");
  // As a UF document of its own, "sp" is accepted.
  EXPECT_EQ(ConferirDocumento(docUF, "sp", ""), "");
  EXPECT_EQ(ConferirInscricaoEstadual("", "SP"), "Inscrição Estadual não pode ser vazio.");
}

TEST(InscricaoEstadual, InvalidCharacters) {
  const std::string msg = "Caracteres inválidos na Inscrição Estadual";
  // Letters, blanks, accented characters and lone characters are all refused before any state
  // rule, "ISENTA" included.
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
  // EX has no length, so any digits are refused with an expected length of 0.
  EXPECT_EQ(ConferirInscricaoEstadual("12345678", "EX"),
            Prefixo("EX") + "Tamanho inválido: Esperado 0 caracteres, mas foram digitados somente 8 caracteres.");
  const std::string longo(500, '7');
  // The length is reported as typed, 500, with no cutting.
  EXPECT_EQ(ConferirInscricaoEstadual(longo, "SP"),
            Prefixo("SP") + "Tamanho inválido: Esperado 12 caracteres, mas foram digitados somente 500 caracteres.");
}

TEST(InscricaoEstadual, AdjustingLength) {
  TZetaValidador v;
  v.SetTipoDocto(docInscEst);
  v.DefinirComplemento("PR");
  // The nine digits are padded to PR's ten with a leading zero, and DocumentoLimpo returns the
  // padded number.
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
    // No adjustment is set here, yet DocumentoLimpo still gains the leading zero.
    v.DefinirDocumento(a.numero);
    EXPECT_TRUE(v.Validar()) << a.numero << " " << v.UltimaMensagem();
    EXPECT_EQ(v.DocumentoLimpo(), "0" + a.numero);
  }
  // MT: 9 digits are checked as 11 with two leading zeros.
  const std::string mt = MT("0012345678").numero;
  TZetaValidador v;
  v.SetTipoDocto(docInscEst);
  v.DefinirComplemento("MT");
  // Nine digits are accepted and padded to 11, while ten digits are not padded and fail on length.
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
    // The search stops at the first base whose weighted sum leaves remainder 1; achou proves one
    // was found.
    for (int i = 100; i < 1000 && !achou; ++i) {
      const std::string base = inicio + std::to_string(i);
      if (Soma(base, {9, 8, 7, 6, 5, 4, 3, 2}) % 11 != 1) continue;
      achou = true;
      const bool faixa = inicio == "10110";
      // Inside the range, prefix 10110, the check digit must be 1; outside it, 0. The other digit
      // must fail.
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
      // 100 + i % 900 keeps the suffix at three digits, 100 to 999.
      const std::string base = inicio + std::to_string(100 + i % 900);
      const Amostra a = AP(base);
      const int p = inicio == "03000" ? 5 : inicio == "03018" ? 9 : 0;
      // Keeps only bases where the sum plus this prefix's constant p is a multiple of 11. There
      // only the prefix 03018, inside the range, ends in 1.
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
  // Position 9 holds the only check digit, so the last three characters can change and the number
  // stays valid.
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
  // After a valid number, DigitosApurados holds the second check digit, the last one computed.
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DigitosApurados(), pr.substr(9, 1));
}
