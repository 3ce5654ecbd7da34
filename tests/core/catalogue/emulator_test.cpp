/*
 * Tests the emulator catalogue. IdentifyRelease maps an executable's byte length to a release name
 * and falls back to "0.9" for unknown lengths, missing paths and folders. For the one length that
 * two releases share, it uses the file's local modification time to choose. EmulatorCreditLine and
 * FrontEndCreditLine give the credit text, and EmulatorFolder turns the stored AppPath setting
 * into an absolute folder. Each case builds its own TempEnv, so no file or setting carries over to
 * the next case.
 */
#include "core/catalogue/emulator.h"

#include "support/temp_env.h"

#include <QDate>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <gtest/gtest.h>

#include <optional>

using namespace vexa;

namespace {

constexpr qint64 kSharedLength = 647168;  // 1.0 and 1.01

// An emulator of the shared length stamped at the given local time.
QString StampedEmulator(const test::TempEnv& env, const QDateTime& local) {
  // writeSized gives the file exactly this length, so only the modification time set below can
  // separate the two releases.
  const QString path = env.writeSized(QStringLiteral("Vexa.exe"), kSharedLength);
  QFile file(path);
  // The stamp is set through an open handle. A failure is recorded without stopping the test, and
  // the release check that follows then shows the effect.
  if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(local, QFileDevice::FileModificationTime)) {
    ADD_FAILURE() << "cannot set the modification time of " << path.toStdString();
  }
  return path;
}

}  // namespace

TEST(IdentifyRelease, ByLength) {
  struct Case { qint64 length; const char* release; };
  // 664063 is one byte short of 1.1's length and still gives 0.9, as do 1000 and 0. Only an exact
  // length picks a release.
  const Case cases[] = {
      {434176, "0.5"}, {651264, "1.02"}, {664064, "1.1"},
      {664063, "0.9"}, {1000, "0.9"}, {0, "0.9"},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    EXPECT_EQ(IdentifyRelease(env.writeSized(QStringLiteral("Vexa.exe"), c.length)), c.release) << c.length;
  }
}

TEST(IdentifyRelease, NoExecutableIsRelease09) {
  test::TempEnv env;
  // A path that does not exist, an empty path and a folder named Vexa.exe all give 0.9.
  EXPECT_EQ(IdentifyRelease(env.appPath() + QStringLiteral("Vexa.exe")), "0.9");
  EXPECT_EQ(IdentifyRelease(QString()), "0.9");
  env.mkdir(QStringLiteral("Vexa.exe"));
  EXPECT_EQ(IdentifyRelease(env.appPath() + QStringLiteral("Vexa.exe")), "0.9");
}

TEST(IdentifyRelease, SharedLengthIsToldApartByTheLocalModificationTime) {
  const QDate day(2004, 10, 24);
  struct Case { QDateTime stamp; const char* release; };
  // The comparison is per whole second: 07:19:00.600 still counts as 1.0, and 07:19:01 is the
  // first stamp that gives 1.01.
  const Case cases[] = {
      {QDateTime(day, QTime(7, 19, 0)), "1.0"},        // the boundary itself is not later
      {QDateTime(day, QTime(7, 19, 0, 600)), "1.0"},   // still within the boundary second
      {QDateTime(day, QTime(7, 18, 59)), "1.0"},
      {QDateTime(day, QTime(7, 19, 1)), "1.01"},
      {QDateTime(QDate(2003, 1, 1), QTime(12, 0)), "1.0"},
      {QDateTime(QDate(2005, 3, 1), QTime(12, 0)), "1.01"},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    EXPECT_EQ(IdentifyRelease(StampedEmulator(env, c.stamp)), c.release) << c.stamp.toString().toStdString();
  }
}

TEST(CreditLines, NameTheReleaseAndItsYears) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.1", "VeXa 1.1 - (c) 1997-2005 the Vexa Team (http://www.vexa.example.org)"},
      {"1.02", "VeXa 1.02 - (c) 1997-2004 the Vexa Team (http://www.vexa.example.org)"},
      {"1.01", "VeXa 1.01 - (c) 1997-2004 the Vexa Team (http://www.vexa.example.org)"},
      {"1.0", "VeXa 1.0 - (c) 1997-2004 the Vexa Team (http://www.vexa.example.org)"},
      {"0.9", "Vexa 2002 0.9-beta - (c) 1997-2002 the Vexa Team (http://www.vexa.example.org)"},
      {"0.5", "Vexa 2002 0.5-beta - (c) 1997-2002 the Vexa Team (http://www.vexa.example.org)"},
  };
  for (auto [release, line] : cases) EXPECT_EQ(EmulatorCreditLine(QString::fromLatin1(release)), line) << release;
  EXPECT_EQ(FrontEndCreditLine(), "(c) 2005 Tolvek");
}

#ifndef _WIN32  // (paths with drive letters there)
// The emulator folder is absolute and ends in a separator however it is
// given. A relative one counts from where the front end was started, and in a
// portable set-up from the front end's own folder, so such a folder works
// wherever it is moved.
TEST(EmulatorFolder, IsAbsoluteAndARelativeOneCountsFromTheStartOrThePortableFolder) {
  const QString program = QStringLiteral("/opt/vexa fe");
  const QString current = QDir::currentPath();
  struct Case {
    const char* what;
    std::optional<QString> stored;
    bool portable;
    QString folder;
  };
  // "../vexa/./emu/" taken from "/opt/vexa fe" gives "/opt/vexa/emu/", so the path is resolved and
  // cleaned rather than just joined.
  const Case cases[] = {
      {"none stored: the program's folder", std::nullopt, false, "/opt/vexa fe/"},
      {"none stored, portable", std::nullopt, true, "/opt/vexa fe/"},
      {"absolute", "/games/vexa", false, "/games/vexa/"},
      {"absolute, portable", "/games/vexa/", true, "/games/vexa/"},
      {"relative", "emu", false, current + "/emu/"},
      {"relative, portable", "emu", true, "/opt/vexa fe/emu/"},
      {"relative upwards, portable", "../vexa/./emu/", true, "/opt/vexa/emu/"},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    // When nothing is stored, the folder is the program's own folder with a trailing separator,
    // whether portable or not.
    if (c.stored) env.settings().Set("Settings", "AppPath", *c.stored);
    // The expected folder is put into native separators because EmulatorFolder's result is
    // compared in that form.
    EXPECT_EQ(EmulatorFolder(env.settings(), program, c.portable), QDir::toNativeSeparators(c.folder)) << c.what;
  }
}
#endif
