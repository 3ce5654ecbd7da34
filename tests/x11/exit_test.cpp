// The real program on a real X server: closing its window while a picture is
// still being decoded ends it at once, its state saved and its lock released,
// so that it can be started again straight away.
#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "core/preview/preview.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
#include "support/pictures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace vexa;

#ifdef VEXA_FE2_PROGRAM
namespace {

constexpr qint64 kRelease11Length = 664064;
const char kTitle[] = "Vexa Front-End 2.2";

void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The program's window, once it has appeared; 0 when it does not within 20 s.
quintptr WaitForWindow(Platform& platform) {
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired()) {
    if (const quintptr window = platform.FindTopLevelWindow(kTitle)) return window;
    QThread::msleep(20);
  }
  return 0;
}

}  // namespace

TEST(X11Exit, ClosingTheWindowEndsTheProgramAtOnceWhileAPictureIsDecoded) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
  std::unique_ptr<Platform> platform = CreateX11Platform();
  ASSERT_TRUE(platform);
  QTemporaryDir home;
  const QString emu = home.path() + "/emu/";
  Write(emu + "Vexa.exe", QByteArray(kRelease11Length, '\0'));
  // The last game's picture declares as many pixels as a picture may, with
  // data for all of them: it takes the decoder a second or more.
  const QString romset = RomsetOfSlot(BuildGameTable("1.1", emu), 1);
  const QString picture = emu + "shots/" + romset + ".jpg";
  Write(picture, test::CostlyJpegBytes({7071, 7071}));
  QElapsedTimer clock;
  clock.start();
  DecodePreview(picture, QSize(394, 285));
  const qint64 decodeMs = clock.elapsed();
  if (decodeMs < 1000) GTEST_SKIP() << "the picture decodes too fast here to tell (" << decodeMs << " ms)";

  const QString ini = home.path() + "/config/VexaFE/VexaFE.ini";
  Write(ini, ("[Settings]\nAppPath=" + emu + "\nLastUsedVersion=1.1\nLastUsedGame=0\n").toUtf8());
  QDir(home.path()).mkpath("runtime");
  QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
  environment.insert("XDG_CONFIG_HOME", home.path() + "/config");

  for (int start = 0; start < 2; ++start) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(VEXA_FE2_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted());
    const quintptr window = WaitForWindow(*platform);
    ASSERT_NE(window, 0u) << "start " << start << ": no window";

    // The start-up selected the game, whose picture is now being decoded.
    clock.restart();
    platform->ReleaseWindow(window);  // hides it and asks it to close, as its close button would
    ASSERT_TRUE(program.waitForFinished(decodeMs + 10000)) << "start " << start;
    const qint64 closeMs = clock.elapsed();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "start " << start;
    EXPECT_EQ(program.exitCode(), 0) << "start " << start;
    EXPECT_LT(closeMs, std::min<qint64>(decodeMs / 2, 1500))
        << "start " << start << ": ended " << closeMs << " ms after its window closed (decoding takes " << decodeMs
        << " ms)";
    // The lock is gone with it, and what the window keeps was saved.
    InstanceLock lock(home.path() + "/runtime/VexaFE2.lock");
    EXPECT_TRUE(lock.TryLock()) << "start " << start << ": the lock is still held";
    IniSettingsStore saved(ini);
    EXPECT_EQ(saved.Get("Settings", "LastUsedGame", "missing"), "0") << "start " << start;
    EXPECT_EQ(saved.Get("Settings", "LastUsedRenderer", "missing"), "0") << "start " << start;
  }
}
#endif
