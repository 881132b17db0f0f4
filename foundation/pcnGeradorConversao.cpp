/*
 * Turns one field value into the text the generator writes for its format, plus two flags: vazio
 * when the value counts as absent, and invalido when a number or numeric text could not be read.
 * ConverterCampo chooses the path by format. Texts are trimmed or kept whole, booleans become
 * "true" or "false", integers and decimals go through Numero, and every other format goes through
 * DataHora. Numbers never raise: an unreadable one is written as zero and flagged. Dates, times
 * and booleans that cannot be converted raise EConvertError through RecusarConversao.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "DateTimeText.h"
#include "RtlErrors.h"
#include "Utf8.h"
#include "ZetaUtilNumero.h"
#include "pcnGeradorConversao_p.h"

namespace {

// Merges several lambdas into one visitor, so each std::visit below handles every alternative of
// TValorCampo::Tipo in one call.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

// The range of TDateTime that has a calendar date (years 1 to 9999).
constexpr double kPrimeiroDia = -693594.0;
constexpr double kAposUltimoDia = 2958466.0;

// Zeros put in front (after a minus sign when aposSinal) until the text has
// `largura` characters; a longer text is never cut.
std::string PreencherZeros(std::string texto, int largura, bool aposSinal) {
  // Length is counted in UTF-8 characters, the same unit the layout lengths use, so a multi-byte
  // letter counts once.
  const std::size_t tamanho = utf8::Length(texto);
  if (largura <= 0 || tamanho >= static_cast<std::size_t>(largura)) return texto;
  const std::size_t pos = aposSinal && !texto.empty() && texto[0] == '-' ? 1 : 0;
  // Example: "-5" with width 4 and aposSinal gives "-005", since the sign counts toward the width;
  // "abc" with width 5 gives "00abc".
  texto.insert(pos, static_cast<std::size_t>(largura) - tamanho, '0');
  return texto;
}

// Ten-thousandths to units, halves away from zero.
std::int64_t ArredondarRaw(std::int64_t raw, std::int64_t divisor) {
  std::int64_t q = raw / divisor;
  const std::int64_t r = raw % divisor;
  // Integer division truncates toward zero, so the remainder's magnitude decides the step away
  // from zero. Example with divisor 100: 12350 gives q 123 and r 50, and 100 >= 100 makes it 124;
  // -12350 gives -124; 12349 stays 123.
  if (2 * (r < 0 ? -r : r) >= divisor) q += raw < 0 ? -1 : 1;
  return q;
}

bool InteiroDoTexto(std::string_view texto, std::int64_t& out) {
  texto = utf8::Trim(texto);
  // from_chars takes no leading '+', so one is dropped; "+-5" keeps it and then fails.
  if (texto.size() > 1 && texto[0] == '+' && texto[1] != '-') texto.remove_prefix(1);
  const char* fim = texto.data() + texto.size();
  const auto [p, ec] = std::from_chars(texto.data(), fim, out);
  // The whole trimmed text must be consumed: "12a" and "" fail, and so does a number past int64,
  // which from_chars reports as result_out_of_range.
  return !texto.empty() && ec == std::errc() && p == fim;
}

bool InteiroDoValor(const TValorCampo& valor, std::int32_t& out) {
  std::int64_t v = 0;
  const bool ok = std::visit(Overload{[&](const std::string& s) { return InteiroDoTexto(s, v); },
                                      [&](std::int64_t i) {
                                        v = i;
                                        return true;
                                      },
                                      [&](double d) {
                                        // Non-finite and huge doubles are refused early; llround
                                        // rounds halves away from zero, as ArredondarRaw does for
                                        // amounts.
                                        if (!std::isfinite(d) || std::fabs(d) > 4e9) return false;
                                        v = std::llround(d);
                                        return true;
                                      },
                                      [&](Currency c) {
                                        // The amount is rounded to whole units: 2.5 gives 3 and
                                        // -2.5 gives -3.
                                        v = ArredondarRaw(c.Raw(), Currency::Scale);
                                        return true;
                                      },
                                      [](bool) { return false; }},
                             valor.Valor());
  // Booleans, unreadable texts and anything outside int32 fail, and out is left untouched.
  if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

int CasasDecimais(TFormatoCampo formato) {
  switch (formato) {
    case fcDecimal3:
      return 3;
    case fcDecimal4:
      return 4;
    case fcDecimal6:
      return 6;
    case fcDecimal10:
      return 10;
    default:
      // fcDecimal2, and any format not listed, gets 2 places.
      return 2;
  }
}

// An amount written exactly from its ten-thousandths.
std::string DecimalDeCurrency(Currency valor, int casas, char separador, bool suprimir) {
  const std::int64_t raw = valor.Raw();
  // With SuprimirDecimais, a whole amount is written as a plain integer with no separator, so 10
  // becomes "10" rather than "10.00".
  if (suprimir && raw % Currency::Scale == 0) return std::to_string(raw / Currency::Scale);
  std::int64_t escala = 1;
  for (int i = 0; i < casas; ++i) escala *= 10;
  // The value in units of the last decimal written; ten decimals need more
  // than 64 bits for large amounts.
  __int128 unidades = 0;
  // Example: 1.2345 at 2 places uses divisor 100, so unidades is 123 and the text is "1.23"; at 6
  // places unidades is 1234500 and the text is "1.234500". Rounding first also turns -0.0005 at 2
  // places into 0, so the text is "0.00" with no minus.
  if (casas <= 4) {
    std::int64_t divisor = 1;
    for (int i = casas; i < 4; ++i) divisor *= 10;
    unidades = ArredondarRaw(raw, divisor);
  } else {
    unidades = static_cast<__int128>(raw) * (escala / Currency::Scale);
  }
  const bool negativo = unidades < 0;
  // The magnitude is taken as unsigned, so the sign is written once, before the integer part.
  const unsigned __int128 a = static_cast<unsigned __int128>(negativo ? -unidades : unidades);
  const unsigned __int128 e = static_cast<unsigned __int128>(escala);
  std::string fracao = std::to_string(static_cast<std::uint64_t>(a % e));
  // The fraction is padded to exactly casas digits: 5 at 2 places becomes "05", giving "1.05".
  fracao.insert(0, static_cast<std::size_t>(casas) - fracao.size(), '0');
  std::string texto = negativo ? "-" : "";
  texto += std::to_string(static_cast<std::uint64_t>(a / e));
  texto += separador;
  texto += fracao;
  return texto;
}

std::string DecimalDeReal(double valor, int casas, char separador, bool suprimir) {
  // The count of zeros in the mask sets the decimals. With suppression only whole values drop
  // them: 10.0 gives "10", while 10.5 still takes the full mask.
  if (suprimir && valor == std::trunc(valor)) return FloatToTextWithSeparator(valor, separador, "0");
  return FloatToTextWithSeparator(valor, separador, "0." + std::string(static_cast<std::size_t>(casas), '0'));
}

// The decimal text of the value, or false when the value is no finite number.
bool DecimalDoValor(const TValorCampo& valor, int casas, const TGeradorOpcoes& opcoes, std::string& texto, bool& zero) {
  const char sep = opcoes.DecimalChar;
  const bool sup = opcoes.SuprimirDecimais;
  return std::visit(Overload{[&](const std::string& s) {
                               double d = 0;
                               try {
                                 // A text TextoParaDecimal cannot read, or one it reads as
                                 // infinite or NaN, makes the value invalid rather than raising.
                                 d = TextoParaDecimal(s);
                               } catch (const EConvertError&) {
                                 return false;
                               }
                               if (!std::isfinite(d)) return false;
                               texto = DecimalDeReal(d, casas, sep, sup);
                               zero = d == 0;
                               return true;
                             },
                             [&](std::int64_t i) {
                               texto = DecimalDeReal(static_cast<double>(i), casas, sep, sup);
                               zero = i == 0;
                               return true;
                             },
                             [&](double d) {
                               if (!std::isfinite(d)) return false;
                               texto = DecimalDeReal(d, casas, sep, sup);
                               zero = d == 0;
                               return true;
                             },
                             [&](Currency c) {
                               texto = DecimalDeCurrency(c, casas, sep, sup);
                               // zero reports a value equal to zero, which Numero uses to decide
                               // whether the field is empty.
                               zero = c.Raw() == 0;
                               return true;
                             },
                             [](bool) { return false; }},
                    valor.Valor());
}

[[noreturn]] void RecusarConversao(const TValorCampo& valor, std::string_view tipo) {
  // The message quotes the value as ComoTexto shows it.
  throw EConvertError("Could not convert variant '" + valor.ComoTexto() + "' into type (" + std::string(tipo) + ")");
}

TDateTime DataDoValor(const TValorCampo& valor) {
  const double d = std::visit(
      Overload{[&](const std::string&) -> double { RecusarConversao(valor, "Date"); },
               [](std::int64_t i) { return static_cast<double>(i); }, [](double x) { return x; },
               [](Currency c) { return c.ToDouble(); }, [&](bool) -> double { RecusarConversao(valor, "Date"); }},
      valor.Valor());
  // The test is written negated, so NaN fails both comparisons and is refused, along with
  // infinities and days outside the calendar range.
  if (!(d > kPrimeiroDia && d < kAposUltimoDia)) RecusarConversao(valor, "Date");
  return d;
}

bool BooleanoDoValor(const TValorCampo& valor) {
  return std::visit(Overload{[&](const std::string& s) {
                               const std::string_view t = utf8::Trim(s);
                               std::int64_t n = 0;
                               // A text may be "true" or "false" in any case, or else an integer
                               // where nonzero means true ("2" is true, "0" is false); anything
                               // else is refused.
                               if (utf8::SameText(t, "true")) return true;
                               if (utf8::SameText(t, "false")) return false;
                               if (InteiroDoTexto(t, n)) return n != 0;
                               RecusarConversao(valor, "Boolean");
                             },
                             [](std::int64_t i) { return i != 0; },
                             [&](double d) {
                               // NaN has no truth value; infinities are nonzero and so count as
                               // true.
                               if (std::isnan(d)) RecusarConversao(valor, "Boolean");
                               return d != 0;
                             },
                             [](Currency c) { return c.Raw() != 0; }, [](bool b) { return b; }},
                    valor.Valor());
}

TCampoConvertido Numero(TFormatoCampo formato, const TValorCampo& valor, int tamanhoMinimo, int ocorrencia,
                        const TGeradorOpcoes& opcoes) {
  TCampoConvertido r;
  bool zero = false;
  bool ok = false;
  if (formato == fcInteiro) {
    std::int32_t n = 0;
    ok = InteiroDoValor(valor, n);
    r.texto = std::to_string(ok ? n : 0);
    // An unreadable integer such as "abc" is written as "0" and flagged invalid.
    zero = !ok || n == 0;
  } else {
    ok = DecimalDoValor(valor, CasasDecimais(formato), opcoes, r.texto, zero);
    // An unreadable decimal is rewritten as a zero in the same format, such as "0.00", and still
    // flagged.
    if (!ok) DecimalDoValor(TValorCampo(0), CasasDecimais(formato), opcoes, r.texto, zero);
  }
  r.invalido = !ok;
  // Only a zero in a field with occurrence 0 counts as empty, while a required zero stays "0.00".
  // Unreadable values are zero as well, so an optional one becomes empty and is still flagged
  // invalid.
  r.vazio = zero && ocorrencia == 0;
  // Example: -5 as fcInteiro with tamanhoMinimo 4 becomes "-005".
  r.texto = r.vazio ? std::string() : PreencherZeros(std::move(r.texto), tamanhoMinimo, true);
  return r;
}

TCampoConvertido DataHora(TFormatoCampo formato, const TValorCampo& valor) {
  const TDateTime d = DataDoValor(valor);
  const TDateTimeParts p = DecodeDateTime(d);
  // Milliseconds are ignored, so 00:00:00.500 counts as no time.
  const bool horaVazia = p.Hour == 0 && p.Minute == 0 && p.Second == 0;
  // Day zero of TDateTime means no date. Only the two time formats look at the time instead, so
  // 0.5 under fcDataHora is empty.
  const bool dataVazia = p.Year == 1899 && p.Month == 12 && p.Day == 30;
  std::string_view mascara;
  bool vazio = dataVazia;
  switch (formato) {
    case fcData:
      mascara = "yyyy-mm-dd";
      break;
    case fcDataHora:
      mascara = "yyyy-mm-dd\"T\"hh:nn:ss";
      break;
    case fcHora:
      mascara = "hh:nn:ss";
      vazio = horaVazia;
      break;
    case fcDataSemSeparador:
      mascara = "yyyymmdd";
      break;
    case fcHoraSemSeparador:
      mascara = "hhnnss";
      vazio = horaVazia;
      break;
    case fcDataBarras:
      mascara = "dd/mm/yyyy";
      break;
    // Any format not listed above also lands here.
    default:  // fcDataHoraSemSeparador
      mascara = "yyyymmddhhnnss";
      break;
  }
  TCampoConvertido r;
  r.vazio = vazio;
  // An empty date or time leaves texto empty, with nothing formatted.
  if (!vazio) r.texto = FormatarDataHora(d, mascara);
  return r;
}

}  // namespace

std::string TValorCampo::ComoTexto() const {
  return std::visit(
      Overload{[](const std::string& s) { return s; }, [](std::int64_t i) { return std::to_string(i); },
               [](double d) { return FloatToTextWithSeparator(d, '.'); }, [](Currency c) { return c.ToString(); },
               [](bool b) { return std::string(b ? "True" : "False"); }},
      valor_);
}

bool FormatoDecimal(TFormatoCampo formato) {
  return formato == fcDecimal2 || formato == fcDecimal3 || formato == fcDecimal4 || formato == fcDecimal6 ||
         formato == fcDecimal10;
}

TCampoConvertido ConverterCampo(TFormatoCampo formato, const TValorCampo& valor, int tamanhoMinimo, int ocorrencia,
                                const TGeradorOpcoes& opcoes) {
  TCampoConvertido r;
  switch (formato) {
    case fcTexto:
    case fcTextoNumerico:
    case fcTextoComZeros:
      // The text formats trim blanks; fcTextoIntegral below keeps them.
      r.texto = std::string(utf8::Trim(valor.ComoTexto()));
      r.vazio = r.texto.empty();
      if (formato == fcTextoNumerico) r.invalido = r.texto.find_first_not_of("0123456789") != std::string::npos;
      // fcTextoNumerico accepts only ASCII digits and no empty text: "12.3" and "" are both
      // invalid.
      if (formato == fcTextoNumerico) r.invalido = r.invalido || r.vazio;
      // Zero-filling here ignores signs, and an empty text stays empty: "7" with minimum 3 gives
      // "007".
      if (formato == fcTextoComZeros && !r.vazio) r.texto = PreencherZeros(std::move(r.texto), tamanhoMinimo, false);
      return r;
    case fcTextoIntegral:
      r.texto = valor.ComoTexto();
      r.vazio = r.texto.empty();
      return r;
    case fcBooleano:
      // A boolean never counts as empty, so false is still written.
      r.texto = BooleanoDoValor(valor) ? "true" : "false";
      return r;
    case fcInteiro:
    case fcDecimal2:
    case fcDecimal3:
    case fcDecimal4:
    case fcDecimal6:
    case fcDecimal10:
      return Numero(formato, valor, tamanhoMinimo, ocorrencia, opcoes);
    default:
      // Every remaining format is a date or time.
      return DataHora(formato, valor);
  }
}
