#pragma once
// Text and file helpers shared by every subsystem: the number rule used wherever a
// number is read from text, byte-level file reading with CR LF / CR / LF line ends,
// and file operations that fail quietly and only say whether they worked.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

namespace vexa {

// The folder separator of paths the front end builds: "\\" on Windows, "/" elsewhere.
#ifdef _WIN32
inline constexpr QChar kSep = u'\\';
#else
inline constexpr QChar kSep = u'/';
#endif

// True when the file exists and is longer than zero bytes; false when it is
// missing, empty or cannot be measured.
bool FileExists(const QString& path);

// True when something (file or folder) exists at the path.
bool PathExists(const QString& path);

// The number at the start of a text: blanks, tabs and line feeds anywhere are
// ignored; then an optional sign, digits, at most one decimal point with digits,
// an optional exponent (E, either case, optional sign, digits). "&H" reads the
// digits after it as hexadecimal, "&O" as octal. Reading stops at the first
// character that does not fit; a text without a leading number gives 0.
double LeadingNumber(QStringView text);

// The same, but without a value when the number does not fit a double
// ("1E400", a hexadecimal number of more than 64 bits): the caller then treats
// the text as no number and leaves its field alone.
std::optional<double> ParseLeadingNumber(QStringView text);

// The text without the spaces at both ends. Only spaces count as blanks in the
// configuration files; a tab is part of the text.
QStringView TrimBlanks(QStringView text);
QString TrimBlanks(const QString& text);

// The text without CR and LF: a value written into a configuration file must not
// add a line of its own.
QString OneLine(QString text);

// True when the text (blanks, tabs and line feeds ignored) begins with a number
// that the rule above reads, so "abc" and "" are no number while "0", "7x" and
// "&H1F" are.
bool HasLeadingNumber(QStringView text);

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double value);

// The leading number rounded half-to-even, when it fits a signed 16-bit integer.
std::optional<int16_t> LeadingInt16(QStringView text);

// A number turned back into its shortest decimal text ("08192" -> "8192").
QString NumberText(double value);

// How a text file's bytes stand for its characters. A file that is rewritten goes
// back in the encoding it was read in, byte-order mark included.
enum class TextEncoding {
  Utf8,
  Utf8Bom,
  Utf16LE,  // always with its byte-order mark
  Utf16BE,  // always with its byte-order mark
  Windows1252,
  SystemAnsi,  // the ANSI code page of Windows
};

// The encoding of a file the front end creates: UTF-8, or on Windows the ANSI
// code page the emulator expects there.
TextEncoding NewFileEncoding();

// The encoding of a file's bytes: a byte-order mark decides (UTF-8, UTF-16);
// otherwise UTF-8 when the bytes are valid UTF-8, else Windows-1252, the code
// page these files come from. Plain ASCII gives NewFileEncoding().
TextEncoding DetectEncoding(const QByteArray& bytes);
// The same for a file read from its current position, at most `maxBytes` of it,
// without holding more than a piece at a time. The position is left where the
// reading stopped.
TextEncoding DetectEncoding(QIODevice& file, qint64 maxBytes);

// The text of a file's bytes (without its byte-order mark), decoded as
// DetectEncoding says; `found` receives that encoding. Windows-1252 text keeps
// the five bytes that code page leaves undefined as U+0081, U+008D, U+008F,
// U+0090 and U+009D, so every byte comes back when the text is encoded again.
QString DecodeText(const QByteArray& bytes, TextEncoding* found = nullptr);
// The bytes of a text in the given encoding, with the byte-order mark it takes.
// A character the encoding lacks becomes "?".
QByteArray EncodeText(const QString& text, TextEncoding encoding = NewFileEncoding());

// Decodes a file read in pieces: the pieces may split a character anywhere.
class TextDecoder {
 public:
  explicit TextDecoder(TextEncoding encoding);
  ~TextDecoder();
  TextDecoder(const TextDecoder&) = delete;
  TextDecoder& operator=(const TextDecoder&) = delete;
  QString decode(QByteArrayView piece);

 private:
  TextEncoding encoding_;
  struct Converter;
  std::unique_ptr<Converter> converter_;
};

// True when the path names a regular file (after following links). Nothing else
// is read: a fifo would block the reader, a device may never end.
bool IsRegularFile(const QString& path);

// What reading a whole file found. The kind is that of what was opened, not of
// what the path named a moment before: a fifo put in a file's place meanwhile
// is refused, never read.
enum class FileRead { Done, Missing, Folder, NotRegularFile, Failed };
// Reads all bytes of the regular file at the path into `bytes` (empty unless
// Done). Opens without waiting (a fifo would block the opener for ever).
FileRead ReadRegularFile(const QString& path, QByteArray* bytes);

// All bytes of a regular file; empty when it is missing, no regular file, or
// cannot be read.
QByteArray ReadFileBytes(const QString& path);

// Whether a program holds the file while it writes it: the hold an atomic write
// keeps on its new file, and QLockFile on its lock file (Unix: flock, or a POSIX
// lock on a network file system; Windows: a handle that shares no writing).
// Unknown when the system cannot tell, or the file cannot be opened.
enum class WriterHold { None, Held, Unknown };
WriterHold WriterHoldOn(const QString& path);

// The whole file as text (DecodeText), when FileExists; otherwise empty.
QString ReadWholeFile(const QString& path);

// Splits text into lines. A line ends at CR LF, at a CR alone or at a LF alone.
// A final line end does not start another (empty) line; empty text has no lines.
QStringList SplitLines(const QString& text);

// The lines of a text file (DecodeText + SplitLines); no lines when it is missing.
QStringList ReadTextLines(const QString& path);

// Replaces the file atomically: the new content takes the old one's place only
// once it is complete and flushed. A symbolic link is followed to the regular
// file it names (the link stays); a link to anything else, a path that is no
// regular file, and a read-only file are refused. On failure the old file is
// left as it was and, when given, `error` receives the reason.
// The new content is written to "<name>.~<process id>-<count>.tmp" beside the
// file, held while it is written. Such files of the same target that a killed
// program left behind (held by nobody, untouched for a while) are removed first.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The entries of a folder whose names, lower-cased, are among `lowerCaseNames`,
// as they are spelt on disk. The folder is listed once and no entry is looked
// at (no stat per entry), so a folder of tens of thousands costs little.
QStringList FolderEntriesNamed(const QString& folder, const QSet<QString>& lowerCaseNames);

// Copies source over target (replacing it), byte for byte. Fails quietly.
bool CopyFileOver(const QString& source, const QString& target);

// Deletes a file. A missing file counts as success.
bool DeleteFileQuiet(const QString& path);

// Lines joined with CR LF, each line ended by CR LF, encoded for disk.
QByteArray JoinCrLf(const QStringList& lines, TextEncoding encoding = NewFileEncoding());

// The user's short date, always with a four-digit year ("12/13/2026" on a
// month-first system), and the short date with time.
QString ShortDateText(const QDateTime& when);
QString ShortDateTimeText(const QDateTime& when);

}  // namespace vexa
