// Reading one field: finding its content in the group and converting it by
// its format; and the conversions of a value read.

#include <charconv>
#include <cmath>
#include <limits>

#include "Exception.h"
#include "RtlErrors.h"
#include "Utf8.h"
#include "ZetaUtilNumero.h"
#include "ZetaUtilXml.h"
#include "pcnLeitor.h"

namespace {

constexpr std::size_t npos = std::string::npos;

// Lets std::visit take a set of lambdas: the struct inherits each lambda's call operator, so the
// visit calls the one whose parameter matches the alternative the variant holds.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

// An optional sign and digits, blanks around them allowed.
bool InteiroDoTexto(std::string_view texto, std::int64_t& valor) {
  texto = utf8::Trim(texto);
  // std::from_chars accepts a leading '-' but not '+', so a '+' is removed here; a second sign
  // after it is refused, since "+-3" would otherwise read as -3.
  if (texto.starts_with('+')) {
    texto.remove_prefix(1);
    if (texto.starts_with('-') || texto.starts_with('+')) return false;
  }
  if (texto.empty()) return false;
  const char* fim = texto.data() + texto.size();
  const auto [p, ec] = std::from_chars(texto.data(), fim, valor);
  // Both the error code and the end pointer are checked: "12a" stops early and fails, and too many
  // digits give out_of_range. Example: " +42 " trims to "+42", then to "42", and yields 42.
  return ec == std::errc() && p == fim;
}

// An integer field keeps its sign; content that is no 32-bit integer ("1.5",
// "12a", too many digits) reads as 0, never as its digits run together.
std::int32_t Inteiro32(std::string_view texto) {
  std::int64_t v = 0;
  // "3000000000" parses as an int64 but lies past the int32 maximum, so it reads as 0 like any
  // other invalid text.
  if (!InteiroDoTexto(texto, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(v);
}

// The number at 1-based character position `pos`, `largura` digits exactly.
int Numero(std::string_view texto, long long pos, std::size_t largura) {
  const std::string_view parte = utf8::Copy(texto, pos, static_cast<long long>(largura));
  int v = 0;
  for (const char c : parte) {
    // Any non-digit, a sign included, raises.
    if (c < '0' || c > '9') RaiseInvalidInteger(parte);
    v = v * 10 + (c - '0');
  }
  // A text that ends inside the slice gives fewer digits than asked and raises too. Example:
  // Numero("2021-03-05", 6, 2) reads "03" and yields 3.
  if (parte.size() != largura) RaiseInvalidInteger(parte);
  return v;
}

TDateTime Data(std::string_view t, long long ano, long long mes, long long dia) {
  return EncodeDate(Numero(t, ano, 4), Numero(t, mes, 2), Numero(t, dia, 2));
}

TDateTime Hora(std::string_view t, long long hora, long long minuto, long long segundo) {
  return EncodeTime(Numero(t, hora, 2), Numero(t, minuto, 2), Numero(t, segundo, 2), 0);
}

TDateTime DataEHora(std::string_view t, long long ano, long long mes, long long dia, long long hora) {
  // Minute and second are read three and six characters after the hour, with one separator between
  // each pair. For "2021-03-05T09:07:03" the hour is at 12, the minute at 15 and the second at 18.
  return EncodeDateTime(Numero(t, ano, 4), Numero(t, mes, 2), Numero(t, dia, 2), Numero(t, hora, 2),
                        Numero(t, hora + 3, 2), Numero(t, hora + 6, 2), 0);
}

TDateTime DataHora(TFormatoCampo formato, std::string_view t) {
  switch (formato) {
    case fcData:
      return Data(t, 1, 6, 9);
    case fcDataHora:
      // Anything after the seconds (a UTC offset) is not part of the value.
      if (t.find('/') != npos) return DataEHora(t, 7, 4, 1, 11);
      // Without a slash the text is year first, as in "yyyy-mm-ddThh:mm:ss". With a slash the day
      // comes first, the month is at 4 and the year at 7.
      return DataEHora(t, 1, 6, 9, 12);
    case fcHora:
      return Hora(t, 1, 4, 7);
    case fcDataSemSeparador:
      return Data(t, 1, 5, 7);
    case fcHoraSemSeparador:
      return Hora(t, 1, 3, 5);
    case fcDataBarras:
      return Data(t, 7, 4, 1);
    default:  // fcDataHoraSemSeparador
      // Every format not named above lands here and is read as the fourteen digits
      // "yyyymmddhhmmss".
      return EncodeDateTime(Numero(t, 1, 4), Numero(t, 5, 2), Numero(t, 7, 2), Numero(t, 9, 2), Numero(t, 11, 2),
                            Numero(t, 13, 2), 0);
  }
}

[[noreturn]] void ConteudoInvalido(std::string_view tag, std::string_view conteudo) {
  throw Exception("Tag <" + std::string(tag) + "> com conteúdo inválido. " + std::string(conteudo));
}

// XML Schema's boolean forms.
bool Booleano(std::string_view tag, std::string_view conteudo) {
  // Lower-casing makes "TRUE" and "True" valid; the caller has already trimmed the blanks.
  const std::string t = utf8::AsciiLower(conteudo);
  if (t == "true" || t == "1") return true;
  if (t == "false" || t == "0") return false;
  // Anything else, such as "yes" or "2", raises instead of yielding a value.
  ConteudoInvalido(tag, conteudo);
}

// The content between the tags, blanks at both ends kept. `primeira` gives
// the offset in the group of the first "<" + its name + ">", "</" + its name +
// ">" when asked for the closing tag.
template <class Primeira>
std::string_view ConteudoBruto(std::string_view grupo, std::string_view maiusculo, const Primeira& primeira,
                               std::string_view tag, std::string_view guarda) {
  // abertura is the offset of the bare "<tag>" and limite that of "</tag>"; npos means absent.
  const std::size_t abertura = primeira(false, tag);
  const std::size_t limite = primeira(true, tag);
  // No closing tag, or an earlier element of the tag with attributes closes first.
  if (limite == npos || (abertura != npos && abertura > limite)) return {};
  // A guard tag that opens before the field (before its closing tag when the opening carries
  // attributes) means the first match lies inside another group, so the field reads as empty.
  if (!guarda.empty()) {
    const std::size_t g = primeira(false, guarda);
    if (g != npos && g < (abertura != npos ? abertura : limite)) return {};
  }
  std::size_t inicio = 0;
  if (abertura != npos) {
    // Skips "<", the name and ">": for "xNome" found at 10, the content starts at 17.
    inicio = abertura + tag.size() + 2;
  } else {
    // The opening carries attributes: the content follows its ">".
    const std::size_t gt = limite == 0 ? npos : maiusculo.rfind('>', limite - 1);
    if (gt == npos) return {};
    inicio = gt + 1;
  }
  return grupo.substr(inicio, limite - inicio);
}

// A text kept whole: entities decoded, the blanks around it left in place.
std::string TextoIntegral(std::string_view bruto) {
  const std::string_view nucleo = utf8::Trim(bruto);
  if (nucleo.empty()) return std::string(bruto);
  // Trim yields a view inside bruto, so the pointer difference counts the leading blanks; these
  // are copied back around the decoded core.
  const std::size_t antes = static_cast<std::size_t>(nucleo.data() - bruto.data());
  return std::string(bruto.substr(0, antes)) + DecodificarTextoXML(nucleo) +
         std::string(bruto.substr(antes + nucleo.size()));
}

}  // namespace

TValorLido TLeitor::LerCampo(TFormatoCampo formato, std::string_view tag, std::string_view tagGuarda) const {
  // The program's own text spells names as the layout does: no copies.
  std::string maiusculos[2];
  // Without exact case, both names are upper-cased to match the group's upper-cased text.
  // maiusculos is declared first so that the views taken below stay valid.
  if (!caixaExata_) {
    maiusculos[0] = utf8::Upper(utf8::Trim(tag));
    maiusculos[1] = utf8::Upper(utf8::Trim(tagGuarda));
  }
  const std::string_view nome = caixaExata_ ? utf8::Trim(tag) : std::string_view(maiusculos[0]);
  const std::string_view guarda = caixaExata_ ? utf8::Trim(tagGuarda) : std::string_view(maiusculos[1]);
  std::string_view bruto;
  // The document map is used only for a group at a level above zero that the map holds. An empty
  // name skips both searches and leaves bruto empty.
  if (!nome.empty() && nivelDoGrupo_ > 0 && NivelNoMapa(nivelDoGrupo_)) {
    // The group is a range of the document: its map answers for it.
    const std::string_view grupo = Grupo();
    // The map works in document offsets; inicio turns them into offsets within the group.
    const auto inicio = static_cast<std::size_t>(grupo.data() - arquivo_.data());
    const auto primeira = [&](bool fechamento, std::string_view n) {
      const std::size_t p = mapa_.mapa->Primeira({fechamento, n, '>'}, inicio, inicio + grupo.size());
      return p == npos ? npos : p - inicio;
    };
    // The group itself serves as maiusculo here, so the search for an attribute-bearing opening
    // looks for ">" in the original text.
    bruto = ConteudoBruto(grupo, grupo, primeira, nome, guarda);
  } else if (!nome.empty()) {
    const TIndiceEtiquetas* indice = IndiceMaiusculo();
    const std::string_view maiusculo = GrupoMaiusculo();
    const auto primeira = [&](bool fechamento, std::string_view n) {
      return TIndiceEtiquetas::Primeira(indice, maiusculo, fechamento ? "/" + std::string(n) : std::string(n));
    };
    bruto = ConteudoBruto(Grupo(), maiusculo, primeira, nome, guarda);
  }
  const std::string_view conteudo = utf8::Trim(bruto);
  using T = TValorLido::Tipo;
  switch (formato) {
    case fcTexto:
    case fcTextoComZeros:
      return TValorLido(T(DecodificarTextoXML(conteudo)));
    case fcTextoIntegral:
      return TValorLido(T(TextoIntegral(bruto)));
    case fcTextoNumerico:
      // Numeric text is kept as written, leading zeros included, with no entity decoding.
      return TValorLido(T(std::string(conteudo)));
    case fcInteiro:
      // An invalid or out-of-range integer reads as 0 without raising.
      return TValorLido(T(Inteiro32(conteudo)));
    case fcDecimal2:
    case fcDecimal3:
    case fcDecimal4:
    case fcDecimal6:
    case fcDecimal10:
      return TValorLido(T(TextToFloatOr(conteudo, 0)));
    case fcData:
    case fcDataHora:
    case fcHora:
    case fcDataSemSeparador:
    case fcHoraSemSeparador:
    case fcDataBarras:
    case fcDataHoraSemSeparador:
      // An empty field reads as 0.0; a non-empty one that does not fit its layout raises through
      // Numero.
      return TValorLido(T(conteudo.empty() ? 0.0 : DataHora(formato, conteudo)));
    case fcBooleano:
      // Unlike the other formats, an empty or unknown boolean raises.
      return TValorLido(T(Booleano(utf8::Upper(nome), conteudo)));
  }
  ConteudoInvalido(utf8::Upper(nome), conteudo);
}

std::string TValorLido::Texto() const {
  // A double is written with "." as its separator and a bool as "True" or "False".
  return std::visit(Overload{[](const std::string& s) { return s; }, [](std::int32_t i) { return std::to_string(i); },
                             [](double d) { return FloatToTextWithSeparator(d, '.'); },
                             [](bool b) { return std::string(b ? "True" : "False"); }},
                    valor_);
}

std::int32_t TValorLido::Inteiro() const {
  return std::visit(Overload{[](const std::string& s) {
                               std::int64_t v = 0;
                               // Unlike a field read with fcInteiro, text that is not a 32-bit
                               // integer raises here instead of giving 0.
                               if (!InteiroDoTexto(s, v) || v < std::numeric_limits<std::int32_t>::min() ||
                                   v > std::numeric_limits<std::int32_t>::max())
                                 RaiseInvalidInteger(s);
                               return static_cast<std::int32_t>(v);
                             },
                             [](std::int32_t i) { return i; },
                             [](double d) {
                               // The negated comparison also catches NaN. lround rounds halves
                               // away from zero, so 2.5 gives 3 and -2.5 gives -3.
                               if (!(std::fabs(d) < 2147483647.5)) RaiseInvalidInteger(FloatToTextWithSeparator(d));
                               return static_cast<std::int32_t>(std::lround(d));
                             },
                             [](bool b) { return b ? 1 : 0; }},
                    valor_);
}

double TValorLido::Decimal() const {
  return std::visit(Overload{[](const std::string& s) { return TextoParaDecimal(s); },
                             [](std::int32_t i) { return static_cast<double>(i); }, [](double d) { return d; },
                             [](bool b) { return b ? 1.0 : 0.0; }},
                    valor_);
}

bool TValorLido::Booleano() const {
  return std::visit(
      Overload{[](const std::string& s) {
                 // Besides "true" and "false" in any case, any integer text counts, with non-zero
                 // meaning true: "2" gives true and "yes" raises. The field reader's Booleano
                 // refuses "2".
                 const std::string t = utf8::AsciiLower(utf8::Trim(s));
                 std::int64_t v = 0;
                 if (t == "true") return true;
                 if (t == "false") return false;
                 if (!InteiroDoTexto(t, v)) throw EConvertError("'" + s + "' is not a valid boolean value");
                 return v != 0;
               },
               [](std::int32_t i) { return i != 0; }, [](double d) { return d != 0; }, [](bool b) { return b; }},
      valor_);
}
