#include "common/text.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>

namespace vexa {

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile() && info.size() > 0;
}

bool PathExists(const QString& path) {
  return !path.isEmpty() && QFileInfo::exists(path);
}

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

  if (n >= 2 && compact[0] == u'&') {
    const QChar kind = compact[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    if (base != 0) {
      unsigned long long value = 0;
      for (i = 2; i < n; ++i) {
        const int d = DigitValue(compact[i], base);
        if (d < 0) break;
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
    if (frac.size() > 1) {
      s += frac;
      i = j;
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0.0;
  if (i < n && (compact[i] == u'e' || compact[i] == u'E')) {
    std::string exp = "e";
    qsizetype j = i + 1;
    if (j < n && (compact[j] == u'+' || compact[j] == u'-')) exp.push_back(static_cast<char>(compact[j++].unicode()));
    const qsizetype firstExpDigit = j;
    while (j < n && compact[j].unicode() >= u'0' && compact[j].unicode() <= u'9') {
      exp.push_back(static_cast<char>(compact[j++].unicode()));
    }
    if (j > firstExpDigit) s += exp;
  }
  // from_chars reads "." whatever the user's locale says (strtod would not).
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  double value = 0.0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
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

QStringView TrimBlanks(QStringView text) {
  while (!text.isEmpty() && text.front() == u' ') text = text.mid(1);
  while (!text.isEmpty() && text.back() == u' ') text.chop(1);
  return text;
}

QString TrimBlanks(const QString& text) {
  return TrimBlanks(QStringView(text)).toString();
}

QString OneLine(QString text) {
  text.remove(u'\r');
  text.remove(u'\n');
  return text;
}

bool HasLeadingNumber(QStringView text) {
  QString compact;
  for (QChar c : text) {
    if (!IsIgnoredBlank(c)) compact.append(c);
    if (compact.size() >= 3) break;
  }
  auto digitAt = [&](qsizetype i) { return i < compact.size() && compact[i] >= u'0' && compact[i] <= u'9'; };
  if (compact.size() >= 3 && compact[0] == u'&') {
    const QChar kind = compact[1].toUpper();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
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
  return r == 0.0 ? 0.0 : r;
}

std::optional<int16_t> LeadingInt16(QStringView text) {
  const auto v = ParseLeadingNumber(text);
  if (!v) return std::nullopt;
  const double r = RoundHalfEven(*v);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<int16_t>(r);
}

QString NumberText(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  if (value == 0.0) return QStringLiteral("0");
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return QString::number(static_cast<long long>(value));
  }
  return QString::number(value, 'g', 15);
}

QString DecodeText(const QByteArray& bytes) {
  return QString::fromLocal8Bit(bytes);
}

QByteArray EncodeText(const QString& text) {
  return text.toLocal8Bit();
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString ReadWholeFile(const QString& path) {
  if (!FileExists(path)) return {};
  return DecodeText(ReadFileBytes(path));
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      lines.append(text.mid(start, i - start));
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QStringList ReadTextLines(const QString& path) {
  return SplitLines(DecodeText(ReadFileBytes(path)));
}

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // Without direct-write fallback a folder we may not create files in fails
  // cleanly instead of truncating the old file in place.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

bool CopyFileOver(const QString& source, const QString& target) {
  QFile in(source);
  if (source.isEmpty() || target.isEmpty() || !in.open(QIODevice::ReadOnly)) return false;
  if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return true;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return false;
  return WriteFileAtomic(target, bytes);
}

bool DeleteFileQuiet(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  return QFile::remove(path);
}

QByteArray JoinCrLf(const QStringList& lines) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return EncodeText(text);
}

QString ShortDateText(const QDateTime& when) {
  return QLocale().toString(when.date(), QLocale::ShortFormat);
}

QString ShortDateTimeText(const QDateTime& when) {
  // The long time format carries seconds; drop the time-zone token it may hold.
  QString timeFormat = QLocale().timeFormat(QLocale::LongFormat);
  timeFormat.remove(QLatin1Char('t'));
  return ShortDateText(when) + QLatin1Char(' ') + QLocale().toString(when.time(), timeFormat.trimmed());
}

}  // namespace vexa
