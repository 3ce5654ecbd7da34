/*
 * Turns file bytes into text and back. DetectEncoding picks the encoding from a byte-order mark
 * or, without one, from whether Utf8Check accepts the bytes as strict UTF-8. TextDecoder and
 * DecodeText decode with that choice, and EncodeText writes the text back in it with the same
 * mark. Windows-1252 is converted by hand through one table in both directions; the other
 * encodings go through Qt's converters via QtEncoding.
 */
#include "common/text.h"

#include "common/files.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace vexa {

// Only U+0020 is stripped. The view is narrowed without copying; the QString overload copies just
// the result.
QStringView TrimBlanks(QStringView text) {
  while (!text.isEmpty() && text.front() == u' ') text = text.mid(1);
  while (!text.isEmpty() && text.back() == u' ') text.chop(1);
  return text;
}

QString TrimBlanks(const QString& text) {
  return TrimBlanks(QStringView(text)).toString();
}

QString OneLine(QString text) {
  // CR and LF are removed wherever they occur, not only at the ends, so "a\r\nb" becomes "ab".
  text.remove(u'\r');
  text.remove(u'\n');
  return text;
}

namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves undefined
// stand for the C1 control of the same number, as Windows itself decodes them.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(QByteArrayView bytes) {
  // Each byte gives exactly one UTF-16 unit, so the text is sized once and filled in place. Bytes
  // below 0x80 and from 0xA0 up keep their number as the character.
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b});
  }
  return text;
}

QByteArray EncodeCp1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    // A character that shares its number with a Windows-1252 byte goes out as that byte. The rest
    // are looked up in the table, where entry i becomes byte 0x80 + i; this includes the C1
    // controls that DecodeCp1252 made of the undefined bytes.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      bytes.append(static_cast<char>(u));
      continue;
    }
    const auto* found = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
    if (found != std::end(kCp1252High)) {
      bytes.append(static_cast<char>(0x80 + (found - std::begin(kCp1252High))));
      continue;
    }
    // One "?" for a character outside the code page, even when it takes two units.
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    bytes.append('?');
  }
  return bytes;
}

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark) {
  // Too few bytes means no mark, and this check also keeps std::equal from reading past the end.
  if (bytes.size() < static_cast<qsizetype>(mark.size())) return false;
  return std::equal(mark.begin(), mark.end(), bytes.begin(),
                    [](unsigned char m, char b) { return m == static_cast<unsigned char>(b); });
}

std::optional<TextEncoding> EncodingOfMark(const QByteArray& bytes) {
  if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return TextEncoding::Utf8Bom;
  if (StartsWith(bytes, {0xFF, 0xFE})) return TextEncoding::Utf16LE;
  if (StartsWith(bytes, {0xFE, 0xFF})) return TextEncoding::Utf16BE;
  return std::nullopt;
}

// Checks bytes for strict UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF), piece by piece.
class Utf8Check {
 public:
  void feed(QByteArrayView bytes) {
    for (const char c : bytes) {
      if (!valid_) return;
      const auto b = static_cast<unsigned char>(c);
      // A continuation byte must lie in [low_, high_]. Only the first one after a lead byte may
      // have a narrowed range, and it is reset to 0x80..0xBF at once. E0 needs A0..BF (no overlong
      // form), ED needs 80..9F (no surrogate), F0 needs 90..BF, and F4 needs 80..8F (nothing past
      // U+10FFFF). So E0 80 80 fails at its second byte.
      if (need_ > 0) {
        if (b < low_ || b > high_) valid_ = false;
        low_ = 0x80;
        high_ = 0xBF;
        --need_;
        continue;
      }
      if (b < 0x80) continue;
      ascii_ = false;
      // C0, C1, F5 and above, and a continuation byte with no lead byte before it, all fail the
      // check.
      if (b >= 0xC2 && b <= 0xDF) need_ = 1;
      else if (b == 0xE0) { need_ = 2; low_ = 0xA0; }
      else if (b == 0xED) { need_ = 2; high_ = 0x9F; }
      else if (b >= 0xE1 && b <= 0xEF) need_ = 2;
      else if (b == 0xF0) { need_ = 3; low_ = 0x90; }
      else if (b == 0xF4) { need_ = 3; high_ = 0x8F; }
      else if (b >= 0xF1 && b <= 0xF3) need_ = 3;
      else valid_ = false;
    }
  }
  bool failed() const { return !valid_; }
  // The encoding of everything fed, once the end is reached.
  TextEncoding result() const {
    // A sequence cut off at the end counts as invalid, so the bytes are taken as Windows-1252.
    // Text with no byte of 0x80 or more gives the new-file encoding.
    if (!valid_ || need_ > 0) return TextEncoding::Windows1252;
    return ascii_ ? NewFileEncoding() : TextEncoding::Utf8;
  }

 private:
  int need_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  bool valid_ = true;
  bool ascii_ = true;
};

QStringConverter::Encoding QtEncoding(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16LE: return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE: return QStringConverter::Utf16BE;
    case TextEncoding::SystemAnsi: return QStringConverter::System;
    default: return QStringConverter::Utf8;
  }
}

}  // namespace

TextEncoding DetectEncoding(const QByteArray& bytes) {
  if (const auto marked = EncodingOfMark(bytes)) return *marked;
  Utf8Check check;
  check.feed(bytes);
  return check.result();
}

TextEncoding DetectEncoding(QIODevice& file, qint64 maxBytes) {
  Utf8Check check;
  char buffer[64 * 1024];
  qint64 total = 0;
  // Reading stops at maxBytes, at the end of the device, or as soon as the check fails, since
  // Windows-1252 is then the result. A mark is looked for in the first piece only.
  while (total < maxBytes && !check.failed()) {
    const qint64 got = file.read(buffer, std::min<qint64>(sizeof buffer, maxBytes - total));
    if (got <= 0) break;
    if (total == 0) {
      if (const auto marked = EncodingOfMark(QByteArray::fromRawData(buffer, static_cast<qsizetype>(got)))) {
        return *marked;
      }
    }
    total += got;
    check.feed(QByteArrayView(buffer, got));
  }
  return check.result();
}

struct TextDecoder::Converter {
  QStringDecoder decoder;
};

TextDecoder::TextDecoder(TextEncoding encoding) : encoding_(encoding) {
  // Windows-1252 needs no state between pieces because each byte is one character. A
  // QStringDecoder holds the bytes of a character split between pieces and completes it with the
  // next piece.
  if (encoding != TextEncoding::Windows1252) {
    // The Qt decoders drop a leading byte-order mark themselves.
    converter_ = std::make_unique<Converter>(Converter{QStringDecoder(QtEncoding(encoding))});
  }
}

TextDecoder::~TextDecoder() = default;

QString TextDecoder::decode(QByteArrayView piece) {
  if (!converter_) return DecodeCp1252(piece);
  return converter_->decoder.decode(piece);
}

QString DecodeText(const QByteArray& bytes, TextEncoding* found) {
  const TextEncoding encoding = DetectEncoding(bytes);
  if (found) *found = encoding;
  return TextDecoder(encoding).decode(bytes);
}

QByteArray EncodeText(const QString& text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Windows1252:
      return EncodeCp1252(text);
    case TextEncoding::Utf8:
    case TextEncoding::SystemAnsi:
      return QStringEncoder(QtEncoding(encoding)).encode(text);
    case TextEncoding::Utf8Bom:
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      // WriteBom puts back the mark that DetectEncoding found, so a file read with a mark is
      // written with one.
      return QStringEncoder(QtEncoding(encoding), QStringConverter::Flag::WriteBom).encode(text);
  }
  return {};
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
      // A CR directly followed by LF is one line end, because the LF is skipped. "a\r\nb\n" gives
      // "a" and "b"; "a\n\nb" gives "a", "" and "b".
      if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  if (start < n) lines.append(text.mid(start));
  return lines;
}

QByteArray JoinCrLf(const QStringList& lines, TextEncoding encoding) {
  // The lines are joined first and encoded once, so a byte-order mark appears only at the start of
  // the whole text.
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return EncodeText(text, encoding);
}

QStringList ReadTextLines(const QString& path) {
  return SplitLines(DecodeText(ReadFileBytes(path)));
}

}  // namespace vexa
