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

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the run of the same letter (either case) at i.
std::size_t Run(std::string_view m, std::size_t i) {
  std::size_t n = 1;
  while (i + n < m.size() && Lower(m[i + n]) == Lower(m[i])) ++n;
  return n;
}

}  // namespace

std::string FormatarDataHora(TDateTime value, std::string_view mask) {
  const TDateTimeParts p = DecodeDateTime(value);
  std::string out;
  bool lastWasHour = false;
  for (std::size_t i = 0; i < mask.size();) {
    const char c = Lower(mask[i]);
    std::size_t n = 1;
    switch (c) {
      case '"':
      case '\'': {
        const std::size_t close = mask.find(mask[i], i + 1);
        const std::size_t end = close == std::string_view::npos ? mask.size() : close;
        out.append(mask.substr(i + 1, end - i - 1));
        n = end + 1 - i;
        break;
      }
      case 'y':
        n = Run(mask, i);
        out += n <= 2 ? Two(p.Year % 100) : Pad(p.Year, 4);
        break;
      case 'm':
        n = Run(mask, i);
        if (lastWasHour && n <= 2) {
          out += n == 1 ? std::to_string(p.Minute) : Two(p.Minute);
        } else if (n == 1) {
          out += std::to_string(p.Month);
        } else if (n == 2) {
          out += Two(p.Month);
        } else if (n == 3) {
          out += kMesCurto[p.Month - 1];
        } else {
          out += kMesLongo[p.Month - 1];
        }
        break;
      case 'd':
        n = Run(mask, i);
        if (n == 1)
          out += std::to_string(p.Day);
        else if (n == 2)
          out += Two(p.Day);
        else if (n == 3)
          out += kDiaCurto[DayOfWeek(value) - 1];
        else if (n == 4)
          out += kDiaLongo[DayOfWeek(value) - 1];
        else
          out += Two(p.Day) + "/" + Two(p.Month) + "/" + Pad(p.Year, 4);
        break;
      case 'h':
        n = Run(mask, i);
        out += n == 1 ? std::to_string(p.Hour) : Two(p.Hour);
        break;
      case 'n':
        n = Run(mask, i);
        out += n == 1 ? std::to_string(p.Minute) : Two(p.Minute);
        break;
      case 's':
        n = Run(mask, i);
        out += n == 1 ? std::to_string(p.Second) : Two(p.Second);
        break;
      case 'z':
        n = Run(mask, i);
        out += n >= 3 ? Pad(p.MilliSecond, 3) : std::to_string(p.MilliSecond);
        break;
      case 'c':
        out += FormatarDataHora(value, "dd/mm/yyyy hh:nn:ss");
        break;
      default:
        n = utf8::CharSize(mask, i);
        out.append(mask.substr(i, n));
        break;
    }
    if (std::string_view("ymdhnszc").find(c) != std::string_view::npos) lastWasHour = c == 'h';
    i += n;
  }
  return out;
}
