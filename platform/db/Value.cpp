/*
 * Holds one database value as a tagged record and converts it between kinds for fields and
 * parameters. Each factory sets the kind and fills one storage member: int_ with scale_ for
 * integers and booleans, float_ for floats and every date or time kind, text_ for text and blob
 * bytes. The To... methods read that member according to the kind. They raise EConvertError for a
 * NULL, or for a kind or text that does not convert. ConvertTo builds on them to reshape a value
 * into a column's kind, writing and reading ',' decimals and day/month/year dates.
 */
#include "Value.h"

#include "DateTimeText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "DecimalText.h"
#include "RtlErrors.h"
#include "Utf8.h"

namespace db {

namespace {

// Every conversion of a NULL ends here, so a NULL never quietly becomes 0 or an empty text.
[[noreturn]] void RaiseNull(std::string_view name) {
  throw EConvertError("Valor nulo em \"" + std::string(name) + "\" não pode ser convertido");
}

[[noreturn]] void RaiseKind(std::string_view name, std::string_view target) {
  throw EConvertError("O valor de \"" + std::string(name) + "\" não pode ser lido como " + std::string(target));
}

// Writes value * 10^scale as decimal text. For a negative scale the digits are split by hand, so
// no precision is lost: 5 at scale -2 pads to "005" and gives "0,05"; 123400 at scale -4 splits
// into "12" and "3400", the trailing zeros drop, giving "12,34"; 100 at scale -2 leaves no
// fraction and gives "1".
std::string FormatScaled(std::int64_t value, int scale) {
  if (scale >= 0) {
    // A positive scale is multiplied out through decimal::Rescale; when that gives no value, the
    // bare value is printed instead.
    auto v = decimal::Rescale(value, -scale, 0);
    return std::to_string(v.value_or(value));
  }
  const bool negative = value < 0;
  // Negating in unsigned arithmetic keeps the minimum int64 representable.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  const std::size_t decimals = static_cast<std::size_t>(-scale);
  // Padding leaves at least one digit before the mark.
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - decimals);
  std::string frac = digits.substr(digits.size() - decimals);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  std::string out = negative ? "-" : "";
  out += whole;
  if (!frac.empty()) out += "," + frac;
  return out;
}

// Uses fifteen significant digits in general format, with the point turned into ','. For example,
// 1.0/3.0 gives "0,333333333333333".
std::string FormatFloat(double value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string out(buf, res.ptr);
  for (char& c : out) {
    if (c == '.') c = ',';
  }
  return out;
}

// Reads a number written with ',' or '.'. After trimming, a leading '+' is dropped, since
// std::from_chars does not accept it, and every ',' becomes '.'. The whole text must be consumed:
// "1,5" reads as 1.5, while "1,5,0" becomes "1.5.0" and is refused. Empty text is refused too.
std::optional<double> ParseFloat(std::string_view text) {
  std::string t(utf8::Trim(text));
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  double v = 0;
  auto res = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::string FormatDate(TDateTime v) { return FormatarDataHora(v, "dd/mm/yyyy"); }
std::string FormatTime(TDateTime v) { return FormatarDataHora(v, "hh:nn:ss"); }

// Reads unsigned digits at `pos`; at most `maxDigits`.
bool ReadNumber(std::string_view s, std::size_t& pos, int maxDigits, int& out) {
  const std::size_t start = pos;
  out = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && static_cast<int>(pos - start) < maxDigits) {
    out = out * 10 + (s[pos] - '0');
    ++pos;
  }
  // True only when at least one digit was read; pos is left just after the last digit.
  return pos > start;
}

// Accepts "hh:nn" or "hh:nn:ss" with nothing after it, so a fraction as in "23:59:59.9999" is
// refused; TryEncodeTime rejects out-of-range parts.
bool ParseTimePart(std::string_view s, TDateTime& out) {
  std::size_t pos = 0;
  int h = 0, n = 0, sec = 0;
  if (!ReadNumber(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !ReadNumber(s, pos, 2, n)) return false;
  if (pos < s.size()) {
    if (s[pos++] != ':' || !ReadNumber(s, pos, 2, sec)) return false;
  }
  return pos == s.size() && TryEncodeTime(h, n, sec, 0, out);
}

// "DD/MM/YYYY", "YYYY-MM-DD", either followed by " hh:nn[:ss]" (or "T" for ISO),
// or a time alone.
std::optional<TDateTime> ParseDateTime(std::string_view text) {
  const std::string_view s = utf8::Trim(text);
  TDateTime time = 0;
  // Text with neither '/' nor '-' can only be a time of day, returned on day 0; "05.06.2024"
  // therefore fails here.
  if (s.find('/') == std::string_view::npos && s.find('-') == std::string_view::npos) {
    if (ParseTimePart(s, time)) return time;
    return std::nullopt;
  }
  std::size_t pos = 0;
  int a = 0, b = 0, c = 0;
  TDateTime date = 0;
  // Up to four digits, so the first number can be a day or a year.
  if (!ReadNumber(s, pos, 4, a) || pos >= s.size()) return std::nullopt;
  const char sep = s[pos++];
  // The second separator must repeat the first, so "03-04/2024" is refused.
  if ((sep != '/' && sep != '-') || !ReadNumber(s, pos, 2, b) || pos >= s.size() || s[pos++] != sep ||
      !ReadNumber(s, pos, 4, c)) {
    return std::nullopt;
  }
  // The separator fixes the order: "03/04/2024" is day 3, month 4, year 2024, while "2024-04-03"
  // is read year first.
  const bool ok = sep == '/' ? TryEncodeDate(c, b, a, date) : TryEncodeDate(a, b, c, date);
  if (!ok) return std::nullopt;
  if (pos == s.size()) return date;
  // After the date, only ' ' or the ISO 'T' may introduce a time.
  if (s[pos] != ' ' && s[pos] != 'T') return std::nullopt;
  if (!ParseTimePart(s.substr(pos + 1), time)) return std::nullopt;
  return date + time;
}

}  // namespace

TValue TValue::Integer(std::int64_t value, int scale) {
  TValue v;
  v.kind_ = TValueKind::Integer;
  v.int_ = value;
  v.scale_ = scale;
  return v;
}

// The currency's raw count is kept at scale -4, that is, four decimals.
TValue TValue::FromCurrency(Currency value) { return Integer(value.Raw(), -4); }

TValue TValue::Float(double value) {
  TValue v;
  v.kind_ = TValueKind::Float;
  v.float_ = value;
  return v;
}

TValue TValue::Text(std::string value) {
  TValue v;
  v.kind_ = TValueKind::Text;
  v.text_ = std::move(value);
  return v;
}

TValue TValue::Date(TDateTime value) {
  TValue v;
  v.kind_ = TValueKind::Date;
  // Only the whole days are kept; Time keeps only the fraction, so each holds one part of a
  // date-time.
  v.float_ = DateOf(value);
  return v;
}

TValue TValue::Time(TDateTime value) {
  TValue v;
  v.kind_ = TValueKind::Time;
  v.float_ = TimeOf(value);
  return v;
}

TValue TValue::DateTime(TDateTime value) {
  TValue v;
  v.kind_ = TValueKind::DateTime;
  v.float_ = value;
  return v;
}

TValue TValue::Blob(std::string bytes) {
  TValue v;
  v.kind_ = TValueKind::Blob;
  v.text_ = std::move(bytes);
  return v;
}

TValue TValue::Boolean(bool value) {
  TValue v;
  v.kind_ = TValueKind::Boolean;
  // Booleans share int_, which lets ToBoolean read them like integers.
  v.int_ = value ? 1 : 0;
  return v;
}

std::string TValue::ToText(std::string_view name) const {
  switch (kind_) {
    case TValueKind::Null:
      RaiseNull(name);
    case TValueKind::Integer:
      return FormatScaled(int_, scale_);
    case TValueKind::Float:
      return FormatFloat(float_);
    case TValueKind::Text:
    case TValueKind::Blob:
      return text_;
    case TValueKind::Date:
      return FormatDate(float_);
    case TValueKind::Time:
      return FormatTime(float_);
    case TValueKind::DateTime:
      // The time is shown only when the day's fraction is not zero, so midnight reads as a bare
      // date.
      return TimeOf(float_) == 0 ? FormatDate(float_) : FormatDate(float_) + " " + FormatTime(float_);
    case TValueKind::Boolean:
      return int_ ? "True" : "False";
  }
  RaiseKind(name, "texto");
}

std::int64_t TValue::ToInt64(std::string_view name) const {
  switch (kind_) {
    case TValueKind::Null:
      RaiseNull(name);
    case TValueKind::Integer:
      // Brought to zero decimals; when decimal::Rescale gives nothing, the value falls through to
      // the kind error.
      if (auto v = decimal::Rescale(int_, -scale_, 0)) return *v;
      break;
    case TValueKind::Float:
      // Only finite values inside the int64 range are rounded, half away from zero as llround
      // does: 2.5 gives 3.
      if (std::isfinite(float_) && std::fabs(float_) < 9.2e18) return std::llround(float_);
      break;
    case TValueKind::Text: {
      std::string_view t = utf8::Trim(text_);
      // Text must be a whole integer. A leading '+' is allowed, but "2.0" or "1,5" leaves
      // characters unread and raises the invalid-integer error naming the text.
      if (!t.empty() && t[0] == '+') t.remove_prefix(1);
      std::int64_t v = 0;
      auto res = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || res.ec != std::errc() || res.ptr != t.data() + t.size()) RaiseInvalidInteger(text_);
      return v;
    }
    case TValueKind::Boolean:
      return int_;
    // Dates, times and blobs are not integers.
    default:
      break;
  }
  RaiseKind(name, "número inteiro");
}

Currency TValue::ToCurrency(std::string_view name) const {
  switch (kind_) {
    case TValueKind::Null:
      RaiseNull(name);
    case TValueKind::Integer:
      // Rescaled to Currency::Decimals; if the rescale gives nothing, the value reaches the kind
      // error.
      if (auto v = decimal::Rescale(int_, -scale_, Currency::Decimals)) return Currency::FromRaw(*v);
      break;
    case TValueKind::Float:
      return Currency::FromDouble(float_);
    case TValueKind::Text:
      // Text is parsed directly at the currency's decimals; unreadable text raises the
      // invalid-float error rather than the kind error.
      if (auto v = decimal::Parse(text_, Currency::Decimals)) return Currency::FromRaw(*v);
      RaiseInvalidFloat(text_);
    default:
      break;
  }
  RaiseKind(name, "valor");
}

double TValue::ToFloat(std::string_view name) const {
  switch (kind_) {
    case TValueKind::Null:
      RaiseNull(name);
    case TValueKind::Integer:
      // Dividing by a power of ten held exactly keeps 12.34 as the nearest double.
      if (scale_ < 0) return static_cast<double>(int_) / std::pow(10.0, -scale_);
      // A zero or positive scale multiplies instead: 12 at scale 2 is 1200.
      return static_cast<double>(int_) * std::pow(10.0, scale_);
    case TValueKind::Float:
    // Dates and times give their serial day number, with the time as its fraction.
    case TValueKind::Date:
    case TValueKind::Time:
    case TValueKind::DateTime:
      return float_;
    case TValueKind::Text:
      if (auto v = ParseFloat(text_)) return *v;
      RaiseInvalidFloat(text_);
    default:
      break;
  }
  RaiseKind(name, "número");
}

TDateTime TValue::ToDateTime(std::string_view name) const {
  switch (kind_) {
    case TValueKind::Null:
      RaiseNull(name);
    case TValueKind::Date:
    case TValueKind::Time:
    case TValueKind::DateTime:
    // A float is taken as a serial date-time as it stands.
    case TValueKind::Float:
      return float_;
    case TValueKind::Text:
      if (auto v = ParseDateTime(text_)) return *v;
      throw EConvertError("'" + text_ + "' is not a valid date and time");
    default:
      break;
  }
  RaiseKind(name, "data");
}

bool TValue::ToBoolean(std::string_view name) const {
  switch (kind_) {
    case TValueKind::Null:
      RaiseNull(name);
    case TValueKind::Boolean:
    case TValueKind::Integer:
      // Any non-zero integer is true, whatever its scale.
      return int_ != 0;
    case TValueKind::Text: {
      const std::string_view t = utf8::Trim(text_);
      // Only the words true and false, compared through utf8::SameText after trimming, read as
      // booleans; the text "1" is refused.
      if (utf8::SameText(t, "true")) return true;
      if (utf8::SameText(t, "false")) return false;
      break;
    }
    default:
      break;
  }
  RaiseKind(name, "lógico");
}

std::string TValue::DisplayText() const { return IsNull() ? std::string() : ToText(""); }

TValue TValue::ConvertTo(TValueKind kind, int scale, std::string_view name) const {
  // A NULL stays NULL, and a value already of the target kind is returned as is. Integers must
  // also match the scale, since a different scale changes the stored digits.
  if (IsNull() || (kind == kind_ && (kind != TValueKind::Integer || scale == scale_))) return *this;
  switch (kind) {
    case TValueKind::Null:
      return TValue();
    case TValueKind::Integer: {
      std::optional<std::int64_t> v;
      if (kind_ == TValueKind::Integer) {
        // Moves between decimal counts: 12345 at scale -4, asked for at scale -2, is rescaled from
        // four decimals to two.
        v = decimal::Rescale(int_, -scale_, -scale);
      } else if (kind_ == TValueKind::Float) {
        // A float goes through decimal::FromDouble at -scale decimals.
        v = decimal::FromDouble(float_, -scale);
      } else if (kind_ == TValueKind::Text && scale == 0) {
        // A whole-number target takes the strict ToInt64 path, so "0.6" raises rather than being
        // rounded later.
        v = ToInt64(name);
      } else if (kind_ == TValueKind::Text) {
        // Other scales parse the text at the column's decimals, as with "1234,565" for a scale of
        // -2.
        v = decimal::Parse(text_, -scale);
        if (!v) {
          if (scale == 0) RaiseInvalidInteger(text_);
          RaiseInvalidFloat(text_);
        }
      } else if (kind_ == TValueKind::Boolean) {
        // true becomes 1 at the target scale, false 0.
        v = decimal::Rescale(int_, 0, -scale);
      }
      // Dates, times and blobs leave v empty and fail here, as does a rescale that gives nothing.
      if (!v) RaiseKind(name, "número");
      return Integer(*v, scale);
    }
    case TValueKind::Float:
      return Float(ToFloat(name));
    case TValueKind::Text:
      return Text(ToText(name));
    case TValueKind::Date:
      // Date and Time keep only their part of the converted value, so text carrying a time
      // converts to a Date without it.
      return Date(ToDateTime(name));
    case TValueKind::Time:
      return Time(ToDateTime(name));
    case TValueKind::DateTime:
      return DateTime(ToDateTime(name));
    case TValueKind::Blob:
      return Blob(ToText(name));
    case TValueKind::Boolean:
      return Boolean(ToBoolean(name));
  }
  // Reached only for a kind outside the enumeration.
  return *this;
}

bool TValue::operator==(const TValue& o) const {
  // Every stored member is compared, so equal amounts with different scales, such as 1 at scale 0
  // and 10 at scale -1, are unequal.
  return kind_ == o.kind_ && int_ == o.int_ && scale_ == o.scale_ && float_ == o.float_ && text_ == o.text_;
}

// Reads as int64 first and refuses anything outside int's range with the invalid-integer error
// naming the number.
int TValueAccess::AsInteger() const {
  const std::int64_t v = AsInt64();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    RaiseInvalidInteger(std::to_string(v));
  }
  return static_cast<int>(v);
}

}  // namespace db
