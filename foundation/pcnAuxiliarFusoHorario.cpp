/*
 * Finds the UTC offset text written after a document's date-times. TTimeZoneConf holds the mode
 * and the manual text: the setters empty the text outside manual mode, and on switching to manual
 * they fill it with the workstation's offset when it is empty. UtcOffsetForState chooses by mode,
 * and in tzPCN mode it picks from state lists plus a daylight-saving window built from third
 * Sundays, the Easter-based Carnival date and the rule changes from 2018 on. FusoHorarioDoLeiaute
 * separately tells whether an offset text fits the layout.
 */
#include "pcnAuxiliarFusoHorario.h"

#include <charconv>
#include <cstdlib>

#include "Clock.h"
#include "Exception.h"
#include "Utf8.h"
#include "ZetaUtil.h"

namespace {

// The dots delimit each abbreviation so that InList matches whole entries only.
constexpr std::string_view kEstadosComVerao = ".MT.MS.GO.MG.ES.RJ.SP.PR.SC.RS.DF.";
constexpr std::string_view kEstadosMenos4 = ".AM.RR.RO.MT.MS.";
constexpr std::string_view kEstadosMenos3 = ".AP.PA.MA.PI.TO.GO.CE.RN.PB.PE.AL.SE.BA.MG.ES.RJ.SP.PR.SC.RS.DF.";

// Searching for ".S." fails against ".SP.", so a partial abbreviation never matches.
bool InList(std::string_view list, std::string_view state) {
  return list.find("." + std::string(state) + ".") != std::string_view::npos;
}

// The whole text must parse, so "3a" fails.
bool ReadInt(std::string_view s, int& v) {
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

void TTimeZoneConf::Assign(const TTimeZoneConf& source) {
  modo_ = source.modo_;
  timeZoneStr_ = source.timeZoneStr_;
}

// Leaving manual mode empties the text; entering it with no text takes the workstation's offset.
void TTimeZoneConf::SetModoDeteccao(TTimeZoneModoDeteccao value) {
  if (value == modo_) return;
  modo_ = value;
  if (modo_ != tzManual)
    timeZoneStr_.clear();
  else if (timeZoneStr_.empty())
    timeZoneStr_ = FusoHorarioDoSistema();
}

// Outside manual mode any value only empties the text. Text that is blank after trimming takes the
// workstation's offset. Positions given to utf8::Copy start at 1, so the sign is character 1 and
// the colon is character 4.
void TTimeZoneConf::SetTimeZoneStr(const std::string& value) {
  if (value == timeZoneStr_) return;
  if (modo_ != tzManual) {
    timeZoneStr_.clear();
    return;
  }
  if (utf8::Trim(value).empty()) {
    timeZoneStr_ = FusoHorarioDoSistema();
    return;
  }
  // Lengths and places count characters.
  if (utf8::Length(value) != 6) throw Exception("Tamanho de TimeZone deve ser 6. Ex: -03:00");
  const std::string_view sign = utf8::Copy(value, 1, 1);
  if (sign != "+" && sign != "-") throw Exception("Primeiro caractere deve ser \"+,-\". Ex: -03:00");
  if (utf8::Copy(value, 4, 1) != ":") throw Exception("Quarto caractere deve ser \":\". Ex: -03:00");
  // Any zone of the world is kept; those the NF-e layout has no place for are
  // refused where a document is about to be signed (FusoHorarioDoLeiaute).
  int hour = 0;
  // The sign is applied before the range test, so "-12:00" becomes -12 and throws, while "+14:00"
  // is kept.
  if (!ReadInt(utf8::Copy(value, 2, 2), hour) || (sign == "-" ? -hour : hour) < -11 ||
      (sign == "-" ? -hour : hour) > 14)
    throw Exception("Hora deve estar entre -11 a +14. Ex: -03:00");
  int minute = 0;
  if (!ReadInt(utf8::Copy(value, 5, 2), minute) || minute < 0 || minute > 59)
    throw Exception("Minuto deve estar entre 0 a 59. Ex: -03:00");
  timeZoneStr_ = value;
}

// A function-local static, created on the first call and shared by every caller of the
// two-argument UtcOffsetForState.
TTimeZoneConf& TimeZoneConfGlobal() {
  static TTimeZoneConf conf;
  return conf;
}

// -180 minutes gives "-03:00", -210 gives "-03:30", and 0 gives "+00:00".
std::string FusoHorarioDoSistema() {
  const int offset = Clock::UtcOffsetMinutes();
  const int magnitude = std::abs(offset);
  return std::string(offset < 0 ? "-" : "+") + ZeroPaddedInt(magnitude / 60, 2) + ":" +
         ZeroPaddedInt(magnitude % 60, 2);
}

// Minutes must be "00". Hours 00 to 11 pass with either sign, and 12 only with '+', so "-12:00"
// fails; "+-1:00" reads -1 and also fails.
bool FusoHorarioDoLeiaute(std::string_view offset) {
  if (offset.size() != 6 || (offset[0] != '+' && offset[0] != '-') || offset[3] != ':' || offset.substr(4) != "00")
    return false;
  int hour = 0;
  if (!ReadInt(offset.substr(1, 2), hour) || hour < 0) return false;
  return hour <= 11 || (hour == 12 && offset[0] == '+');
}

std::string UtcOffsetForState(std::string_view state, TDateTime value) {
  return UtcOffsetForState(TimeZoneConfGlobal(), state, value);
}

// tzSistema and tzManual ignore state and date. In tzPCN mode, 90, 91 and an empty state are read
// as DF, unlisted states fall to "-03:00", and AC never shifts, so SP inside a season gives
// "-02:00".
std::string UtcOffsetForState(const TTimeZoneConf& conf, std::string_view state, TDateTime value) {
  switch (conf.ModoDeteccao()) {
    case tzSistema:
      return FusoHorarioDoSistema();
    case tzManual:
      return conf.TimeZoneStr();
    case tzPCN:
      break;
  }
  if (state == "90" || state == "91" || state.empty()) state = "DF";
  const bool verao = HorarioVeraoVigente(state, value);
  if (InList(kEstadosMenos4, state)) return verao ? "-03:00" : "-04:00";
  if (InList(kEstadosMenos3, state)) return verao ? "-02:00" : "-03:00";
  if (state == "AC") return "-05:00";
  return "-03:00";
}

bool HorarioVeraoVigente(std::string_view state, TDateTime value) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDate(value, year, month, day);
  // January to September belongs to the season that began the year before, so February 2018 is
  // tested against October 2017 to February 2018.
  const int season = month < 10 ? year - 1 : year;
  if (season < 1) return false;  // no calendar year to hold a season
  // From season 2019 on, both bounds are 0, so any date after 0 lies outside the window.
  const TDateTime start = InicioHorarioVerao(season);
  const TDateTime end = FimHorarioVerao(season + 1);
  // A plain search of the abbreviation in the list.
  return value >= start && value <= end && !state.empty() && kEstadosComVerao.find(state) != std::string_view::npos;
}

// With a DayOfWeek of 1 the 1st itself is returned; with 7 the 2nd is returned.
TDateTime PrimeiroDomingo(int year, int month) {
  const TDateTime first = EncodeDate(year, month, 1);
  return first + (8 - DayOfWeek(first)) % 7;
}

TDateTime TerceiroDomingo(int year, int month) { return PrimeiroDomingo(year, month) + 14; }

// For 2019, a = 119 % 30 = 29 and b = 197 % 7 = 1, so a+b = 30 > 9 gives April 21.
TDateTime DataPascoa(int year) {
  const int a = (19 * (year % 19) + 24) % 30;
  const int b = (2 * (year % 4) + 4 * (year % 7) + 6 * a + 5) % 7;
  return a + b > 9 ? EncodeDate(year, 4, a + b - 9) : EncodeDate(year, 3, a + b + 22);
}

TDateTime DataCarnaval(int year) { return DataPascoa(year) - 47; }

// Gives 0 from 2019, the first Sunday of November for 2018, and the third Sunday of October for
// earlier years.
TDateTime InicioHorarioVerao(int year) {
  if (year >= 2019) return 0;
  if (year == 2018) return PrimeiroDomingo(2018, 11);
  return TerceiroDomingo(year, 10);
}

TDateTime FimHorarioVerao(int year) {
  if (year >= 2020) return 0;
  TDateTime end = TerceiroDomingo(year, 2);
  // In 2012, Easter is April 8 and Carnival is February 21, so the third Sunday, February 19,
  // equals Carnival - 2 and the end moves to February 26.
  if (end == DataCarnaval(year) - 2) end += 7;
  return end;
}
