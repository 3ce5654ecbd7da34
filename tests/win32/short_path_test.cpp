// Short (8.3) paths on Windows: a long name or one with blanks gets its short
// form, which names the same file; a path without one comes back unchanged.
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "support/modal.h"
#include "win32/win32_fixture.h"

#include <QDir>
#include <QListWidget>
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

// An emulator folder with blanks: the release change at start-up writes
// vexa.cfg with the ROM folder in its short form, which the emulator can take
// unquoted, and "List Only Available Roms" finds the archives through it.
TEST(Win32ShortPath, TheRomFolderIsWrittenShortAndFoundThroughIt) {
  test::Win32Emulator emu(QStringLiteral("Vexa emulator folder"));
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  emu.settings().Set("Settings", "LastUsedVersion", "0.5");
  emu.settings().Set("Settings", "ListAvailableGames", "1");
  ASSERT_TRUE(QDir().mkpath(emu.folder() + "roms"));
  ASSERT_TRUE(emu.Write("roms\\starglad.zip", "PK"));
  ASSERT_TRUE(emu.Write("roms\\sfex2pj.zip", "PK"));

  formMain w(emu.settings(), emu.platform(), Layout::Wide);
  EXPECT_TRUE(test::CloseMessageBoxes([&] { w.Load(); }).empty());

  const QString shortRoms = ShortPathOf(emu.folder() + "roms");
  EXPECT_FALSE(shortRoms.contains(u' ')) << shortRoms.toStdString();
  const QStringList lines = QString::fromLocal8Bit(emu.Read("vexa.cfg")).split("\r\n");
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[1], "--roms-directory=" + shortRoms);
  ASSERT_EQ(w.cmbGames->count(), 2);
  EXPECT_EQ(w.cmbGames->item(0)->text(), "1 Star Gladiator (US 960627)");
  EXPECT_EQ(w.cmbGames->item(1)->text(), "11 Street Fighter EX 2 PLUS (JP 990611)");
}

}  // namespace
