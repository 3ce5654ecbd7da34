// The user's settings on Windows live in the registry, under the key where
// earlier front ends of this name kept theirs; the program reads them at
// start-up and writes them at shut-down. Checked with the system's own reg.exe.
// The key's values of the user running the tests are put back afterwards.
#include "common/settings_store.h"
#include "core/catalogue/emulator.h"
#include "platform/platform.h"
#include "win32/registry_fixture.h"
#include "win32/win32_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

using test::Reg;
using test::RegistryBackup;
const QString& kKey = test::kRegistryKey;

QString Query(const QString& section, const QString& name) { return test::RegQuery(section, name); }

TEST(Win32Registry, TheStoreReadsAndWritesTheKeyAsText) {
  RegistryBackup backup;
  ASSERT_EQ(Reg({"add", kKey + "\\Settings", "/v", "LastUsedGame", "/t", "REG_SZ", "/d", "3", "/f"}), 0);
  // Game titles name the background keys as they stand, "/" and "\\" too.
  const QStringList entries = {QStringLiteral("11 Street Fighter EX 2 PLUS (JP 990611)"),
                               QStringLiteral("24 Xevious 3D/G (JP) Ver. A"), QStringLiteral("99 A\\B 100%")};
  ASSERT_EQ(Reg({"add", kKey + "\\BG", "/v", entries[1], "/t", "REG_SZ", "/d", "C:\\old.jpg", "/f"}), 0);
  {
    const std::unique_ptr<SettingsStore> registry = CreateSettingsStore();
    SettingsStore& store = *registry;
    EXPECT_EQ(store.Get("Settings", "LastUsedGame", "0"), "3");
    EXPECT_EQ(store.GetNumber("Settings", "LastUsedGame", 0), 3.0);
    EXPECT_EQ(store.Get("Settings", "Close", "default"), "default");
    EXPECT_EQ(store.Find("BG", entries[1]), "C:\\old.jpg");
    store.Set("Settings", "AppPath", "C:\\Games\\Vexa emulator\\");
    for (const QString& entry : entries) store.Set("BG", entry, "C:\\Pictures\\" + entry.left(2) + ".jpg");
    ASSERT_TRUE(store.Sync());
  }
  EXPECT_EQ(Query("Settings", "AppPath"), "REG_SZ C:\\Games\\Vexa emulator\\");
  for (const QString& entry : entries) {
    EXPECT_EQ(Query("BG", entry), "REG_SZ C:\\Pictures\\" + entry.left(2) + ".jpg") << entry.toStdString();
  }
  EXPECT_EQ(Query("Settings", "LastUsedGame"), "REG_SZ 3");
}

// The program itself: started with settings in the registry, closed as its
// window's close button would, and the registry read back.
TEST(Win32Registry, TheProgramReadsItsSettingsAtStartAndWritesThemAtShutDown) {
  RegistryBackup backup;
  test::Win32Emulator emu(QStringLiteral("Vexa emulator folder"));
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  const QString settings = kKey + QStringLiteral("\\Settings");
  ASSERT_EQ(Reg({"add", settings, "/v", "AppPath", "/t", "REG_SZ", "/d", emu.folder(), "/f"}), 0);
  ASSERT_EQ(Reg({"add", settings, "/v", "LastUsedGame", "/t", "REG_SZ", "/d", "2", "/f"}), 0);
  ASSERT_EQ(Reg({"add", settings, "/v", "Bezel", "/t", "REG_SZ", "/d", "1", "/f"}), 0);

  QProcess program;
  program.start(QStringLiteral(VEXA_FE2_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(30000));
  const std::wstring title = QStringLiteral("Vexa Front-End 2.2").toStdWString();
  HWND window = nullptr;
  QElapsedTimer clock;
  clock.start();
  while (!window && clock.elapsed() < 60000 && program.state() == QProcess::Running) {
    QThread::msleep(100);
    window = FindWindowW(nullptr, title.c_str());
  }
  ASSERT_TRUE(window) << "the main window did not show";
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 0);

  EXPECT_EQ(Query("Settings", "LastUsedVersion"), "REG_SZ 1.1") << "the release it found";
  EXPECT_EQ(Query("Settings", "LastUsedGame"), "REG_SZ 2") << "the selection it restored";
  EXPECT_EQ(Query("Settings", "Bezel"), "REG_SZ 1");
  // The state that was not there yet is written with it: no other copy of the
  // program had set it.
  EXPECT_EQ(Query("Settings", "Close"), "REG_SZ 0");
  EXPECT_EQ(Query("Settings", "GameSetting"), "REG_SZ 1");
  EXPECT_EQ(Query("Settings", "LastUsedRenderer"), "REG_SZ 0");
  EXPECT_EQ(Query("Settings", "AppPath"), "REG_SZ " + emu.folder()) << "never written by the program";
  // The release changed since the last run (none): vexa.cfg was written for it.
  EXPECT_FALSE(emu.Read("vexa.cfg").isEmpty());
}

}  // namespace
