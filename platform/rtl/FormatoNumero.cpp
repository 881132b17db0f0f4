#include "FormatoNumero.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "Utf8.h"

DecimalForm ToDecimalForm(double value, int precision) {
  DecimalForm f;
  char buf[64];
  const auto [end, ec] = precision < 0
                             ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
                             : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
  std::string_view s(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : 0);
  if (!s.empty() && s[0] == '-') {
    f.negative = true;
    s.remove_prefix(1);
  }
  const std::size_t e = s.find('e');
  int exp = 0;
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  std::string digits;
  for (const char c : s.substr(0, e))
    if (c != '.') digits += c;
  f.exponent = exp - static_cast<int>(digits.size()) + 1;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++f.exponent;
  }
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  f.digits = digits.substr(lead);
  if (f.digits.empty()) f.exponent = 0;
  return f;
}

namespace {

// Integer and fraction digit strings of |value| rounded half away from zero to
// `decimals` places. The integer string is empty for a zero integer part.
void RoundedParts(const DecimalForm& f, int decimals, std::string& intPart, std::string& fracPart) {
  // Fixed-point digits: all digits with `decimals` fraction places.
  std::string fixed;
  const int scale = f.exponent + decimals;  // power of ten of the last digit after scaling
  bool roundUp = false;
  if (scale >= 0) {
    fixed = f.digits + std::string(static_cast<std::size_t>(scale), '0');
  } else {
    const std::size_t drop = static_cast<std::size_t>(-scale);
    if (drop > f.digits.size()) {
      fixed = "";
    } else {
      fixed = f.digits.substr(0, f.digits.size() - drop);
      roundUp = f.digits[f.digits.size() - drop] >= '5';
    }
  }
  if (roundUp) {
    int k = static_cast<int>(fixed.size()) - 1;
    while (k >= 0 && fixed[static_cast<std::size_t>(k)] == '9') fixed[static_cast<std::size_t>(k--)] = '0';
    if (k < 0)
      fixed.insert(fixed.begin(), '1');
    else
      ++fixed[static_cast<std::size_t>(k)];
  }
  if (fixed.size() < static_cast<std::size_t>(decimals) + 1)
    fixed.insert(0, static_cast<std::size_t>(decimals) + 1 - fixed.size(), '0');
  intPart = fixed.substr(0, fixed.size() - static_cast<std::size_t>(decimals));
  fracPart = fixed.substr(fixed.size() - static_cast<std::size_t>(decimals));
  std::size_t lead = 0;
  while (lead < intPart.size() && intPart[lead] == '0') ++lead;
  intPart.erase(0, lead);
}

struct MaskToken {
  enum Kind { Zero, Hash, Point, Literal } kind;
  std::string text;
};

struct MaskSection {
  std::vector<MaskToken> tokens;
  bool grouping = false;
  bool percent = false;
};

std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(mask.substr(start));
  return sections;
}

MaskSection ParseSection(std::string_view s) {
  MaskSection m;
  bool seenPoint = false;
  auto literal = [&](std::string_view t) {
    if (!m.tokens.empty() && m.tokens.back().kind == MaskToken::Literal)
      m.tokens.back().text += t;
    else
      m.tokens.push_back({MaskToken::Literal, std::string(t)});
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '0') {
      m.tokens.push_back({MaskToken::Zero, {}});
    } else if (c == '#') {
      m.tokens.push_back({MaskToken::Hash, {}});
    } else if (c == '.' && !seenPoint) {
      seenPoint = true;
      m.tokens.push_back({MaskToken::Point, {}});
    } else if (c == ',') {
      m.grouping = true;
    } else if (c == '"' || c == '\'') {
      const std::size_t close = s.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? s.size() : close;
      literal(s.substr(i + 1, end - i - 1));
      i = end;
    } else {
      if (c == '%') m.percent = true;
      const std::size_t n = utf8::CharSize(s, i);
      literal(s.substr(i, n));
      i += n - 1;
    }
  }
  return m;
}

// Decimal places of a section: all its digit places after the point (maxDec) and
// those up to its last "0" there, always written (minDec).
void CountDecimals(const MaskSection& m, int& minDec, int& maxDec) {
  minDec = maxDec = 0;
  bool after = false;
  for (const auto& t : m.tokens) {
    if (t.kind == MaskToken::Point) after = true;
    if (!after || (t.kind != MaskToken::Zero && t.kind != MaskToken::Hash)) continue;
    ++maxDec;
    if (t.kind == MaskToken::Zero) minDec = maxDec;
  }
}

// A value's digits for one section: its integer digits (empty for 0) and its
// decimals rounded to the section's places, optional trailing zeros dropped.
struct MaskedNumber {
  std::string intPart;
  std::string fracPart;
  bool negative = false;
  bool zero = false;
};

MaskedNumber NumberFor(const MaskSection& m, double x) {
  // "%" scales the decimal form by a hundred, exactly (a binary product would
  // turn 0.145 into 14.499...).
  DecimalForm f = ToDecimalForm(x);
  if (m.percent && !f.digits.empty()) f.exponent += 2;
  int minDec = 0;
  int maxDec = 0;
  CountDecimals(m, minDec, maxDec);
  MaskedNumber n;
  RoundedParts(f, maxDec, n.intPart, n.fracPart);
  n.negative = f.negative;
  n.zero = n.intPart.empty() && n.fracPart.find_first_not_of('0') == std::string::npos;
  while (static_cast<int>(n.fracPart.size()) > minDec && n.fracPart.back() == '0') n.fracPart.pop_back();
  return n;
}

// The section that writes the value: the third for a value that rounds to
// zero, the second (which writes no sign of its own) for a negative one, when
// the mask has them; otherwise the first.
struct ChosenSection {
  MaskSection section;
  MaskedNumber number;
  bool writeSign = false;
};

ChosenSection ChooseSection(double value, std::string_view mask) {
  const std::vector<std::string_view> sections = SplitSections(mask);
  ChosenSection c{ParseSection(sections[0]), {}, false};
  c.number = NumberFor(c.section, value);
  const MaskedNumber& n = c.number;
  c.writeSign = n.negative && !n.zero;
  std::size_t chosen = 0;
  if (n.zero && sections.size() >= 3 && !sections[2].empty())
    chosen = 2;
  else if (c.writeSign && sections.size() >= 2 && !sections[1].empty())
    chosen = 1;
  if (chosen != 0) {
    c.section = ParseSection(sections[chosen]);
    c.number = NumberFor(c.section, std::fabs(value));
    c.writeSign = false;
  }
  return c;
}

// The number of digit places before the point, and the integer digits padded
// with zeros to the places from the first "0" on.
int IntegerPlaces(const MaskSection& m, std::string& digits) {
  int placeholders = 0;
  int firstZero = 0;
  for (const auto& t : m.tokens) {
    if (t.kind == MaskToken::Point) break;
    if (t.kind != MaskToken::Zero && t.kind != MaskToken::Hash) continue;
    ++placeholders;
    if (t.kind == MaskToken::Zero && firstZero == 0) firstZero = placeholders;
  }
  const int minInt = firstZero == 0 ? 0 : placeholders - firstZero + 1;
  if (static_cast<int>(digits.size()) < minInt) digits.insert(0, static_cast<std::size_t>(minInt) - digits.size(), '0');
  return placeholders;
}

// Writes the section's tokens over the digits: the first integer place takes
// every digit the places cannot hold, literals among the integer places are
// written once a digit is, and the point only when decimals follow.
std::string WriteSection(const MaskSection& sec, const MaskedNumber& number, bool writeSign, char decimalSep,
                         char thousandSep) {
  std::string digits = number.intPart;
  const int placeholders = IntegerPlaces(sec, digits);
  const std::string& fracPart = number.fracPart;
  const bool group = sec.grouping && thousandSep != 0;
  std::string out;
  if (writeSign) out += '-';
  const int n = static_cast<int>(digits.size());
  auto emitDigit = [&](int d) {
    out += digits[static_cast<std::size_t>(d)];
    const int right = n - 1 - d;
    if (group && right > 0 && right % 3 == 0) out += thousandSep;
  };
  int k = 0;
  bool anyDigit = false;
  std::size_t fracIndex = 0;
  bool afterPoint = false;
  for (const auto& t : sec.tokens) {
    switch (t.kind) {
      case MaskToken::Literal:
        if (afterPoint || anyDigit || k == 0 || k >= placeholders) out += t.text;
        break;
      case MaskToken::Point:
        if (placeholders == 0)
          for (int d = 0; d < n; ++d) emitDigit(d);
        afterPoint = true;
        if (!fracPart.empty()) out += decimalSep;
        break;
      case MaskToken::Zero:
      case MaskToken::Hash:
        if (afterPoint) {
          if (fracIndex < fracPart.size()) out += fracPart[fracIndex++];
          break;
        }
        if (k == 0)
          for (int d = 0; d < n - placeholders; ++d) emitDigit(d);
        if (const int d = n - placeholders + k; d >= 0) {
          emitDigit(d);
          anyDigit = true;
        }
        ++k;
        break;
    }
  }
  if (placeholders == 0 && !afterPoint)
    for (int d = 0; d < n; ++d) emitDigit(d);
  return out;
}

}  // namespace

std::string FormatWithMask(double value, std::string_view mask, char decimalSep, char thousandSep) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  const ChosenSection c = ChooseSection(value, mask);
  return WriteSection(c.section, c.number, c.writeSign, decimalSep, thousandSep);
}
