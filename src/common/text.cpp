#include "common/text.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable
#endif
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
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
      if (need_ > 0) {
        if (b < low_ || b > high_) valid_ = false;
        low_ = 0x80;
        high_ = 0xBF;
        --need_;
        continue;
      }
      if (b < 0x80) continue;
      ascii_ = false;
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

TextEncoding NewFileEncoding() {
#ifdef _WIN32
  return TextEncoding::SystemAnsi;
#else
  return TextEncoding::Utf8;
#endif
}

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
      return QStringEncoder(QtEncoding(encoding), QStringConverter::Flag::WriteBom).encode(text);
  }
  return {};
}

bool IsRegularFile(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

FileRead ReadRegularFile(const QString& path, QByteArray* bytes) {
  bytes->clear();
  if (path.isEmpty()) return FileRead::Missing;
  QFile file;
#ifdef _WIN32
  const QFileInfo info(path);
  if (!info.exists()) return FileRead::Missing;
  if (info.isDir()) return FileRead::Folder;
  if (!info.isFile()) return FileRead::NotRegularFile;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return FileRead::Failed;
#else
  // Opened first and judged after: between a look at the path and a blocking
  // open, a fifo could take the file's place and hold the program for ever.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return folder ? FileRead::Folder : FileRead::NotRegularFile;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return FileRead::Failed;
  }
#endif
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    bytes->clear();
    return FileRead::Failed;
  }
  return FileRead::Done;
}

QByteArray ReadFileBytes(const QString& path) {
  QByteArray bytes;
  ReadRegularFile(path, &bytes);
  return bytes;
}

WriterHold WriterHoldOn(const QString& path) {
#ifdef _WIN32
  // A writer's handle shares no writing: one that would share none fails beside it.
  const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? WriterHold::Held : WriterHold::Unknown;
  }
  CloseHandle(handle);
  return WriterHold::None;
#else
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return WriterHold::Unknown;
  WriterHold hold = WriterHold::None;
  // flock for programs on this computer (also other threads of this one); a
  // POSIX lock for those that hold it over a network file system.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    hold = errno == EWOULDBLOCK ? WriterHold::Held : WriterHold::Unknown;
  } else if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
    hold = WriterHold::Held;
  }
  ::close(fd);  // lets go of the probe's flock too
  return hold;
#endif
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

namespace {

// The regular file a write to `path` should replace: the path itself, or the
// end of its chain of links, as editors do. Empty, with the reason, when the
// path or the link's end is something else (a folder, fifo, device) or a
// read-only file.
QString WriteTarget(const QString& path, QString* error) {
  const auto refuse = [&](const QString& reason) {
    if (error) *error = reason;
    return QString();
  };
  QString target = path;
  for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
    if (hops == 40) return refuse(QStringLiteral("%1: too many levels of symbolic links").arg(path));
    target = QFileInfo(target).symLinkTarget();
  }
  const QFileInfo info(target);
  if (!info.exists()) return target;  // a new file, or a link to a file yet to be made
  if (!info.isFile()) return refuse(QStringLiteral("%1 is not a regular file").arg(target));
  constexpr QFile::Permissions kAnyWrite =
      QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;  // the mode bits, whoever we are
  if (!(info.permissions() & kAnyWrite)) return refuse(QStringLiteral("%1 is read-only").arg(target));
  return target;
}

}  // namespace

namespace {

// How long a file of our temporary naming must have gone unwritten before it
// counts as left behind: a writer holds its file a moment after making it.
constexpr qint64 kLeftoverAgeSeconds = 10;

QString TempPathFor(const QString& target) {
  static std::atomic<unsigned> count{0};
  return target + QStringLiteral(".~%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(++count);
}

// Removes the temporary files of earlier writes of `target` whose programs were
// killed meanwhile: only names of our own pattern for this target, and only
// those no program holds and nobody wrote to for a while.
void RemoveLeftovers(const QString& target) {
  const QFileInfo info(target);
  const QRegularExpression ours(QStringLiteral("^%1\\.~\\d+-\\d+\\.tmp$").arg(QRegularExpression::escape(info.fileName())));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QDirIterator it(info.absolutePath(), {QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!ours.match(it.fileName()).hasMatch()) continue;
    const QFileInfo leftover = it.fileInfo();
    if (leftover.isSymLink() || qAbs(leftover.lastModified().toUTC().secsTo(now)) < kLeftoverAgeSeconds) continue;
    // On Windows the removal itself fails while its writer has it open.
    if (WriterHoldOn(path) != WriterHold::Held) QFile::remove(path);
  }
}

// Forces the written bytes onto the disk before the file takes the old one's place.
bool SyncToDisk(QFile& file) {
#ifdef _WIN32
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
  return ::fsync(file.handle()) == 0;
#endif
}

// Writes `bytes` to a new file beside `target` and puts it in the target's
// place. `replacing` tells whether it got as far as that last step.
bool WriteAndReplace(const QString& target, const QByteArray& bytes, QString* error, bool* replacing) {
  *replacing = false;
  const auto failWith = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  QFile file;
  // A name left by an earlier program of the same process id is passed over.
  for (int attempt = 0;; ++attempt) {
    file.setFileName(TempPathFor(target));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    if (attempt == 20 || !QFileInfo::exists(file.fileName())) return failWith(file.errorString());
  }
  const QString temp = file.fileName();
  const auto discard = [&](const QString& reason) {
    file.close();
    QFile::remove(temp);
    return failWith(reason);
  };
#ifndef _WIN32
  // Held until the file is in its place, so that no other program takes it
  // for one left behind; a file system without flock just goes unheld.
  ::flock(file.handle(), LOCK_EX | LOCK_NB);
#endif
  // The replaced file's permissions stay; a new one gets the user's defaults.
  if (QFileInfo::exists(target)) file.setPermissions(QFileInfo(target).permissions());
  // A short write or a failed flush (a full disk) must not replace the file
  // with a cut-off copy.
  if (file.write(bytes) != bytes.size() || !file.flush() || !SyncToDisk(file)) return discard(file.errorString());
  *replacing = true;
#ifdef _WIN32
  file.close();
  if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(temp).utf16()),
                   reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const QString reason = qt_error_string(static_cast<int>(GetLastError()));
    QFile::remove(temp);
    return failWith(reason);
  }
#else
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
    return discard(qt_error_string(errno));
  }
  file.close();
#endif
  return true;
}

}  // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  const QString target = WriteTarget(path, error);
  if (target.isEmpty()) return false;
  RemoveLeftovers(target);
  bool replacing = false;
#ifdef _WIN32
  // Windows cannot replace a file while someone reads it (the other front end,
  // the emulator, a virus scanner); they hold it for moments: try again for a
  // while before giving up.
  QDeadlineTimer deadline(1000);
  while (!WriteAndReplace(target, bytes, error, &replacing)) {
    if (!replacing || deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
#else
  return WriteAndReplace(target, bytes, error, &replacing);
#endif
}

QStringList FolderEntriesNamed(const QString& folder, const QSet<QString>& lowerCaseNames) {
  QStringList found;
  if (folder.isEmpty() || lowerCaseNames.isEmpty()) return found;
#ifdef _WIN32
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (lowerCaseNames.contains(it.fileName().toLower())) found.append(it.fileName());
  }
#else
  DIR* dir = opendir(QFile::encodeName(folder).constData());
  if (!dir) return found;
  // Names of plain ASCII are compared without making a QString of each; only
  // the rare other name is decoded.
  qsizetype longest = 0;
  for (const QString& name : lowerCaseNames) longest = std::max(longest, name.size());
  QString lowered;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    const size_t length = std::strlen(name);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(name[i]) < 0x80;
    if (ascii) {
      if (static_cast<qsizetype>(length) > longest) continue;
      lowered.resize(static_cast<qsizetype>(length));
      for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        lowered[static_cast<qsizetype>(i)] = QLatin1Char(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
      }
      if (lowerCaseNames.contains(lowered)) found.append(QString::fromLatin1(name, static_cast<qsizetype>(length)));
    } else {
      const QString decoded = QFile::decodeName(name);
      if (lowerCaseNames.contains(decoded.toLower())) found.append(decoded);
    }
  }
  closedir(dir);
#endif
  return found;
}

bool CopyFileOver(const QString& source, const QString& target) {
  QFile in(source);
  if (!IsRegularFile(source) || target.isEmpty() || !in.open(QIODevice::ReadOnly)) return false;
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

QByteArray JoinCrLf(const QStringList& lines, TextEncoding encoding) {
  QString text;
  for (const QString& line : lines) {
    text += line;
    text += QStringLiteral("\r\n");
  }
  return EncodeText(text, encoding);
}

QString ShortDateText(const QDateTime& when) {
  // Some locales' short format has a two-digit year ("M/d/yy"); a dated file
  // header outlives the century, so the year is always written whole.
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return QLocale().toString(when.date(), format);
}

QString ShortDateTimeText(const QDateTime& when) {
  // The long time format carries seconds; drop the time-zone token it may hold.
  QString timeFormat = QLocale().timeFormat(QLocale::LongFormat);
  timeFormat.remove(QLatin1Char('t'));
  return ShortDateText(when) + QLatin1Char(' ') + QLocale().toString(when.time(), timeFormat.trimmed());
}

}  // namespace vexa
