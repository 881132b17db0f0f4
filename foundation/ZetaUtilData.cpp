/*
 * Formats dates with fixed "/" and ":" separators by handing FormatarDataHora a default mask
 * whenever none is given. It also reads the compact "yyyymmddhhnnss" stamp back by slicing
 * fixed-width fields and encoding them.
 */
#include "ZetaUtilData.h"

#include <charconv>

#include "DateTimeText.h"
#include "Utf8.h"

std::string FormatDateTimeSlashed(TDateTime value, std::string_view mask) {
  return FormatarDataHora(value, mask.empty() ? std::string_view("DD/MM/YYYY hh:nn:ss") : mask);
}

std::string FormatDateSlashed(TDateTime value, std::string_view mask) {
  return FormatDateTimeSlashed(DateOf(value), mask.empty() ? std::string_view("DD/MM/YYYY") : mask);
}

std::string DataHoraCompacta(TDateTime value) { return FormatDateTimeSlashed(value, "yyyymmddhhnnss"); }

TDateTime TextoCompactoParaDataHora(std::string_view text) {
  const std::string_view t = utf8::Trim(text);
  // A field that starts past the end of the text reads as 0, so an eight-digit text leaves the
  // hour, minutes and seconds at 0. A field that is not wholly digits also reads as 0.
  auto field = [&](std::size_t pos, std::size_t len) {
    if (pos >= t.size()) return 0;
    const std::string_view s = t.substr(pos, len);
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size() ? v : 0;
  };
  TDateTimeParts p{field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2), field(12, 2), 0};
  TDateTime r = 0;
  return TryEncodeDateTime(p, r) ? r : 0;
}
