/*
 * Reads golden files from the test data folder and reshapes settings-file bytes for comparison
 * with them: the first line is dropped, lines are built with CR LF ends, and the ROM folder value
 * is put in the case the reader gives back. The comparison itself is left to the caller.
 */
#include "support/golden.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace vexa::test {

QByteArray Golden(const char* folder, const char* name) {
  const QString path =
      QStringLiteral(VEXA_TEST_DATA "/") + QLatin1String(folder) + QStringLiteral("/golden/") + QLatin1String(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The header ends at the first CR LF, e.g. "h\r\nx" gives indexOf 1 and mid(3), "x"; with no CR
// LF, indexOf is -1 and only the first byte is dropped.
QByteArray AfterHeader(const QByteArray& file) { return file.mid(file.indexOf("\r\n") + 2); }

QByteArray CrLfLines(std::initializer_list<const char*> lines) {
  QByteArray bytes;
  for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
  return bytes;
}

QString RomsFolderAsRead(const QString& folder) {
#ifdef _WIN32
  return folder.toLower();
#else
  return folder;
#endif
}

// Only the first "--roms-directory=" is rewritten; its value runs to the next CR LF, or to the end
// of the file when there is none.
QByteArray WithRomsFolderAsRead(const QByteArray& file) {
  const QByteArray key = "--roms-directory=";
  const qsizetype start = file.indexOf(key);
  if (start < 0) return file;
  const qsizetype valueStart = start + key.size();
  const qsizetype end = file.indexOf("\r\n", valueStart);
  const qsizetype valueEnd = end < 0 ? file.size() : end;
  const QString value = QString::fromLatin1(file.mid(valueStart, valueEnd - valueStart));
  QByteArray result = file;
  return result.replace(valueStart, valueEnd - valueStart, RomsFolderAsRead(value).toLatin1());
}

}  // namespace vexa::test
