/*
 * Checks the document validator TZetaValidador and its free functions against numbers whose check
 * digits are computed here by separate helpers rather than stored as constants. A table of cases
 * drives ConferirDocumento for every kind; further tests use a validator object, whose message is
 * a "Validar not called" notice until Validar sets it, and which resets that notice when
 * DefinirDocumento receives a different text. Options set before Validar (ExibeDigitoCorreto,
 * AjustarTamanho, PermiteVazio, IgnorarChar, RaiseExcept, OnMsgErro) change the message, the
 * cleaned text or how a failure is reported. A final randomized test runs every kind over
 * arbitrary bytes and requires an answer without exceptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DigitosTeste.h"
#include "Exception.h"
#include "ZetaValidador.h"

namespace {

std::string CPFValido(std::string base9) {
  // The second check digit is summed over all ten digits, so it covers the first check digit
  // appended just above.
  base9.push_back(Chr(Mod11(Soma(base9, {10, 9, 8, 7, 6, 5, 4, 3, 2}))));
  base9.push_back(Chr(Mod11(Soma(base9, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return base9;
}

std::string CNPJValido(std::string base12) {
  // The second digit's weights are one longer and include the first check digit, as with CPF.
  base12.push_back(Chr(Mod11(Soma(base12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  base12.push_back(Chr(Mod11(Soma(base12, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return base12;
}

std::string PISValido(std::string base10) {
  base10.push_back(Chr(Mod11(Soma(base10, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}))));
  return base10;
}

std::string SuframaValido(std::string base8) {
  base8.push_back(Chr(Mod11(Soma(base8, {9, 8, 7, 6, 5, 4, 3, 2}))));
  return base8;
}

// The weights run 2 to 9 from the rightmost digit and wrap back to 2. Example "0012345":
// 5·2+4·3+3·4+2·5+1·6+0·7+0·8 = 50.
std::string ChequeValido(std::string base) {
  int sum = 0;
  int w = 2;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    sum += (*it - '0') * w;
    w = w == 9 ? 2 : w + 1;
  }
  base.push_back(Chr(Mod11(sum)));
  return base;
}

// Luhn as the card networks define it: double every second digit counting
// leftwards from the one just before the check digit.
std::string CartaoValido(std::string base) {
  int sum = 0;
  bool dobra = true;
  // The doubling starts at the rightmost base digit, because the check digit appended afterwards
  // becomes the undoubled rightmost one. A doubled value above 9 has 9 subtracted, which equals
  // adding its two digits.
  for (auto it = base.rbegin(); it != base.rend(); ++it, dobra = !dobra) {
    int v = (*it - '0') * (dobra ? 2 : 1);
    sum += v > 9 ? v - 9 : v;
  }
  // The final "% 10" makes a sum that is already a multiple of ten give 0 instead of 10.
  base.push_back(Chr((10 - sum % 10) % 10));
  return base;
}

std::string GTINValido(std::string base) {
  int sum = 0;
  bool tres = true;  // the digit next to the check digit weighs 3
  // Example "7891234": from the right, 4·3+3+2·3+1+9·3+8+7·3 = 78. Then (10 − 8) % 10 = 2, so the
  // result is "78912342".
  for (auto it = base.rbegin(); it != base.rend(); ++it, tres = !tres) sum += (*it - '0') * (tres ? 3 : 1);
  base.push_back(Chr((10 - sum % 10) % 10));
  return base;
}

std::string RenavamValido(std::string base10) {
  // The sum is multiplied by ten before the remainder; a result of 10 is written as 0 on the next
  // line.
  const int d = Soma(base10, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) * 10 % 11;
  base10.push_back(Chr(d == 10 ? 0 : d));
  return base10;
}

std::string CNHValida(std::string base9) {
  const int r1 = Soma(base9, {9, 8, 7, 6, 5, 4, 3, 2, 1}) % 11;
  // When the first remainder is 10, the second is lowered by two. Adding 11 keeps it in 0..10, and
  // either remainder above 9 is written as 0.
  int r2 = Soma(base9, {1, 2, 3, 4, 5, 6, 7, 8, 9}) % 11 - (r1 == 10 ? 2 : 0);
  if (r2 < 0) r2 += 11;
  base9.push_back(Chr(r1 > 9 ? 0 : r1));
  base9.push_back(Chr(r2 > 9 ? 0 : r2));
  return base9;
}

// One table row. complemento carries the state for CEP rows, and an empty mensagem means the
// document must be accepted.
struct Caso {
  TZetaValTipoDocto tipo;
  std::string documento;
  std::string complemento;
  std::string mensagem;  // empty: valid
};

// Rows built with Corrompido take a computed valid number and an index, and expect that kind's
// invalid-number message. Note the two CPF wordings: "CPF inválido !" for repeated digits and "CPF
// inválido." for a wrong check digit. A blank is not in the default ignored characters, so spaced
// CPFs fail on length.
std::vector<Caso> Casos() {
  const std::string cpf = CPFValido("123456789");
  const std::string cnpj = CNPJValido("112223330001");
  const std::string pis = PISValido("1203456789");
  const std::string cheque = ChequeValido("0012345");
  const std::string cartao16 = CartaoValido("453201511283036");
  const std::string cartao15 = CartaoValido("37828224631000");
  const std::string suframa = SuframaValido("20012345");
  const std::string gtin13 = GTINValido("789123456789");
  const std::string renavam = RenavamValido("0063957981");
  const std::string cnh = CNHValida("123456789");
  const std::string tamanhoGTIN = "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.";
  return {
      // CPF
      {docCPF, cpf, "", ""},
      {docCPF, cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9), "", ""},
      {docCPF, cpf.substr(0, 3) + " " + cpf.substr(3, 3) + " " + cpf.substr(6), "",
       "CPF deve ter 11 dígitos. (Apenas números)"},
      {docCPF, cpf.substr(1), "", "CPF deve ter 11 dígitos. (Apenas números)"},
      {docCPF, cpf.substr(0, 10) + "A", "", "CPF deve ter 11 dígitos. (Apenas números)"},
      {docCPF, "00000000000", "", "CPF inválido !"},
      {docCPF, "11111111111", "", "CPF inválido !"},
      {docCPF, Corrompido(cpf, 10), "", "CPF inválido."},
      {docCPF, Corrompido(cpf, 9), "", "CPF inválido."},
      // CNPJ
      {docCNPJ, cnpj, "", ""},
      {docCNPJ, "11.222.333/0001-" + cnpj.substr(12), "", ""},
      {docCNPJ, cnpj.substr(1), "", "CNPJ deve ter 14 dígitos. (Apenas números)"},
      {docCNPJ, "00000000000000", "", "CNPJ inválido."},
      {docCNPJ, Corrompido(cnpj, 13), "", "CNPJ inválido."},
      // CAEPF: the same arithmetic with its own name
      {docCAEPF, cnpj, "", ""},
      {docCAEPF, cnpj + "1", "", "CAEPF deve ter 14 dígitos. (Apenas números)"},
      {docCAEPF, "00000000000000", "", "CAEPF inválido."},
      {docCAEPF, Corrompido(cnpj, 12), "", "CAEPF inválido."},
      // UF
      {docUF, "SP", "", ""},
      {docUF, "sp", "", ""},
      {docUF, "EX", "", ""},
      {docUF, "XX", "", "UF inválido: XX"},
      {docUF, "S P", "", "UF inválido: S P"},
      // Cheque
      {docNumCheque, cheque, "", ""},
      {docNumCheque, "0", "", ""},
      {docNumCheque, "12A4", "", "Digite apenas os números do Cheque"},
      {docNumCheque, Corrompido(cheque, cheque.size() - 1), "", "Número de Cheque inválido."},
      // PIS
      {docPIS, pis, "", ""},
      {docPIS, pis.substr(0, 3) + "." + pis.substr(3, 5) + "." + pis.substr(8, 2) + "-" + pis.substr(10), "", ""},
      {docPIS, pis + "0", "", "PIS deve ter 11 dígitos. (Apenas números)"},
      {docPIS, Corrompido(pis, 10), "", "PIS inválido."},
      // CEP
      {docCEP, "01310-100", "", ""},
      {docCEP, "01310100", "SP", ""},
      {docCEP, "01310100", " SP ", ""},
      {docCEP, "01310100", "RJ", "CEP inválido para RJ !"},
      {docCEP, "01310100", "XX", "UF inválido: XX"},
      {docCEP, "01310100", "sp", "UF inválido: sp"},
      {docCEP, "00999999", "", "CEP inválido !"},
      {docCEP, "00000000", "SP", "CEP inválido para SP !"},
      {docCEP, "69400000", "AM", ""},
      {docCEP, "69350000", "AM", "CEP inválido para AM !"},
      {docCEP, "76850000", "RO", ""},
      {docCEP, "76850000", "GO", "CEP inválido para GO !"},
      {docCEP, "99999999", "RS", ""},
      {docCEP, "1310100", "", "CEP deve ter 8 dígitos. (Apenas números)"},
      {docCEP, "0131010A", "", "CEP deve ter 8 dígitos. (Apenas números)"},
      // Card numbers, even and odd lengths
      {docCartaoCredito, cartao16, "", ""},
      {docCartaoCredito, cartao15, "", ""},
      {docCartaoCredito, "0", "", ""},
      {docCartaoCredito, "0000000000000000", "", ""},
      {docCartaoCredito, "5", "", "Numero do Cartão Inválido."},
      {docCartaoCredito, Corrompido(cartao15, 14), "", "Numero do Cartão Inválido."},
      {docCartaoCredito, Corrompido(cartao16, 15), "", "Numero do Cartão Inválido."},
      {docCartaoCredito, "4532 0151", "", "Cartão deve ter apenas Números"},
      // SUFRAMA
      {docSuframa, suframa, "", ""},
      {docSuframa, suframa + "77", "", ""},
      {docSuframa, suframa.substr(0, 8), "", "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},
      {docSuframa, suframa + "X", "", "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},
      {docSuframa, Corrompido(suframa, 8), "", "Número SUFRAMA inválido."},
      // GTIN of every length
      {docGTIN, gtin13, "", ""},
      {docGTIN, GTINValido("7891234"), "", ""},
      {docGTIN, GTINValido("03600029145"), "", ""},
      {docGTIN, GTINValido("1789123456789"), "", ""},
      {docGTIN, gtin13.substr(0, 11), "", tamanhoGTIN},
      {docGTIN, gtin13 + "00", "", tamanhoGTIN},
      {docGTIN, "SEM GTIN", "", "Código GTIN inválido, o código GTIN deve conter somente números."},
      {docGTIN, Corrompido(gtin13, 12), "", "Código GTIN inválido."},
      // GS1 prefixes
      {docPrefixoGTIN, gtin13, "", ""},
      {docPrefixoGTIN, GTINValido("140123456789"), "",
       "Prefixo \"140\" do GTIN \"" + GTINValido("140123456789") + "\" informado inválido"},
      {docPrefixoGTIN, GTINValido("7891234"), "", ""},
      {docPrefixoGTIN, GTINValido("1401234"), "",
       "Prefixo \"140\" do GTIN \"" + GTINValido("1401234") + "\" informado inválido"},
      {docPrefixoGTIN, GTINValido("000123456789"), "", "Prefixo do código GTIN inválido!"},
      {docPrefixoGTIN, GTINValido("1789123456789"), "", ""},
      {docPrefixoGTIN, "789.1234.56789-" + gtin13.substr(12), "", ""},
      {docPrefixoGTIN, Corrompido(gtin13, 12), "", "Código GTIN inválido."},
      // RENAVAM
      {docRenavam, renavam, "", ""},
      {docRenavam, renavam.substr(1), "", "RENAVAM deve ter 11 dígitos. (Apenas números)"},
      {docRenavam, Corrompido(renavam, 10), "", "RENAVAM inválido."},
      // E-mail
      {docEmail, "fulano@exemplo.com.br", "", ""},
      {docEmail, "  fulano@exemplo.com  ", "", "e-mail inválido!"},
      {docEmail, "a@b.com", "", "e-mail não pode conter menos do que 8 caracteres!"},
      {docEmail, "fu@x.com", "", ""},
      {docEmail, "fulano@@exemplo.com", "", "e-mail inválido!"},
      {docEmail, "fulano@exemplo@com.br", "", "e-mail inválido!"},
      {docEmail, "fulano@exemplocombr", "", "e-mail inválido!"},
      {docEmail, "fulanoexemplo.com.br", "", "e-mail inválido!"},
      {docEmail, "fulano@exemplo..com", "", "e-mail inválido!"},
      {docEmail, ".fulano@exemplo.com", "", "e-mail inválido!"},
      {docEmail, "fulano@exemplo.com.", "", "e-mail inválido!"},
      {docEmail, "fulano.@exemplo.com", "", "e-mail inválido!"},
      {docEmail, "fulano@.exemplo.com", "", "e-mail inválido!"},
      {docEmail, "fulano@e.", "", "e-mail inválido!"},
      {docEmail, "fulano@x.c", "", ""},
      {docEmail, "joão@exemplo.com", "", "e-mail inválido!"},
      {docEmail, "fulano+1@exemplo.com", "", "e-mail inválido!"},
      {docEmail, "fulano@exemplo.com²", "", "e-mail inválido!"},
      {docEmail, "fulano@exemplo.com˜", "", "e-mail inválido!"},
      {docEmail, "fulano_è@exemplo.com", "", ""},
      // CNH
      {docCNH, cnh, "", ""},
      {docCNH, cnh.substr(1), "", "C.N.H. deve ter 11 dígitos. (Apenas números)"},
      {docCNH, "22222222222", "", "C.N.H. não deve conter números repetidos !"},
      {docCNH, Corrompido(cnh, 9), "", "C.N.H. Inválida !!"},
      {docCNH, Corrompido(cnh, 10), "", "C.N.H. Inválida !!"},
      // Plates
      {docPlacaMercosul, "ABC1D23", "", ""},
      {docPlacaMercosul, "abc-1234", "", ""},
      {docPlacaMercosul, "ABC12345", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
      {docPlacaMercosul, "ABÇ1234", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
      {docPlacaMercosul, "AB 1234", "", "Placa deve ter 7 dígitos. (Somente letras e números)"},
  };
}

}  // namespace

// The trace names the kind by its enumeration number, plus the document and complement, so a
// failing row can be found.
TEST(Validador, EveryKindByTable) {
  for (const Caso& c : Casos()) {
    SCOPED_TRACE(std::to_string(c.tipo) + " [" + c.documento + "] [" + c.complemento + "]");
    EXPECT_EQ(ConferirDocumento(c.tipo, c.documento, c.complemento), c.mensagem);
  }
}

// Every kind reports an empty document with its own name. " ./- " cleans to nothing for all kinds
// but e-mail, whose cleaning only trims blanks and leaves the three-character "./-", so the
// eight-character rule answers first. With PermiteVazio, blanks alone are valid with an empty
// message.
TEST(Validador, EmptyDocumentNamesTheKind) {
  const std::vector<std::pair<TZetaValTipoDocto, std::string>> nomes = {
      {docCPF, "CPF"},
      {docCNPJ, "CNPJ"},
      {docUF, "UF"},
      {docInscEst, "Inscrição Estadual"},
      {docNumCheque, "Número de Cheque"},
      {docPIS, "PIS"},
      {docCEP, "CEP"},
      {docCartaoCredito, "Número de Cartão"},
      {docSuframa, "SUFRAMA"},
      {docGTIN, "GTIN"},
      {docRenavam, "Renavam"},
      {docEmail, "E-Mail"},
      {docCNH, "Carteira Nacional de Habilitação"},
      {docPrefixoGTIN, "Prefixo do Código GTIN"},
      {docCAEPF, "CAEPF"},
      {docPlacaMercosul, "Placa"},
  };
  for (const auto& [tipo, nome] : nomes) {
    EXPECT_EQ(ConferirDocumento(tipo, "", "SP"), nome + " não pode ser vazio.");
    EXPECT_EQ(ConferirDocumento(tipo, " ./- ", "SP"),
              tipo == docEmail ? "e-mail não pode conter menos do que 8 caracteres!" : nome + " não pode ser vazio.");
    TZetaValidador v;
    v.SetTipoDocto(tipo);
    v.SetPermiteVazio(true);
    v.DefinirDocumento("  ");
    EXPECT_TRUE(v.Validar());
    EXPECT_EQ(v.UltimaMensagem(), "");
  }
}

// With ExibeDigitoCorreto, the computed check digits are appended to the failure message. The
// wording differs per kind: "Digito" without accent for CNPJ and CAEPF, "Dígito correto" for
// cheques, and a single period for SUFRAMA and GTIN.
TEST(Validador, ShowsComputedDigitsOnlyWhenAsked) {
  const std::string cpf = CPFValido("123456789");
  const std::string cnpj = CNPJValido("112223330001");
  const std::string cheque = ChequeValido("0012345");
  const std::string pis = PISValido("1203456789");
  const std::string suframa = SuframaValido("20012345");
  const std::string gtin = GTINValido("789123456789");
  const std::string renavam = RenavamValido("0063957981");
  const std::string cartao = CartaoValido("37828224631000");
  struct Exibe {
    TZetaValTipoDocto tipo;
    std::string documento;
    std::string mensagem;
  };
  const std::vector<Exibe> casos = {
      {docCPF, cpf.substr(0, 9) + "00", "CPF inválido... Dígito calculado: " + cpf.substr(9)},
      {docCNPJ, cnpj.substr(0, 12) + "99", "CNPJ inválido... Digito calculado: " + cnpj.substr(12)},
      {docCAEPF, cnpj.substr(0, 12) + "99", "CAEPF inválido... Digito calculado: " + cnpj.substr(12)},
      {docNumCheque, Corrompido(cheque, 7), "Número de Cheque inválido... Dígito correto: " + cheque.substr(7)},
      {docPIS, Corrompido(pis, 10), "PIS inválido... Dígito calculado: " + pis.substr(10)},
      {docSuframa, Corrompido(suframa, 8), "Número SUFRAMA inválido. Dígito calculado: " + suframa.substr(8)},
      {docGTIN, Corrompido(gtin, 12), "Código GTIN inválido. Dígito calculado: " + gtin.substr(12)},
      {docRenavam, Corrompido(renavam, 10), "RENAVAM inválido... Dígito calculado: " + renavam.substr(10)},
      {docCartaoCredito, Corrompido(cartao, 14), "Numero do Cartão Inválido... Dígito calculado: " + cartao.substr(14)},
  };
  for (const Exibe& c : casos) {
    SCOPED_TRACE(c.documento);
    TZetaValidador v;
    v.SetTipoDocto(c.tipo);
    v.SetExibeDigitoCorreto(true);
    v.DefinirDocumento(c.documento);
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.UltimaMensagem(), c.mensagem);
  }
  // A CNH never shows digits.
  TZetaValidador v;
  v.SetTipoDocto(docCNH);
  v.SetExibeDigitoCorreto(true);
  v.DefinirDocumento(Corrompido(CNHValida("123456789"), 10));
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(), "C.N.H. Inválida !!");
  EXPECT_EQ(v.DigitosApurados(), "");
}

TEST(Validador, ComputedDigitsAreKeptAfterAValidCheck) {
  TZetaValidador v;
  const std::string cpf = CPFValido("123456789");
  v.DefinirDocumento(cpf);
  EXPECT_TRUE(v.Validar());
  // A valid check still records the check digits it computed.
  EXPECT_EQ(v.DigitosApurados(), cpf.substr(9));
  // A new document clears the recorded digits before any validation.
  v.DefinirDocumento("1");
  EXPECT_EQ(v.DigitosApurados(), "");
}

TEST(Validador, MessageBeforeValidarAndAfterAChange) {
  TZetaValidador v;
  v.DefinirDocumento("123");
  // The default kind is CPF, as the later length message shows. DocumentoLimpo is already
  // available before Validar.
  EXPECT_EQ(v.UltimaMensagem(), "Função Validar não foi chamada");
  EXPECT_EQ(v.DocumentoLimpo(), "123");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(), "CPF deve ter 11 dígitos. (Apenas números)");
  // Setting the same text again keeps the last verdict; only a different text resets the message.
  v.DefinirDocumento("123");  // unchanged: nothing happens
  EXPECT_EQ(v.UltimaMensagem(), "CPF deve ter 11 dígitos. (Apenas números)");
  v.DefinirDocumento(CPFValido("123456789"));
  EXPECT_EQ(v.UltimaMensagem(), "Função Validar não foi chamada");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(), "");
}

TEST(Validador, AdjustsLengthWhenAsked) {
  const std::string cpf = CPFValido("012345678");
  TZetaValidador v;
  v.DefinirDocumento(cpf.substr(1));
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.UltimaMensagem(), "CPF deve ter 11 dígitos. (Apenas números)");
  // The option applies at the next Validar without setting the document again: the ten-digit text
  // is padded on the left with zero to eleven.
  v.SetAjustarTamanho(true);
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DocumentoLimpo(), cpf);

  struct Ajuste {
    TZetaValTipoDocto tipo;
    std::string completo;
  };
  const std::vector<Ajuste> casos = {
      {docCNPJ, CNPJValido("001222333000")},     {docCAEPF, CNPJValido("001222333000")},
      {docPIS, PISValido("0203456789")},         {docCEP, "01310100"},
      {docRenavam, RenavamValido("0063957981")},
  };
  for (const Ajuste& c : casos) {
    SCOPED_TRACE(c.completo);
    v.SetTipoDocto(c.tipo);
    // Each full number begins with '0', so stripping the leading zeros gives a shorter text that
    // padding must restore exactly. The validator is reused, so AjustarTamanho stays on across
    // kinds.
    v.DefinirDocumento(c.completo.substr(c.completo.find_first_not_of('0')));
    EXPECT_TRUE(v.Validar()) << v.UltimaMensagem();
    EXPECT_EQ(v.DocumentoLimpo(), c.completo);
  }
  // A longer number is cut to its leftmost characters.
  v.SetTipoDocto(docCPF);
  v.DefinirDocumento(cpf + "99");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DocumentoLimpo(), cpf);
}

TEST(Validador, CleaningFollowsIgnorarChar) {
  TZetaValidador v;
  // The default ignored characters are ".", "/" and "-".
  EXPECT_EQ(v.IgnorarChar(), "./-");
  // Outer blanks are trimmed, ignored characters removed and ASCII letters upper-cased; "é" and
  // the inner blank stay as they are.
  EXPECT_EQ(v.LimparDocumento("  ab.c-d/é 1 "), "ABCDé 1");
  v.SetIgnorarChar(" .");
  EXPECT_EQ(v.LimparDocumento("123 456.789-09"), "123456789-09");
  v.SetIgnorarChar("é");
  // A listed multibyte character is removed as a whole.
  EXPECT_EQ(v.LimparDocumento("aéb"), "AB");
  v.SetTipoDocto(docEmail);
  // For e-mail, cleaning only trims whitespace, including tab, CR and LF, and keeps case and dots.
  EXPECT_EQ(v.LimparDocumento(" \tFu.lano@x.com \r\n"), "Fu.lano@x.com");

  const std::string cpf = CPFValido("123456789");
  TZetaValidador comBrancos;
  comBrancos.SetIgnorarChar(" ");
  comBrancos.DefinirDocumento(cpf.substr(0, 3) + " " + cpf.substr(3, 3) + " " + cpf.substr(6));
  // Listing the blank as ignored lets the spaced CPF, rejected in the table, pass.
  EXPECT_TRUE(comBrancos.Validar());
}

TEST(Validador, ReportsThroughEventAndException) {
  TZetaValidador v;
  std::vector<std::string> recebidas;
  // The handler receives each failure message: one from the quiet call and one from the call that
  // throws.
  v.SetOnMsgErro([&](const std::string& m) { recebidas.push_back(m); });
  v.DefinirDocumento("11111111111");
  EXPECT_FALSE(v.Validar());
  v.SetRaiseExcept(true);
  try {
    v.Validar();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "CPF inválido !");
  }
  // A successful validation does not call the handler, as the unchanged count below shows.
  EXPECT_EQ(recebidas, (std::vector<std::string>{"CPF inválido !", "CPF inválido !"}));
  v.DefinirDocumento(CPFValido("123456789"));
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(recebidas.size(), 2u);
}

TEST(Validador, KindOutsideTheEnumerationRaises) {
  // An unknown kind raises even for an empty document, so the kind is checked before emptiness.
  for (const char* doc : {"", "123"}) {
    TZetaValidador v;
    v.SetTipoDocto(static_cast<TZetaValTipoDocto>(99));
    v.DefinirDocumento(doc);
    try {
      v.Validar();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Tipo de documento informado inválido!");
    }
  }
}

TEST(Validador, CEPStoresTheTrimmedState) {
  TZetaValidador v;
  v.SetTipoDocto(docCEP);
  v.DefinirDocumento("20040-020");
  v.DefinirComplemento("  RJ ");
  EXPECT_TRUE(v.Validar());
  // The stored complement is the trimmed state after validation.
  EXPECT_EQ(v.Complemento(), "RJ");
}

TEST(Validador, Wrappers) {
  const std::string cpf = CPFValido("123456789");
  const std::string cnpj = CNPJValido("112223330001");
  EXPECT_EQ(ConferirCPF(cpf), "");
  EXPECT_EQ(ConferirCNPJ(cnpj), "");
  EXPECT_EQ(ConferirGTIN(GTINValido("789123456789")), "");
  EXPECT_EQ(ConferirGTIN("SEM GTIN"), "Código GTIN inválido, o código GTIN deve conter somente números.");
  EXPECT_EQ(ConferirCPF(""), "CPF não pode ser vazio.");
  // ConferirCNPJouCPF picks the kind from the digits, and an empty text is treated as a CPF.
  EXPECT_EQ(ConferirCNPJouCPF("11.222.333/0001-" + cnpj.substr(12)), "");
  EXPECT_EQ(ConferirCNPJouCPF("11.222.333/0001-00"), "CNPJ inválido.");
  EXPECT_EQ(ConferirCNPJouCPF(cpf.substr(0, 3) + "." + cpf.substr(3, 3) + "." + cpf.substr(6, 3) + "-" + cpf.substr(9)),
            "");
  EXPECT_EQ(ConferirCNPJouCPF("123.456.789-00"), "CPF inválido.");
  EXPECT_EQ(ConferirCNPJouCPF(""), "CPF não pode ser vazio.");
  // "isento" is accepted as a state registration for SP.
  EXPECT_EQ(ConferirInscricaoEstadual("isento", "SP"), "");
}

TEST(Validador, WeightedModulus11Digit) {
  // Weights cycle from the first to the last value starting at the rightmost character, as the
  // reference loop below rebuilds for 2 to 9. An empty text gives "0".
  EXPECT_EQ(DigitoModulo11Pesos("", 2, 9), "0");
  // Weights 2 to 10 from the right over nine digits equal CPF's 10 to 2 from the left, so this
  // must match the first CPF check digit.
  EXPECT_EQ(DigitoModulo11Pesos("123456789", 2, 11), std::string(1, CPFValido("123456789")[9]));
  std::mt19937 rng(11);
  for (int i = 0; i < 200; ++i) {
    const std::string d = DigitosAleatorios(rng, 43);
    int sum = 0;
    int w = 2;
    for (auto it = d.rbegin(); it != d.rend(); ++it) {
      sum += (*it - '0') * w;
      w = w == 9 ? 2 : w + 1;
    }
    ASSERT_EQ(DigitoModulo11Pesos(d, 2, 9), std::string(1, Chr(Mod11(sum)))) << d;
  }
  // Weights 1 to 18 from the right over 18 digits.
  const std::string d18 = "123456789012345678";
  int sum = 0;
  // Eighteen digits with weights 1 to 18 never wrap, so the rightmost digit weighs 1 and the
  // leftmost 18.
  for (int i = 0; i < 18; ++i) sum += (d18[static_cast<std::size_t>(i)] - '0') * (18 - i);
  EXPECT_EQ(DigitoModulo11Pesos(d18, 1, 18), std::string(1, Chr(Mod11(sum))));
  // A character that is not a digit counts as 0, but still takes its weight.
  EXPECT_EQ(DigitoModulo11Pesos("1é3", 2, 9), DigitoModulo11Pesos("103", 2, 9));
  // Any weights give one decimal character.
  for (auto [a, b] : {std::pair{-50, 7}, {9, 2}, {0, 0}, {2147483640, 2147483647}, {-2147483647 - 1, -5}})
    EXPECT_EQ(DigitoModulo11Pesos("98765432198765", a, b).size(), 1u) << a << " " << b;

  TZetaCalcDigito calc;
  // The calculator's defaults are 2 and 9, and RestaurarPadroes puts them back after a change.
  EXPECT_EQ(calc.PesoInicial, 2);
  EXPECT_EQ(calc.PesoFinal, 9);
  calc.PesoInicial = 5;
  calc.PesoFinal = 7;
  calc.RestaurarPadroes();
  EXPECT_EQ(calc.PesoInicial, 2);
  EXPECT_EQ(calc.PesoFinal, 9);
}

TEST(Validador, GTINDigit) {
  // An empty base gives "0", the same result as (10 − 0) % 10 in GTINValido.
  EXPECT_EQ(DigitoGTIN(""), "0");
  for (const char* base : {"7891234", "03600029145", "789123456789", "1789123456789"})
    EXPECT_EQ(DigitoGTIN(base), std::string(1, GTINValido(base).back())) << base;
}

// Whatever the text, every kind answers with a verdict and a message that
// agrees with it, and never throws.
TEST(Validador, AnyInputGivesAVerdict) {
  // A fixed seed makes every run draw the same inputs. ate(n) is inclusive of n, so ate(7) picks
  // among all eight generators below.
  std::mt19937 rng(20240611);
  auto ate = [&](int n) { return std::uniform_int_distribution<int>(0, n)(rng); };
  auto bytes = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(ate(255)));
    return s;
  };
  auto deCaracteres = [&](std::string_view chars, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(UmDe(rng, chars));
    return s;
  };
  auto lixo = [&]() -> std::string {
    switch (ate(7)) {
      case 0:
        return bytes(ate(40));
      case 1:
        return DigitosAleatorios(rng, static_cast<std::size_t>(ate(20)));
      case 2:
        return deCaracteres("0123456789./- ", ate(24));
      case 3:
        return deCaracteres("ABCXYZabcxyz0123456789@.", ate(30));
      case 4:
        return "P" + DigitosAleatorios(rng, static_cast<std::size_t>(ate(14)));
      case 5:
        return deCaracteres("0123456789", ate(16)) + "\xC3" + bytes(ate(3));  // broken sequences
      case 6:
        return std::string(static_cast<std::size_t>(ate(3)), ' ') + "isento\t";
      default:
        return "àçÉ€中😀" + deCaracteres("0123456789", ate(12));
    }
  };
  // Twenty-eight codes, so ate(27) can reach every one.
  const std::vector<std::string> ufs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA",
                                        "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI", "RJ", "RN",
                                        "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
  auto complemento = [&]() -> std::string {
    switch (ate(4)) {
      case 0:
        return "";
      case 1:
        return bytes(ate(4));
      case 2:
        return " " + ufs[static_cast<std::size_t>(ate(27))] + " ";
      default:
        return ufs[static_cast<std::size_t>(ate(27))];
    }
  };
  // Six ignore sets, indexed by ate(5); they include the empty set, every digit, a lone invalid
  // byte and a multibyte letter.
  const std::vector<std::string> ignorar = {"./-", "", " ", "0123456789", "\xFF", "é"};
  // The integer loop assumes the kinds from docCPF to docPlacaMercosul have contiguous values.
  for (int tipo = docCPF; tipo <= docPlacaMercosul; ++tipo) {
    for (int i = 0; i < 500; ++i) {
      // Every fiftieth iteration uses 100000 characters, either random bytes or digits.
      const std::string doc = i % 50 != 49 ? lixo()
                              : ate(1)     ? bytes(100000)
                                           : DigitosAleatorios(rng, 100000);  // very long
      const std::string comp = complemento();
      SCOPED_TRACE(std::to_string(tipo) + " " + std::to_string(i));
      TZetaValidador v;
      v.SetTipoDocto(static_cast<TZetaValTipoDocto>(tipo));
      v.SetExibeDigitoCorreto(ate(1));
      v.SetAjustarTamanho(ate(1));
      v.SetPermiteVazio(ate(1));
      if (ate(3) == 0) v.SetIgnorarChar(ignorar[static_cast<std::size_t>(ate(5))]);
      v.DefinirDocumento(doc);
      v.DefinirComplemento(comp);
      bool ok = false;
      ASSERT_NO_THROW(ok = v.Validar());
      // The verdict and the message must agree: true exactly when the message is empty.
      EXPECT_EQ(ok, v.UltimaMensagem().empty());
      std::string msg;
      ASSERT_NO_THROW(msg = ConferirDocumento(static_cast<TZetaValTipoDocto>(tipo), doc, comp));
      // ConferirDocumento has no PermiteVazio, so an empty document must always give a message.
      if (doc.empty()) {
        EXPECT_FALSE(msg.empty());
      }
      if (tipo == docCPF) {
        ASSERT_NO_THROW(ConferirCNPJouCPF(doc));
        // Weights are drawn from −5 to 15, so negative, zero and reversed ranges are exercised on
        // arbitrary text.
        ASSERT_NO_THROW(EXPECT_EQ(DigitoModulo11Pesos(doc, ate(20) - 5, ate(20) - 5).size(), 1u));
        ASSERT_NO_THROW(EXPECT_EQ(DigitoGTIN(doc).size(), 1u));
      }
    }
  }
}
