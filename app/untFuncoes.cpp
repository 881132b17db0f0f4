/*
 * Implements the shared helpers: message and input boxes go through Dialogos(), and the box height
 * grows with the length of the third line but is capped by the screen. Every text box passes
 * through PerguntarTexto, which caps barcode fields and upper-cases the answer. The other routines
 * are pure string and number work: a phonetic key from rewrite rules and a letter-to-digit map,
 * accent removal by a parallel character table, two-decimal truncation, and the EAN-13 and NF-e
 * access-key check digits.
 */
#include "untFuncoes.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <RtlErrors.h>
#include <Utf8.h>

#include "Dialogos.h"
#include "StrCon.h"

namespace {

// Taller boxes for a long third line, never taller than the screen allows.
int LimitarATela(int altura) {
  // A wanted height above the screen height becomes the screen height less 50; any other height is
  // kept.
  const int tela = Dialogos().AlturaTela();
  return altura > tela ? tela - 50 : altura;
}

int AlturaInformacao(std::size_t tamanhoLinha3) {
  // Up to 180 characters the box keeps 183; past that it gains 14 per 60 characters beyond two,
  // e.g. 300 characters: 300/60 = 5, 5 - 2 = 3, 183 + 42 = 225.
  if (tamanhoLinha3 <= 180) return 183;
  return LimitarATela(183 + 14 * (static_cast<int>(tamanhoLinha3 / 60) - 2));
}

int AlturaPergunta(std::size_t tamanhoLinha3) {
  // Up to 120 characters the box keeps 173; 200 characters give 200/80 = 2, 2 - 1 = 1, so 173 + 14
  // = 187, while 121 to 159 still give 173.
  if (tamanhoLinha3 <= 120) return 173;
  return LimitarATela(173 + 14 * (static_cast<int>(tamanhoLinha3 / 80) - 1));
}

// Upper-case ASCII letters fall into classes 1 to 7; every other character, A, O, H and P among
// them, gives 0 and is dropped from the key.
int DigitoFonetico(char c) {
  switch (c) {
    case 'C':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
      return 1;
    case 'E':
    case 'I':
    case 'Y':
      return 2;
    case 'L':
    case 'U':
    case 'V':
    case 'W':
      return 3;
    case 'G':
    case 'J':
      return 4;
    case 'B':
    case 'F':
      return 5;
    case 'M':
    case 'N':
      return 6;
    case 'D':
    case 'R':
    case 'T':
      return 7;
    default:
      return 0;
  }
}

int ValorDigito(char32_t c) {
  // A non-digit raises instead of answering, so ValidarEAN13 throws on letters rather than
  // returning false.
  if (c < U'0' || c > U'9') RaiseInvalidInteger(utf8::Encode(c));
  return static_cast<int>(c - U'0');
}

}  // namespace

int ExibirMensagem(const std::string& Linha1, const std::string& Linha2, const std::string& Linha3,
                   std::string_view Tipo, const std::string& Botao) {
  // Altura stays 0 unless one of the two known kinds sets it.
  TPedidoMensagem pedido{Linha1, Linha2, Linha3, Botao, 0};
  if (Tipo == "!") {
    pedido.Altura = AlturaInformacao(utf8::Length(Linha3));
    return Dialogos().Informacao(pedido);
  }
  if (Tipo == "?") {
    pedido.Altura = AlturaPergunta(utf8::Length(Linha3));
    return Dialogos().Pergunta(pedido);
  }
  // Any Tipo other than "!" or "?" shows no box.
  return 0;
}

int MsgAtencao(const std::string& texto, std::string_view tipo) {
  if (tipo != "!" && tipo != "?") return 0;
  return Dialogos().Atencao(texto, std::string(tipo));
}

namespace {

std::optional<std::string> PerguntarTexto(TPedidoTexto pedido) {
  // A barcode never has more than 13 digits.
  if (StringCollection.ContemPalavra("BARRAS", pedido.Titulo)) pedido.MaxLength = 13;
  const TRespostaTexto resposta = Dialogos().EntradaTexto(pedido);
  // Any result other than 1 counts as a cancel.
  if (resposta.Resultado != 1) return std::nullopt;
  // The edit only ever holds upper case within its limit.
  std::string texto = utf8::Upper(resposta.Texto);
  // The cut comes after upper-casing, so the limit applies to the text that is returned.
  if (pedido.MaxLength > 0) texto = std::string(utf8::Left(texto, static_cast<std::size_t>(pedido.MaxLength)));
  return texto;
}

}  // namespace

std::string EntreTexto(const std::string& Titulo, const std::string& Rotulo, const std::string& Padrao,
                       const std::string& Legenda) {
  // A cancel and a confirmed empty text both come back as an empty string here.
  return EntreTextoConfirmado(Titulo, Rotulo, Padrao, Legenda).value_or(std::string());
}

std::optional<std::string> EntreTextoConfirmado(const std::string& Titulo, const std::string& Rotulo,
                                                const std::string& Padrao, const std::string& Legenda) {
  // The fields are those of EntreTextoDigitado except the last flag, which only that one sets.
  return PerguntarTexto(TPedidoTexto{Titulo, Rotulo, Padrao, Legenda, 0, false, false});
}

std::string EntreTextoDigitado(const std::string& Titulo, const std::string& Rotulo, const std::string& Digitado,
                               const std::string& Legenda) {
  return PerguntarTexto(TPedidoTexto{Titulo, Rotulo, Digitado, Legenda, 0, false, true}).value_or(std::string());
}

std::string CodigoFonetico(std::string_view entrada) {
  std::string s(utf8::Trim(entrada));
  // The length is taken after trimming, so "  AB  " gives an empty key while "ABC" goes on.
  if (utf8::Length(s) <= 2) return {};

  // The rules below look at ASCII letters only, which never occur inside a
  // multi-byte character, so byte offsets are safe for them.
  if (s.back() == 'D') s.pop_back();
  // After any trailing D is dropped, a trailing T goes as well; the rules compare upper-case
  // letters only, so lower-case input skips them.
  if (!s.empty() && s.back() == 'T') s.pop_back();
  // A final "TH" becomes "TE".
  if (s.ends_with("TH")) s.back() = 'E';
  // A final "US" becomes "OS".
  if (s.ends_with("US")) s[s.size() - 2] = 'O';
  // Only the first "NUE" becomes "NOE".
  if (const auto p = s.find("NUE"); p != std::string::npos) s[p + 1] = 'O';
  if (const auto p = s.find('D'); p != std::string::npos && p + 1 < s.size() &&
                                  std::string_view("AEIOUD'").find(s[p + 1]) == std::string_view::npos)
    s.insert(p + 1, "I");
  // "GN" becomes "GUIN" at its first place, so "AGNALDO" becomes "AGUINALDO".
  if (const auto p = s.find("GN"); p != std::string::npos) s.insert(p + 1, "UI");

  std::string chave;
  // A digit equal to the last one kept is skipped, and dropped letters do not break the run, so
  // "SAS" gives a single 1; the loop stops at 8 digits.
  for (std::size_t i = 0; i < s.size() && chave.size() < 8;) {
    char32_t c = utf8::Next(s, i);
    // Lower-case ASCII is folded only here, after the rewrite rules have run.
    if (c >= U'a' && c <= U'z') c -= 32;
    // Characters outside ASCII, accented letters among them, map to 0 and are skipped.
    const int digito = c < 0x80 ? DigitoFonetico(static_cast<char>(c)) : 0;
    if (digito == 0) continue;
    const char d = static_cast<char>('0' + digito);
    if (chave.empty() || chave.back() != d) chave += d;
  }
  // "MARIA" traces M 6, A 0, R 7, I 2, A 0 to "672" followed by five blanks; a word with no mapped
  // letter comes back as 8 blanks.
  chave.resize(8, ' ');
  return chave;
}

// Only the first 8 digits of the whole text count, since CodigoFonetico stops there.
std::string FoneticaFrase(std::string_view texto) { return std::string(utf8::Trim(CodigoFonetico(texto))); }

std::string RemoverAcentos(std::string_view texto, bool maiusculas) {
  // The two tables pair by index, so the k-th accented character becomes the k-th plain letter;
  // characters not in the table are copied byte for byte.
  static constexpr std::u32string_view kCom = U"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ";
  static constexpr std::u32string_view kSem = U"aaeouaoaeioucuAAEOUAOAEIOUCU";
  static_assert(kCom.size() == kSem.size());
  std::string r;
  r.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t inicio = i;
    const auto k = kCom.find(utf8::Next(texto, i));
    if (k == std::u32string_view::npos)
      r.append(texto.substr(inicio, i - inicio));
    else
      r += static_cast<char>(kSem[k]);
  }
  // Upper-casing runs after the replacement.
  return maiusculas ? StringCollection.Maiusculas(r) : r;
}

double Arredondar2(double x) {
  // Negatives and NaN fail this test and come back unchanged.
  if (!(x >= 0)) return x;
  // The lift rescues values stored just below a cent: 0.29 times 100 is about 28.9999999999999980,
  // plus 0.0009 gives 29.0009, which truncates to 29 and returns 0.29.
  const long double elevado = static_cast<long double>(x) * 100.0L + 0.0009L;
  // Past the 64-bit integer range the truncation overflows.
  if (!(elevado < 9223372036854775808.0L)) return x;
  const auto inteiro = static_cast<std::int64_t>(elevado);
  return static_cast<double>(static_cast<long double>(inteiro) / 100.0L);
}

bool ValidarEAN13(std::string_view codigo) {
  // The characters are read once; the sum then runs from the right.
  std::u32string s;
  s.reserve(codigo.size());
  for (std::size_t i = 0; i < codigo.size();) s += utf8::Next(codigo, i);
  // Short codes are padded on the left with '0' to 13; longer ones keep their length and every
  // character but the last is summed.
  if (s.size() < 13) s.insert(0, 13 - s.size(), U'0');

  const char32_t verificador = s.back();
  s.pop_back();
  // A body of twelve zeros is rejected before any digit is read.
  if (s == U"000000000000") return false;

  // Weights alternate 3, 1 starting from the rightmost body digit, and only the last digit of the
  // sum is kept.
  int d = 0;  // the last digit of the sum
  int peso = 3;
  for (auto c = s.rbegin(); c != s.rend(); ++c) {
    d = (d + peso * ValorDigito(*c)) % 10;
    peso = 4 - peso;
  }
  const int dv = ValorDigito(verificador);
  // The check digit must be (10 - d) mod 10, e.g. "0000000000017": the body ends in 1 with weight
  // 3, so d = 3 and 7 is expected.
  return d == 0 ? dv == 0 : dv == 10 - d;
}

bool ValidarChaveNFe(std::string_view chave) {
  // The character count must be 44 and, after spaces are dropped, the byte count must still be 44,
  // so a key with any space fails.
  if (utf8::Length(chave) != 44) return false;
  std::string digitos;
  for (const char c : chave)
    if (c != ' ') digitos += c;
  if (digitos.size() != 44) return false;

  // Indexed from the left, these weights give 2 to 9 repeating from the right over the 43 body
  // digits; index 42 gets weight 2.
  static constexpr std::array<int, 8> kPesos = {4, 3, 2, 9, 8, 7, 6, 5};
  int soma = 0;
  for (std::size_t k = 0; k < 44; ++k) {
    const char c = digitos[k];
    if (c < '0' || c > '9') return false;
    if (k < 43) soma += (c - '0') * kPesos[k % 8];
  }
  // An all-zero body is rejected.
  if (soma == 0) return false;
  const int r = soma % 11;
  // A remainder of 0 or 1 expects 0, any other 11 minus it: a sum of 105 leaves 6 and expects 5.
  const int esperado = r <= 1 ? 0 : 11 - r;
  return digitos[43] - '0' == esperado;
}
