// Short (8.3) paths on Windows: a long name or one with blanks gets its short
// form, which names the same file; a path without one comes back unchanged.
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

TEST(Win32ShortPath, LongNamesAndBlanksGetTheirShortForm) {
  QTemporaryDir dir;
  const QString folder = QDir::toNativeSeparators(dir.path());
  for (const QString& name : {QStringLiteral("roms folder"), QStringLiteral("a rather long folder name"),
                             QStringLiteral("roms.archive.folder")}) {
    const QString path = folder + u'\\' + name;
    ASSERT_TRUE(QDir().mkpath(path));
    QFile marker(path + QStringLiteral("\\marker.zip"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write(name.toUtf8());
    marker.close();

    const QString shortPath = ShortPathOf(path);
    const QString last = shortPath.section(u'\\', -1);
    EXPECT_NE(shortPath, path) << name.toStdString();
    EXPECT_FALSE(shortPath.contains(u' ')) << shortPath.toStdString();
    EXPECT_LE(last.section(u'.', 0, 0).size(), 8) << shortPath.toStdString();
    EXPECT_LE(last.section(u'.', 1).size(), 3) << shortPath.toStdString();
    QFile same(shortPath + QStringLiteral("\\marker.zip"));
    ASSERT_TRUE(same.open(QIODevice::ReadOnly)) << shortPath.toStdString();
    EXPECT_EQ(same.readAll(), name.toUtf8());
  }
}

TEST(Win32ShortPath, APathWithoutAShortFormComesBackUnchanged) {
  QTemporaryDir dir;
  const QString folder = QDir::toNativeSeparators(dir.path());
  const QString missing = folder + QStringLiteral("\\no such folder");
  EXPECT_EQ(ShortPathOf(missing), missing);
  EXPECT_EQ(ShortPathOf(QString()), QString());
}

}  // namespace
