#include "DateTimeText.h"

#include "Utf8.h"

namespace {

constexpr std::string_view kMesCurto[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                          "jul", "ago", "set", "out", "nov", "dez"};
constexpr std::string_view kMesLongo[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                          "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
constexpr std::string_view kDiaCurto[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
constexpr std::string_view kDiaLongo[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                          "quinta-feira", "sexta-feira",   "sábado"};

std::string Two(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

std::string Pad(int v, std::size_t width) {
  std::string s = std::to_string(v);
  return s.size() < width ? std::string(width - s.size(), '0') + s : s;
}

// One element of a mask: a run of one field letter (folded to lower case), or
// text copied as it is (quoted text without its quotes, or any other character).
struct Token {
  char letter = 0;  // 0 for copied text
  std::size_t count = 0;
  std::string_view text;
};

// Reads the token at byte i of the mask and moves i past it. `folded` is the
// mask with ASCII letters lowered, byte for byte.
Token NextToken(std::string_view mask, std::string_view folded, std::size_t& i) {
  const char c = folded[i];
  Token t;
  if (c == '"' || c == '\'') {
    const std::size_t close = mask.find(mask[i], i + 1);
    const std::size_t end = close == std::string_view::npos ? mask.size() : close;
    t.text = mask.substr(i + 1, end - i - 1);
    i = end == mask.size() ? end : end + 1;
  } else if (c == 'c') {
    t = {c, 1, {}};  // never a run: each "c" is a whole date-time
    ++i;
  } else if (std::string_view("ymdhnsz").find(c) != std::string_view::npos) {
    std::size_t n = 1;
    while (i + n < folded.size() && folded[i + n] == c) ++n;
    t = {c, n, {}};
    i += n;
  } else {
    const std::size_t n = utf8::CharSize(mask, i);
    t.text = mask.substr(i, n);
    i += n;
  }
  return t;
}

std::string MonthText(std::size_t n, int month) {
  if (n == 1) return std::to_string(month);
  if (n == 2) return Two(month);
  if (n == 3) return std::string(kMesCurto[month - 1]);
  return std::string(kMesLongo[month - 1]);
}

std::string DayText(std::size_t n, const TDateTimeParts& p, TDateTime value) {
  if (n == 1) return std::to_string(p.Day);
  if (n == 2) return Two(p.Day);
  if (n == 3) return std::string(kDiaCurto[DayOfWeek(value) - 1]);
  if (n == 4) return std::string(kDiaLongo[DayOfWeek(value) - 1]);
  return Two(p.Day) + "/" + Two(p.Month) + "/" + Pad(p.Year, 4);
}

// The text of a field token; "m" right after an hour stands for the minutes.
std::string FieldText(const Token& t, const TDateTimeParts& p, TDateTime value, bool afterHour) {
  const std::size_t n = t.count;
  switch (t.letter) {
    case 'y':
      return n <= 2 ? Two(p.Year % 100) : Pad(p.Year, 4);
    case 'm':
      if (afterHour && n <= 2) return n == 1 ? std::to_string(p.Minute) : Two(p.Minute);
      return MonthText(n, p.Month);
    case 'd':
      return DayText(n, p, value);
    case 'h':
      return n == 1 ? std::to_string(p.Hour) : Two(p.Hour);
    case 'n':
      return n == 1 ? std::to_string(p.Minute) : Two(p.Minute);
    case 's':
      return n == 1 ? std::to_string(p.Second) : Two(p.Second);
    case 'z':
      return n >= 3 ? Pad(p.MilliSecond, 3) : std::to_string(p.MilliSecond);
    default:  // 'c'
      return FormatarDataHora(value, "dd/mm/yyyy hh:nn:ss");
  }
}

}  // namespace

std::string FormatarDataHora(TDateTime value, std::string_view mask) {
  const TDateTimeParts p = DecodeDateTime(value);
  const std::string folded = utf8::AsciiLower(mask);  // tokens are read in either case
  std::string out;
  bool afterHour = false;
  for (std::size_t i = 0; i < mask.size();) {
    const Token t = NextToken(mask, folded, i);
    if (t.letter == 0) {
      out.append(t.text);
      continue;
    }
    out += FieldText(t, p, value, afterHour);
    afterHour = t.letter == 'h';
  }
  return out;
}
