#include "common/settings_store.h"

#include "support/temp_env.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace vexa;

TEST(SettingsStore, DefaultsAndNumbers) {
  test::TempEnv env;
  SettingsStore& s = env.settings();
  EXPECT_EQ(s.Get("Settings", "LastUsedVersion", "0.5"), "0.5");
  EXPECT_EQ(s.GetNumber("Settings", "GameSetting", 1), 1);
  s.Set("Settings", "GameSetting", "0");
  EXPECT_EQ(s.GetNumber("Settings", "GameSetting", 1), 0);
  s.Set("Settings", "ShotInterval", " 2500ms");
  EXPECT_EQ(s.GetNumber("Settings", "ShotInterval", 5000), 2500);
  // A stored text that is no number gives no value: the caller skips its step.
  for (const char* junk : {"garbage", "", "-", ".", "&Hz", "1e999"}) {
    s.Set("Settings", "ShotInterval", junk);
    EXPECT_FALSE(s.GetNumber("Settings", "ShotInterval", 5000).has_value()) << junk;
  }
}

TEST(SettingsStore, AnyKeyAndValueRoundTrips) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE/VexaFE.ini";
  const QStringList texts = {
      "40 Xevious 3D/G (JP) Ver. A", "26 Beastorizer (US) *bootleg*", "71 Heaven's Gate",
      "a\\b", "//lead", "trail/", "a//b", "%2F", " spaced ", "=", "x=y", "[BG]", ";semi", "#hash",
      "@Variant(x)", "a, b", "\"quoted\"", "uni\u00e9\u4e2d", "tab\there", "", "Settings/Size"};
  {
    IniSettingsStore s(path);
    for (const QString& t : texts) {
      if (!t.isEmpty()) s.Set("BG", t, "value of " + t);
      s.Set("BG", "v" + QString::number(texts.indexOf(t)), t);
    }
    s.Sync();
  }
  IniSettingsStore again(path);
  for (const QString& t : texts) {
    if (!t.isEmpty()) EXPECT_EQ(again.Get("BG", t, "missing"), "value of " + t) << t.toStdString();
    EXPECT_EQ(again.Get("BG", "v" + QString::number(texts.indexOf(t)), "missing"), t) << t.toStdString();
  }
  // Sections keep their own keys.
  EXPECT_EQ(again.Get("Settings", "40 Xevious 3D/G (JP) Ver. A", "none"), "none");
}

namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


}  // namespace

// A value is what follows the first "=", as written by hand or by the program.
TEST(SettingsStore, ValuesAreKeptVerbatim) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  const QStringList values = {
      "/home/me/Games, old/vexa/", "/srv/vexa;2005/", "\"/quoted path\"", "C:\\Vexa\\", "a\\\\b\\n",
      "x=y=z", "  two leading blanks", "trailing blank ", "/home/me/caf\u00e9/\u4e2d/", "@Variant(junk)", "",
  };
  // By hand, in the form the README shows, with the lines around it kept.
  QByteArray file = "; my notes\n[Settings]\nAppPath=/home/me/Games, old/vexa/\n";
  for (int i = 0; i < values.size(); ++i) file += "v" + QByteArray::number(i) + "=" + values[i].toUtf8() + "\n";
  file += "\n[Other]\nkeep = this\n";
  test::WriteAll(path, file);
  {
    IniSettingsStore s(path);
    EXPECT_EQ(s.Get("Settings", "AppPath", "none"), "/home/me/Games, old/vexa/");
    for (int i = 0; i < values.size(); ++i) {
      EXPECT_EQ(s.Get("Settings", "v" + QString::number(i), "none"), values[i]) << i;
    }
    EXPECT_EQ(s.Get("Other", "keep", "none"), " this");  // a hand-written blank belongs to the value
    // Nothing changed: nothing is written, and a rewrite changes only what was set.
    ASSERT_TRUE(s.Sync());
    EXPECT_EQ(ReadAll(path), file);
    s.Set("Settings", "LastUsedGame", "3");
    ASSERT_TRUE(s.Sync());
    EXPECT_EQ(ReadAll(path), QByteArray(file).replace("\n\n[Other]", "\nLastUsedGame=3\n\n[Other]"));
  }
  // By the program: every value comes back as it was set.
  {
    IniSettingsStore s(path);
    for (int i = 0; i < values.size(); ++i) s.Set("Written", "w" + QString::number(i), values[i]);
    ASSERT_TRUE(s.Sync());
  }
  IniSettingsStore again(path);
  for (int i = 0; i < values.size(); ++i) {
    EXPECT_EQ(again.Get("Written", "w" + QString::number(i), "none"), values[i]) << i;
  }
  EXPECT_TRUE(ReadAll(path).contains("\nw0=/home/me/Games, old/vexa/\n"));
}

TEST(SettingsStore, KeysAreEscapedAsBefore) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  {
    IniSettingsStore s(path);
    s.Set("Settings", "AppPath", "/emu/");
    s.Set("Bezel", "40 Xevious 3D/G (JP) Ver. A", "1");
    ASSERT_TRUE(s.Sync());
  }
  QByteArray expected = "[Settings]\nAppPath=/emu/\n[Bezel]\n40%20Xevious%203D%252FG%20%28JP%29%20Ver.%20A=1\n";
#ifdef _WIN32
  expected.replace("\n", "\r\n");  // a new file gets the system's line ends
#endif
  EXPECT_EQ(ReadAll(path), expected);
}

TEST(SettingsStore, AWindows1252FileStaysSo) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  test::WriteAll(path, "[Settings]\r\nAppPath=/roms/caf\xe9/\r\n");
  IniSettingsStore s(path);
  EXPECT_EQ(s.Get("Settings", "AppPath", ""), u"/roms/caf\u00e9/"_qs);
  s.Set("Settings", "Close", "1");
  ASSERT_TRUE(s.Sync());
  EXPECT_TRUE(ReadAll(path).startsWith("[Settings]\r\nAppPath=/roms/caf\xe9/\r\n")) << ReadAll(path).toStdString();
}

#ifndef _WIN32
TEST(SettingsStore, AFifoIsTakenAsMissingAndNotWritten) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  IniSettingsStore s(path);  // would block for ever if it opened the fifo
  EXPECT_TRUE(s.StartupProblem().contains(path)) << s.StartupProblem().toStdString();
  EXPECT_EQ(s.Get("Settings", "AppPath", "default"), "default");
  s.Set("Settings", "AppPath", "/emu/");
  EXPECT_EQ(s.Get("Settings", "AppPath", "default"), "/emu/");
  EXPECT_TRUE(s.Sync());  // the user was told at start
  EXPECT_FALSE(QFileInfo(path).isFile());

  IniSettingsStore fine(dir.path() + "/other.ini");
  EXPECT_TRUE(fine.StartupProblem().isEmpty());
}
#endif

TEST(SettingsStore, SyncSaysWhyTheSettingsCouldNotBeSaved) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/VexaFE.ini";
  QDir().mkpath(folder);
  const QString readOnly = dir.path() + "/ro.ini";
  test::WriteAll(readOnly, "[Settings]\nClose=0\n");
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  for (const QString& path : {folder, readOnly}) {
    IniSettingsStore s(path);
    EXPECT_TRUE(s.StartupProblem().isEmpty());
    s.Set("Settings", "Close", "1");
    QString error;
    EXPECT_FALSE(s.Sync(&error)) << path.toStdString();
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    EXPECT_TRUE(error.contains(path == folder ? "not a regular file" : "read-only")) << error.toStdString();
  }
  EXPECT_EQ(ReadAll(readOnly), "[Settings]\nClose=0\n");
}

// A portable settings file is chosen by its presence: a folder in its place is
// told at start, as a file that cannot be read is, and nothing is written
// there or anywhere else.
TEST(SettingsStore, APortableSettingsFileThatIsAFolderIsToldAtStart) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  ASSERT_TRUE(QDir().mkpath(path));
  IniSettingsStore s(path, IniSettingsStore::Origin::Portable);
  EXPECT_TRUE(s.StartupProblem().contains(QDir::toNativeSeparators(path))) << s.StartupProblem().toStdString();
  EXPECT_TRUE(s.StartupProblem().contains("is a folder")) << s.StartupProblem().toStdString();
  s.Set("Settings", "Close", "1");
  EXPECT_TRUE(s.Sync());  // the user was told at start
  EXPECT_TRUE(QFileInfo(path).isDir());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"VexaFE.ini"});
}

// Both programs run at once on one settings file; each has its own store.
class TwoStores : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.path() + "/VexaFE/VexaFE.ini";
    test::WriteAll(path,
             "; kept as written\n[Settings]\nAppPath=/emu/\nListAvailableGames=0\nLastUsedGame=3\n"
             "Close=0\n\n[BG]\nSize=2\n");
  }
  QTemporaryDir dir;
  QString path;
};

// The program that closes last writes only what it changed, not the whole
// snapshot it read at its start.
TEST_F(TwoStores, AWriteKeepsWhatTheOtherProgramWroteSince) {
  IniSettingsStore compact(path);
  IniSettingsStore wide(path);
  // What the compact program reads at its start.
  EXPECT_EQ(compact.GetNumber("Settings", "LastUsedGame", 0), 3);
  EXPECT_EQ(compact.GetNumber("Settings", "Close", 0), 0);
  EXPECT_EQ(compact.GetNumber("Settings", "Bezel", 0), 0);
  EXPECT_EQ(compact.Get("Settings", "LastUsedVersion", "0.5"), "0.5");

  // The wide program's setup dialog, bezel window and shut-down.
  wide.Set("Settings", "ListAvailableGames", "1");
  wide.Set("Settings", "StartTrainer", "1");
  wide.Set("BG", "Size", "4");
  wide.Set("BG", "11 Street Fighter EX 2 PLUS (JP 990611)", "/pics/sfex2.jpg");
  wide.Set("Settings", "LastUsedGame", "7");
  wide.Set("Settings", "Bezel", "1");
  ASSERT_TRUE(wide.Sync());

  // The compact program's shut-down: its selection and switches as they were,
  // and one switch the user changed there.
  compact.Set("Settings", "LastUsedGame", "3");
  compact.Set("Settings", "Bezel", "0");
  compact.Set("Settings", "Close", "1");
  compact.Set("Settings", "LastUsedVersion", "1.1");
  ASSERT_TRUE(compact.Sync());

  EXPECT_EQ(ReadAll(path),
            "; kept as written\n[Settings]\nAppPath=/emu/\nListAvailableGames=1\nLastUsedGame=7\n"
            "Close=1\nStartTrainer=1\nBezel=1\nLastUsedVersion=1.1\n\n[BG]\nSize=4\n"
            "11%20Street%20Fighter%20EX%202%20PLUS%20%28JP%20990611%29=/pics/sfex2.jpg\n");
}

TEST_F(TwoStores, AReadSeesTheOtherProgramsWriteAndKeepsOwnChanges) {
  IniSettingsStore compact(path);
  IniSettingsStore wide(path);
  EXPECT_EQ(compact.GetNumber("Settings", "ListAvailableGames", 0), 0);
  compact.Set("Settings", "Close", "1");  // not written yet

  wide.Set("Settings", "ListAvailableGames", "1");
  wide.Set("Settings", "Close", "0");  // what it read: no change
  ASSERT_TRUE(wide.Sync());

  // The setup dialog's Load and the catalogue in the compact program.
  EXPECT_EQ(compact.GetNumber("Settings", "ListAvailableGames", 0), 1);
  EXPECT_EQ(compact.Get("Settings", "Close", ""), "1");
  // Having seen the new value, setting it again is no change of this program.
  compact.Set("Settings", "ListAvailableGames", "1");
  ASSERT_TRUE(compact.Sync());
  IniSettingsStore later(path);
  EXPECT_EQ(later.Get("Settings", "ListAvailableGames", ""), "1");
  EXPECT_EQ(later.Get("Settings", "Close", ""), "1");
  EXPECT_FALSE(compact.HasChanges());
}

// Reads that belong together see the file as the first of them found it;
// the other program's write shows at the first read after them.
TEST_F(TwoStores, ABatchOfReadsSeesOneStateOfTheFile) {
  IniSettingsStore compact(path);
  IniSettingsStore wide(path);
  const auto wideWrites = [&](const char* lastUsedGame) {
    wide.Set("Settings", "LastUsedGame", lastUsedGame);
    ASSERT_TRUE(wide.Sync());
  };
  {
    const SettingsStore::ReadBatch batch(compact);
    wideWrites("7");  // before the batch's first read: seen
    EXPECT_EQ(compact.Get("Settings", "LastUsedGame", ""), "7");
    wideWrites("8");
    EXPECT_EQ(compact.Get("Settings", "LastUsedGame", ""), "7");
    {
      const SettingsStore::ReadBatch inner(compact);  // part of the outer one
      EXPECT_EQ(compact.Get("Settings", "LastUsedGame", ""), "7");
    }
    EXPECT_EQ(compact.Get("Settings", "LastUsedGame", ""), "7");
  }
  EXPECT_EQ(compact.Get("Settings", "LastUsedGame", ""), "8");
  {
    const SettingsStore::ReadBatch next(compact);
    wideWrites("9");
    EXPECT_EQ(compact.Get("Settings", "LastUsedGame", ""), "9");
  }
}

// The other program's file keeps its encoding and line ends when this one writes.
TEST_F(TwoStores, TheFileOnDiskDecidesEncodingAndLineEnds) {
  IniSettingsStore compact(path);
  EXPECT_EQ(compact.Get("Settings", "AppPath", ""), "/emu/");
  test::WriteAll(path, "[Settings]\r\nAppPath=/roms/caf\xe9/\r\nClose=0\r\n");
  compact.Set("Settings", "Close", "1");
  ASSERT_TRUE(compact.Sync());
  EXPECT_EQ(ReadAll(path), "[Settings]\r\nAppPath=/roms/caf\xe9/\r\nClose=1\r\n");
}

// Many writes of two programs at once: each finds the other's keys in place.
TEST_F(TwoStores, WritesAtTheSameTimeLoseNothing) {
  constexpr int kWrites = 15;
  const auto writer = [this](const char* prefix) {
    IniSettingsStore store(path);
    // Taken in although the other one may be replacing it just then.
    EXPECT_TRUE(store.StartupProblem().isEmpty()) << store.StartupProblem().toStdString();
    for (int i = 0; i < kWrites; ++i) {
      store.Set("BG", QString("%1 %2").arg(prefix).arg(i), QString::number(i));
      QString error;
      EXPECT_TRUE(store.Sync(&error)) << error.toStdString();
    }
  };
  std::thread a(writer, "a");
  std::thread b(writer, "b");
  a.join();
  b.join();
  IniSettingsStore after(path);
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(after.Get("BG", QString("a %1").arg(i), "lost"), QString::number(i));
    EXPECT_EQ(after.Get("BG", QString("b %1").arg(i), "lost"), QString::number(i));
  }
  EXPECT_EQ(after.Get("Settings", "LastUsedGame", ""), "3");
}

// A write waits for the other program's write to end; one that never ends is
// reported, and the change stays for the next write.
TEST_F(TwoStores, AWriteWaitsForTheLock) {
  IniSettingsStore store(path);
  store.Set("Settings", "Close", "1");
  QLockFile other(path + ".lock");
  ASSERT_TRUE(other.tryLock(0));
  QString error;
  EXPECT_FALSE(store.Sync(&error));
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path)) && error.contains("locked")) << error.toStdString();
  EXPECT_TRUE(store.HasChanges());

  std::thread unlock([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.unlock();
  });
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_TRUE(store.Sync(&error)) << error.toStdString();
  unlock.join();
  EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(250));
  EXPECT_TRUE(ReadAll(path).contains("\nClose=1\n"));
  EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

// A value equal to what the program was given is no change, with one exception:
// a key found missing, whose caller's fallback follows something else (the
// bezel's background follows the preview), is written whatever its value. A
// value that is no change is still written where the file lacks the key.
TEST(SettingsStore, WhatCountsAsAChange) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  test::WriteAll(path, "[Settings]\nClose=1\n");
  IniSettingsStore s(path);
  EXPECT_EQ(s.Get("Settings", "Close", "0"), "1");
  EXPECT_EQ(s.Get("Settings", "Bezel", "0"), "0");
  EXPECT_EQ(s.GetNumber("Settings", "GameSetting", 1), 1);
  s.Set("Settings", "Close", "1");
  s.Set("Settings", "Bezel", "0");
  s.Set("Settings", "GameSetting", "1");
  EXPECT_FALSE(s.HasChanges());
  EXPECT_FALSE(s.Find("BG", "11 Street Fighter EX 2 PLUS (JP 990611)").has_value());
  s.Set("BG", "11 Street Fighter EX 2 PLUS (JP 990611)", "/shots/sfex2.jpg");
  // Never read, and not what the file holds: a change.
  s.Set("Settings", "LastUsedRenderer", "0");
  EXPECT_TRUE(s.HasChanges());
  ASSERT_TRUE(s.Sync());
  EXPECT_EQ(ReadAll(path),
            "[Settings]\nClose=1\nBezel=0\nGameSetting=1\nLastUsedRenderer=0\n[BG]\n"
            "11%20Street%20Fighter%20EX%202%20PLUS%20%28JP%20990611%29=/shots/sfex2.jpg\n");
}

// A value set as it was read is nobody's change: written where the file on
// disk lacks the key, left alone where the other program wrote it meanwhile.
TEST_F(TwoStores, AValueSetUnchangedFillsOnlyAKeyTheFileLacks) {
  IniSettingsStore compact(path);
  IniSettingsStore wide(path);
  for (SettingsStore* s : {&compact, &wide}) {
    EXPECT_EQ(s->GetNumber("Settings", "Close", 0), 0);
    EXPECT_EQ(s->GetNumber("Settings", "Bezel", 0), 0);
    EXPECT_EQ(s->GetNumber("Settings", "GameSetting", 1), 1);
  }
  wide.Set("Settings", "Bezel", "1");
  ASSERT_TRUE(wide.Sync());

  // The compact program's shut-down, with the values it read.
  compact.Set("Settings", "Close", "0");        // in the file: stays as written
  compact.Set("Settings", "Bezel", "0");        // the other program's since: stays theirs
  compact.Set("Settings", "GameSetting", "1");  // in no file: written
  EXPECT_FALSE(compact.HasChanges());
  ASSERT_TRUE(compact.Sync());
  EXPECT_EQ(ReadAll(path),
            "; kept as written\n[Settings]\nAppPath=/emu/\nListAvailableGames=0\nLastUsedGame=3\n"
            "Close=0\nBezel=1\nGameSetting=1\n\n[BG]\nSize=2\n");

  // Set again, and still in the file: not even tried (a read-only file would refuse it).
  QFile::setPermissions(path, QFile::ReadOwner);
  compact.Set("Settings", "GameSetting", "1");
  QString error;
  EXPECT_TRUE(compact.Sync(&error)) << error.toStdString();
}

// An addition is made to the number the file holds when it is written, on top
// of whatever the other program wrote meanwhile; a value that is no whole
// number counts as 0; a value set and an addition combine as the user made them.
TEST_F(TwoStores, AnAdditionIsMadeToTheNumberOnDisk) {
  struct Case {
    const char* what;
    const char* onDisk;  // the value the other program left; null: none
    std::function<void(SettingsStore&)> change;
    const char* seen;    // what this program reads before it writes
    const char* stored;  // what the file holds after the write
  };
  const Case cases[] = {
      {"missing", nullptr, [](SettingsStore& s) { s.AddToNumber("PlayCount", "sfex", 1); }, "1", "1"},
      {"kept", "41", [](SettingsStore& s) { s.AddToNumber("PlayCount", "sfex", 1); }, "42", "42"},
      {"blanks", " 7 ", [](SettingsStore& s) { s.AddToNumber("PlayCount", "sfex", 3); }, "10", "10"},
      {"damaged", "seven", [](SettingsStore& s) { s.AddToNumber("PlayCount", "sfex", 2); }, "2", "2"},
      {"a fraction", "2.5", [](SettingsStore& s) { s.AddToNumber("PlayCount", "sfex", 1); }, "1", "1"},
      {"added twice", "5",
       [](SettingsStore& s) {
         s.AddToNumber("PlayCount", "sfex", 1);
         s.AddToNumber("PlayCount", "sfex", 60);
       },
       "66", "66"},
      {"set, then added", "5",
       [](SettingsStore& s) {
         s.Set("PlayCount", "sfex", "100");
         s.AddToNumber("PlayCount", "sfex", 1);
       },
       "101", "101"},
      {"added, then set", "5",
       [](SettingsStore& s) {
         s.AddToNumber("PlayCount", "sfex", 1);
         s.Set("PlayCount", "sfex", "0");
       },
       "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteAll(path, "[Settings]\nClose=0\n");
    IniSettingsStore store(path);
    EXPECT_EQ(store.Get("Settings", "Close", ""), "0");
    // The other program writes after this one has read the file.
    if (c.onDisk) {
      IniSettingsStore other(path);
      other.Set("PlayCount", "sfex", c.onDisk);
      ASSERT_TRUE(other.Sync());
    }
    c.change(store);
    EXPECT_TRUE(store.HasChanges());
    EXPECT_EQ(store.Get("PlayCount", "sfex", "none"), c.seen);
    ASSERT_TRUE(store.Sync());
    EXPECT_FALSE(store.HasChanges());
    EXPECT_EQ(IniSettingsStore(path).Get("PlayCount", "sfex", "none"), c.stored);
    EXPECT_EQ(store.Get("PlayCount", "sfex", "none"), c.stored);
  }
}

// An addition waiting for its write sits on top of what the other program
// writes meanwhile, in what this one reads and in what it writes.
TEST_F(TwoStores, AnAdditionWaitingForItsWriteFollowsTheOtherProgram) {
  IniSettingsStore wide(path);
  IniSettingsStore compact(path);
  wide.AddToNumber("PlayTime", "tekken", 90);
  compact.AddToNumber("PlayTime", "tekken", 30);
  ASSERT_TRUE(compact.Sync());
  EXPECT_EQ(wide.Get("PlayTime", "tekken", ""), "120");
  ASSERT_TRUE(wide.Sync());
  EXPECT_EQ(compact.Get("PlayTime", "tekken", ""), "120");
  EXPECT_EQ(IniSettingsStore(path).Get("PlayTime", "tekken", ""), "120");
  // The rest of the file is as it was.
  EXPECT_TRUE(ReadAll(path).startsWith("; kept as written\n[Settings]\nAppPath=/emu/\n"));
}

// Two programs counting the same game's starts at once both count.
TEST_F(TwoStores, AdditionsAtTheSameTimeLoseNothing) {
  constexpr int kStarts = 20;
  const auto counter = [this] {
    IniSettingsStore store(path);
    for (int i = 0; i < kStarts; ++i) {
      store.AddToNumber("PlayCount", "sfex", 1);
      QString error;
      EXPECT_TRUE(store.Sync(&error)) << error.toStdString();
    }
  };
  std::thread a(counter);
  std::thread b(counter);
  a.join();
  b.join();
  EXPECT_EQ(IniSettingsStore(path).Get("PlayCount", "sfex", ""), QString::number(2 * kStarts));
}

// A count that cannot grow stays at the top instead of turning negative; one
// that is negative or no whole number (edited by hand, written by a faulty
// program) is replaced by the addition, so the game counts again. The same
// whether the other program left it or this one set it.
TEST_F(TwoStores, ACountStopsAtTheTopAndOneThatIsNoCountIsReplaced) {
  const QString top = QString::number(std::numeric_limits<qint64>::max());
  struct Case {
    const char* what;
    QString stored;
    qint64 delta;
    QString sum;
  };
  const Case cases[] = {
      {"at the top", top, 1, top},
      {"near the top", QString::number(std::numeric_limits<qint64>::max() - 10), 60, top},
      {"negative", "-5", 1, "1"},
      {"negative zero", "-0", 3, "3"},
      {"beyond any count", "99999999999999999999", 7, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AddToCount(c.stored, c.delta), c.sum.toLongLong());
    for (const bool setHere : {false, true}) {
      test::WriteAll(path, "[PlayCount]\nsfex=" + c.stored.toUtf8() + "\n");
      IniSettingsStore store(path);
      if (setHere) store.Set("PlayCount", "sfex", c.stored + " ");
      store.AddToNumber("PlayCount", "sfex", c.delta);
      EXPECT_EQ(store.Get("PlayCount", "sfex", ""), c.sum) << setHere;
      ASSERT_TRUE(store.Sync());
      EXPECT_EQ(IniSettingsStore(path).Get("PlayCount", "sfex", ""), c.sum) << setHere;
    }
  }
}

namespace {

// What may stand in the place of the lock file, made by `make`; `held` says
// whether it may be a live program's, so that the write fails and says why.
struct LockCase {
  const char* what;
  std::function<void(const QString& lockPath)> make;
  bool held;
  bool waits;        // for the whole time given, as for a live program
  const char* told;  // a part of what the user is told when it is held
};

QByteArray LockText(qint64 pid, const QString& app, const QString& host) {
  return QByteArray::number(pid) + '\n' + app.toUtf8() + '\n' + host.toUtf8() + '\n';
}

}  // namespace

// A lock no live program holds is broken; one a live program holds, or that
// cannot be checked from here, is waited for and named precisely; a folder in
// its place is no lock. The changes stay for the next write in every case.
TEST_F(TwoStores, ALockIsBrokenOnlyWhenNoLiveProgramHoldsIt) {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const qint64 pid = QCoreApplication::applicationPid();
  const LockCase cases[] = {
      {"an empty lock file", [](const QString& lock) { test::WriteAll(lock, ""); }, false, false, ""},
      {"a lock cut short", [](const QString& lock) { test::WriteAll(lock, "12"); }, false, false, ""},
      {"a lock naming a running program that does not hold it",
       [&](const QString& lock) { test::WriteAll(lock, LockText(pid, self, QSysInfo::machineHostName())); }, false, false, ""},
      {"a lock of a program gone from this computer",
       [](const QString& lock) { test::WriteAll(lock, LockText(999999, "VexaFE", QSysInfo::machineHostName())); }, false,
       false, ""},
      {"a lock made on another computer",
       [](const QString& lock) { test::WriteAll(lock, LockText(4242, "VexaFE2", "arcade-cabinet")); }, true, true,
       "locked by VexaFE2 (process 4242) on the computer arcade-cabinet, which cannot be checked from here"},
      {"a folder", [](const QString& lock) { QDir().mkpath(lock + "/inside"); }, true, false,
       "there is a folder, which cannot be a lock"},
  };
  for (const LockCase& c : cases) {
    const QString lock = path + ".lock";
    IniSettingsStore store(path);
    store.Set("Settings", "Close", "1");
    c.make(lock);
    QElapsedTimer clock;
    clock.start();
    QString error;
    const bool written = store.Sync(&error, 1500);
    EXPECT_EQ(clock.elapsed() >= 1500, c.waits) << c.what << ": " << error.toStdString();
    EXPECT_EQ(written, !c.held) << c.what << ": " << error.toStdString();
    if (c.held) {
      EXPECT_TRUE(error.contains(c.told)) << c.what << ": " << error.toStdString();
      EXPECT_TRUE(error.contains(QDir::toNativeSeparators(lock))) << error.toStdString();
      EXPECT_TRUE(store.HasChanges()) << c.what;
      QDir(lock).removeRecursively();
      QFile::remove(lock);
      EXPECT_TRUE(store.Sync(&error)) << c.what << ": " << error.toStdString();
    }
    EXPECT_TRUE(ReadAll(path).contains("\nClose=1\n")) << c.what;
    EXPECT_FALSE(QFileInfo::exists(lock)) << c.what;
    test::WriteAll(path, "[Settings]\nClose=0\n");
  }
}

// The other program stopped in the middle of its write: waited for, then named.
TEST_F(TwoStores, ALockALiveProgramHoldsIsWaitedForAndNamed) {
  IniSettingsStore store(path);
  store.Set("Settings", "Close", "1");
  QLockFile other(path + ".lock");
  ASSERT_TRUE(other.tryLock(0));
  QElapsedTimer clock;
  clock.start();
  QString error;
  EXPECT_FALSE(store.Sync(&error, 1000));
  EXPECT_GE(clock.elapsed(), 1000);
  // The lock names its program as the program calls itself (Windows: without ".exe").
  const QString self = QCoreApplication::applicationName();
  EXPECT_TRUE(error.contains(QString("locked by %1 (process %2), which still runs on this computer")
                                 .arg(self)
                                 .arg(QCoreApplication::applicationPid())))
      << error.toStdString();
  EXPECT_TRUE(store.HasChanges());
  other.unlock();
  EXPECT_TRUE(store.Sync(&error)) << error.toStdString();
  EXPECT_TRUE(ReadAll(path).contains("\nClose=1\n"));
}

#ifndef _WIN32
// A fifo that takes the settings file's place while the program starts is
// refused as one found there before, and never blocks the start.
TEST(SettingsStore, AFifoSwappedInAtStartNeverBlocks) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  const QByteArray file = QFile::encodeName(dir.path() + "/file");
  const QByteArray fifo = QFile::encodeName(dir.path() + "/fifo");
  const QByteArray swap = QFile::encodeName(dir.path() + "/swap");
  const QByteArray target = QFile::encodeName(path);
  test::WriteAll(dir.path() + "/file", "[Settings]\nAppPath=/emu/\n");
  ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
  ASSERT_EQ(link(file.constData(), target.constData()), 0);

  std::atomic<bool> stop{false};
  std::atomic<int> progress{0};
  std::atomic<bool> blocked{false};
  // The file and the fifo take turns at the path, each put there whole.
  std::thread swapper([&] {
    for (bool useFifo = true; !stop; useFifo = !useFifo) {
      ::unlink(swap.constData());
      if (link((useFifo ? fifo : file).constData(), swap.constData()) == 0) rename(swap.constData(), target.constData());
    }
  });
  // A start that blocks on the fifo is let go (a writer opens it) and counted.
  std::thread watchdog([&] {
    int last = -1;
    auto since = std::chrono::steady_clock::now();
    while (!stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (progress != last) {
        last = progress;
        since = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(2)) {
        blocked = true;
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    }
  });
  int refused = 0;
  int read = 0;
  // On a loaded machine the swapper may get little time: go on until both
  // kinds were met at a start, within reason.
  const QDeadlineTimer enough(20000);
  for (int i = 0; i < 400 || ((refused == 0 || read == 0) && !enough.hasExpired()); ++i) {
    IniSettingsStore store(path);
    if (store.StartupProblem().isEmpty()) {
      ++read;
      EXPECT_EQ(store.Get("Settings", "AppPath", "none"), "/emu/");
    } else {
      ++refused;
      EXPECT_TRUE(store.StartupProblem().contains("is not a regular file")) << store.StartupProblem().toStdString();
    }
    ++progress;
  }
  stop = true;
  swapper.join();
  watchdog.join();
  EXPECT_FALSE(blocked) << "a start blocked on the fifo";
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}
#endif
