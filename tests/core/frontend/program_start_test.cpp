// What a start of the real program holds and loads: its single-instance lock
// (taken without waiting for the disk, and given back by the system however
// the program ends), and no library it does not need to show its window.
#include "core/frontend/single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace vexa;

#ifndef _WIN32  // Windows keeps Qt's lock file, in the temporary folder
namespace {

// A lock file as an earlier front end of this program left it after a crash:
// its process number, its name and the host it ran on.
void LeaveLockFile(const QString& path, const QByteArray& contents) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

}  // namespace

TEST(SingleInstanceLock, ALockFileLeftBehindByAnEarlierRunDoesNotKeepTheProgramOut) {
  struct Case {
    const char* what;
    QByteArray contents;
  };
  const Case cases[] = {
      {"empty", ""},
      {"a process that is gone", "2147483000\nVexaFE2\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
      // A home (and so a runtime folder on disk) shared with another machine,
      // or the machine renamed since.
      {"another host", "1\nVexaFE2\nanother-host.example\n"},
      {"garbage", QByteArray("\x01\xff not a lock\n", 14)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    LeaveLockFile(SingleInstance::LockPath("VexaFE2"), c.contents);
    SingleInstance instance("VexaFE2");
    EXPECT_TRUE(instance.TryAcquire());
    SingleInstance second("VexaFE2");
    EXPECT_FALSE(second.TryAcquire());
  }
}
#endif

#if defined(VEXA_FE2_PROGRAM) && defined(__linux__)
// The program under the offscreen platform, with its own settings and runtime
// folder; joysticks off, so that nothing asks for them.
class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(home.path()).mkpath("runtime"));
    QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(home.path()).mkpath("emu"));
    ASSERT_TRUE(QDir(home.path()).mkpath("config/VexaFE"));
    QFile ini(home.path() + "/config/VexaFE/VexaFE.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Settings]\nAppPath=" + home.path() + "/emu\nUseJoystick=0\n").toUtf8());
    ini.close();
    QFile exe(home.path() + "/emu/Vexa.exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write(QByteArray(664064, '\0'));
    exe.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/runtime");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    program.setProcessEnvironment(env);
  }

  // Starts the program and waits until it holds its lock and has settled.
  bool Start() {
    program.start(VEXA_FE2_PROGRAM, {});
    if (!program.waitForStarted()) return false;
    const QString lock = home.path() + "/runtime/VexaFE2.lock";
    for (int i = 0; i < 100 && !QFile::exists(lock); ++i) QThread::msleep(50);
    QThread::msleep(500);
    return program.state() == QProcess::Running;
  }

  QTemporaryDir home;
  QProcess program;
};

// SDL's libraries wait for the joysticks to be read; the image format plugins
// for a picture to be read (the main window shows none of its own at start).
TEST_F(ProgramStart, TheProgramLoadsNeitherTheJoystickLibraryNorTheImagePluginsAtStart) {
  ASSERT_TRUE(Start());
  QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
  ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  EXPECT_TRUE(mapped.contains("libQt6Widgets"));  // the map is the program's
  EXPECT_FALSE(mapped.contains("libSDL2"));
  EXPECT_FALSE(mapped.contains("/imageformats/"));
  program.kill();
  program.waitForFinished();
}

TEST_F(ProgramStart, AKilledProgramLeavesTheNextStartFree) {
  ASSERT_TRUE(Start());
  qputenv("XDG_RUNTIME_DIR", (home.path() + "/runtime").toLocal8Bit());
  SingleInstance whileRunning("VexaFE2");
  EXPECT_FALSE(whileRunning.TryAcquire());
  ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
  ASSERT_TRUE(program.waitForFinished());
  SingleInstance next("VexaFE2");
  EXPECT_TRUE(next.TryAcquire());
}
#endif
