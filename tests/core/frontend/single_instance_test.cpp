#include "core/frontend/single_instance.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vexa;

TEST(SingleInstance, ASecondStartOfTheSameProgramIsRefused) {
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  {
    SingleInstance first("VexaFE2");
    ASSERT_TRUE(first.TryAcquire());
    SingleInstance second("VexaFE2");
    EXPECT_FALSE(second.TryAcquire());
    SingleInstance other("VexaFE");  // the other program may run beside it
    EXPECT_TRUE(other.TryAcquire());
  }
  SingleInstance afterwards("VexaFE2");
  EXPECT_TRUE(afterwards.TryAcquire());
}

#ifdef VEXA_FE2_PROGRAM
// The real program: a second start while the first runs ends at once, without a
// window, and leaves the first one running.
TEST(SingleInstance, TheProgramStartsOnlyOnce) {
  QTemporaryDir home;
  QDir(home.path()).mkpath("runtime");
  QFile::setPermissions(home.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir(home.path()).mkpath("emu");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // Where the lock goes: the runtime folder, on Windows the temporary one.
  for (const char* name : {"XDG_RUNTIME_DIR", "TEMP", "TMP"}) {
    env.insert(name, QDir::toNativeSeparators(home.path() + "/runtime"));
  }
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  // A folder with an emulator, so that start-up shows no message box.
  QDir(home.path()).mkpath("config/VexaFE");
  QFile ini(home.path() + "/config/VexaFE/VexaFE.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(("[Settings]\nAppPath=" + home.path() + "/emu\n").toUtf8());
  ini.close();
  QFile exe(home.path() + "/emu/Vexa.exe");
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.write(QByteArray(664064, '\0'));
  exe.close();

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(VEXA_FE2_PROGRAM, {});
  ASSERT_TRUE(first.waitForStarted());
  // Wait until the first instance holds its lock.
  const QString lock = home.path() + "/runtime/VexaFE2.lock";
  // (On Windows the settings come from the registry: the first one may show
  // that it found no emulator, and holds the lock all the same.)
  for (int i = 0; i < 100 && !QFile::exists(lock); ++i) QThread::msleep(50);
  ASSERT_TRUE(QFile::exists(lock));

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(VEXA_FE2_PROGRAM, {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished();
}
#endif
