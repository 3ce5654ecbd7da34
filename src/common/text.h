#pragma once
// Text files: how their bytes stand for characters (byte-order marks, UTF-16,
// Windows-1252), their CR LF / CR / LF line ends, and the blanks and line ends
// a configuration value may not carry. A new file's encoding and line end are
// the system's own, defined in text_posix.cpp and in text_win32.cpp.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QIODevice;

namespace vexa {

// The text without the spaces at both ends. Only spaces count as blanks in the
// configuration files; a tab is part of the text.
QStringView TrimBlanks(QStringView text);
QString TrimBlanks(const QString& text);

// The text without CR and LF: a value written into a configuration file must not
// add a line of its own.
QString OneLine(QString text);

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
// The line end of a new file of the front end's own: CR LF on Windows, LF elsewhere.
QString SystemLineEnd();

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

// Splits text into lines. A line ends at CR LF, at a CR alone or at a LF alone.
// A final line end does not start another (empty) line; empty text has no lines.
QStringList SplitLines(const QString& text);

// Lines joined with CR LF, each line ended by CR LF, encoded for disk.
QByteArray JoinCrLf(const QStringList& lines, TextEncoding encoding = NewFileEncoding());

// The whole file as text (DecodeText), when FileExists; otherwise empty.
QString ReadWholeFile(const QString& path);

// The lines of a text file (DecodeText + SplitLines); no lines when it is missing.
QStringList ReadTextLines(const QString& path);

}  // namespace vexa
