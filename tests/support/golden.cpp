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

QByteArray AfterHeader(const QByteArray& file) { return file.mid(file.indexOf("\r\n") + 2); }

QByteArray CrLfLines(std::initializer_list<const char*> lines) {
  QByteArray bytes;
  for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
  return bytes;
}

}  // namespace vexa::test
