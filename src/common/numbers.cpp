/*
 * Reads numbers from user text under one rule and writes them back as text. Blanks, tabs and line
 * feeds are stripped first. Then either "&H" or "&O" selects hexadecimal or octal digits, or the
 * longest decimal prefix is copied into an ASCII string and converted by std::from_chars.
 * HasLeadingNumber looks only at the first three kept characters to decide whether a number starts
 * there, then asks ParseLeadingNumber whether it fits; LeadingNumber and LeadingInt16 build on
 * ParseLeadingNumber. No result carries a negative zero.
 */
#include "common/numbers.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vexa {

namespace {

bool IsIgnoredBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\n';
}

int DigitValue(QChar c, int base) {
  int v = -1;
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') v = u - u'0';
  else if (u >= u'a' && u <= u'f') v = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F') v = u - u'A' + 10;
  // A digit beyond the base counts as none: '8' in base 8 gives -1.
  return v >= 0 && v < base ? v : -1;
}

}  // namespace

std::optional<double> ParseLeadingNumber(QStringView text) {
  // Blanks, tabs and line feeds are ignored wherever they stand.
  std::string s;
  s.reserve(static_cast<size_t>(std::min<qsizetype>(text.size(), 4096)));
  QString compact;
  compact.reserve(text.size());
  for (QChar c : text) {
    if (!IsIgnoredBlank(c)) compact.append(c);
  }
  qsizetype i = 0;
  const qsizetype n = compact.size();

  // "&H1F" gives 31; "&HZ" stops at its first digit and gives 0.
  if (n >= 2 && compact[0] == u'&') {
    const QChar kind = compact[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (base != 0) {
      unsigned long long value = 0;
      for (i = 2; i < n; ++i) {
        const int d = DigitValue(compact[i], base);
        if (d < 0) break;
        // Tests whether value * base + d would pass the 64-bit maximum before computing it, so an
        // overlong hexadecimal number yields no value instead of wrapping.
        if (value > (std::numeric_limits<unsigned long long>::max() - d) / base) return std::nullopt;
        value = value * base + static_cast<unsigned>(d);
      }
      return static_cast<double>(value);
    }
  }

  // Collect the longest prefix that forms a decimal number, then read it.
  if (i < n && (compact[i] == u'+' || compact[i] == u'-')) s.push_back(static_cast<char>(compact[i++].unicode()));
  bool anyDigit = false;
  while (i < n && compact[i].isDigit() && compact[i].unicode() < 128) {
    s.push_back(static_cast<char>(compact[i++].unicode()));
    anyDigit = true;
  }
  if (i < n && compact[i] == u'.') {
    std::string frac = ".";
    qsizetype j = i + 1;
    while (j < n && compact[j].unicode() >= u'0' && compact[j].unicode() <= u'9') {
      frac.push_back(static_cast<char>(compact[j++].unicode()));
    }
    // A point with no digits after it is left unread: "5." reads 5 and "5.x" reads 5 too.
    if (frac.size() > 1) {
      s += frac;
      i = j;
      anyDigit = true;
    }
  }
  // "", "abc", "-" and "." all read as 0.
  if (!anyDigit) return 0.0;
  if (i < n && (compact[i] == u'e' || compact[i] == u'E')) {
    std::string exp = "e";
    qsizetype j = i + 1;
    if (j < n && (compact[j] == u'+' || compact[j] == u'-')) exp.push_back(static_cast<char>(compact[j++].unicode()));
    const qsizetype firstExpDigit = j;
    while (j < n && compact[j].unicode() >= u'0' && compact[j].unicode() <= u'9') {
      exp.push_back(static_cast<char>(compact[j++].unicode()));
    }
    // An exponent without digits is dropped: "1e" and "1e+" both read 1.
    if (j > firstExpDigit) s += exp;
  }
  // from_chars reads "." whatever the user's locale says (strtod would not).
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  // "1e-400" is below the double range and gives 0, while "1E400" gives no value; anyDigit made
  // sure s is not empty.
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double is 0; too large is no number.
    const auto e = s.find('e');
    const bool tiny = e != std::string::npos && s[e + 1] == '-';
    if (!tiny) return std::nullopt;
    value = 0.0;
  } else if (ec != std::errc() || end != last || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value == 0.0 ? 0.0 : value;  // no negative zero
}

bool HasLeadingNumber(QStringView text) {
  QString compact;
  for (QChar c : text) {
    if (!IsIgnoredBlank(c)) compact.append(c);
    // Three characters are enough to see a sign or point followed by a digit, or "&H" or "&O"
    // followed by a digit.
    if (compact.size() >= 3) break;
  }
  auto digitAt = [&](qsizetype i) { return i < compact.size() && compact[i] >= u'0' && compact[i] <= u'9'; };
  if (compact.size() >= 3 && compact[0] == u'&') {
    const QChar kind = compact[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    // "&HG" is no number here, although ParseLeadingNumber reads it as 0.
    return base != 0 && DigitValue(compact[2], base) >= 0 && ParseLeadingNumber(text).has_value();
    return false;
  }
  qsizetype i = 0;
  if (i < compact.size() && (compact[i] == u'+' || compact[i] == u'-')) ++i;
  if (digitAt(i)) return ParseLeadingNumber(text).has_value();
  return i < compact.size() && compact[i] == u'.' && digitAt(i + 1) && ParseLeadingNumber(text).has_value();
}

double LeadingNumber(QStringView text) {
  return ParseLeadingNumber(text).value_or(0.0);
}

double RoundHalfEven(double value) {
  // The default floating-point rounding mode rounds halves to the even neighbour.
  const double r = std::nearbyint(value);
  // nearbyint(-0.4) is -0.0, which is turned into 0; 2.5 gives 2 and 3.5 gives 4.
  return r == 0.0 ? 0.0 : r;
}

std::optional<int16_t> LeadingInt16(QStringView text) {
  const auto v = ParseLeadingNumber(text);
  if (!v) return std::nullopt;
  // 32767.5 rounds to 32768 and is refused; -32768.5 rounds to the even -32768 and fits.
  const double r = RoundHalfEven(*v);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

QString NumberText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0.0) return QStringLiteral("0");
  // Whole values under 1e15 print with no point or exponent: 8192.0 gives "8192". Other values use
  // up to 15 significant digits, so 1e15 gives "1e+15".
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return QString::number(static_cast<long long>(value));
  }
  return QString::number(value, 'g', 15);
}

}  // namespace vexa
