// The two programs at once on one settings file, each driven by the keyboard
// on a real X server: what one saves stays when the other closes later.
#include "x11/x11_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#if defined(VEXA_FE_PROGRAM) && defined(VEXA_FE2_PROGRAM)

namespace {

class TwoPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    xdotool = vexa::test::XdotoolOnX11();
    if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool on X11";
    QDir home(dir.path());
    ASSERT_TRUE(home.mkpath("runtime") && home.mkpath("emu") && home.mkpath("config/VexaFE"));
    QFile::setPermissions(dir.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Release 1.1 by its length, as last time: no message box, no rewrite at start-up.
    QFile exe(dir.path() + "/emu/Vexa.exe");
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write(QByteArray(664064, '\0'));
    exe.close();
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
    environment.insert("XDG_CONFIG_HOME", dir.path() + "/config");
  }

  void TearDown() override {
    for (QProcess* p : {&compact, &wide}) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished();
      }
    }
  }

  QString Ini() const { return dir.path() + "/config/VexaFE/VexaFE.ini"; }
  QByteArray ReadAll() const {
    QFile file(Ini());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QByteArray Xdotool(const QStringList& arguments) const {
    QProcess p;
    p.start(xdotool, arguments);
    p.waitForFinished(10000);
    return p.readAllStandardOutput();
  }

  // The first visible window of the program whose title holds `title`.
  QString WindowOf(const QProcess& program, const QString& title) const {
    for (int i = 0; i < 200; ++i) {
      const QByteArray found = Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                        QString::number(program.processId()), "--name", title});
      if (!found.trimmed().isEmpty()) return QString::fromLatin1(found.split('\n').first());
      QThread::msleep(50);
    }
    return {};
  }

  bool Gone(const QProcess& program, const QString& window) const {
    for (int i = 0; i < 100; ++i) {
      const QByteArray found = Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                        QString::number(program.processId()), "--name", "."});
      if (!found.split('\n').contains(window.toLatin1())) return true;
      QThread::msleep(50);
    }
    return false;
  }

  void Keys(const QString& window, const QStringList& keys) const {
    Xdotool({"windowfocus", "--sync", window});
    for (const QString& key : keys) {
      Xdotool({"key", "--clearmodifiers", key});
      QThread::msleep(150);
    }
  }

  void Start(QProcess& program, const char* path) {
    program.setProcessEnvironment(environment);
    program.start(QString::fromLocal8Bit(path), {});
    ASSERT_TRUE(program.waitForStarted());
  }

  // "E&xit" from the "&File" menu, then the program ends by itself.
  void Exit(QProcess& program, const QString& window) {
    Keys(window, {"alt+f", "x"});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
  }

  QTemporaryDir dir;
  QString xdotool;
  QProcessEnvironment environment;
  QProcess compact, wide;
};

}  // namespace

TEST_F(TwoPrograms, ASettingSavedInOneStaysWhenTheOtherClosesLater) {
  QFile ini(Ini());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Settings]\nAppPath=" + QFile::encodeName(dir.path()) +
            "/emu\nListAvailableGames=0\nLastUsedVersion=1.1\nLastUsedGame=3\n\n[BG]\nSize=3\n");
  ini.close();

  Start(compact, VEXA_FE_PROGRAM);
  const QString compactWindow = WindowOf(compact, "Vexa Front-End");
  ASSERT_FALSE(compactWindow.isEmpty());
  Start(wide, VEXA_FE2_PROGRAM);
  const QString wideWindow = WindowOf(wide, "Vexa Front-End");
  ASSERT_FALSE(wideWindow.isEmpty());

  // The wide program's setup dialog: "&List Only Available Roms" on, Accept.
  Keys(wideWindow, {"F8"});
  const QString setup = WindowOf(wide, "Disable Self-Modifer Check");
  ASSERT_FALSE(setup.isEmpty());
  Keys(setup, {"alt+l", "Return"});
  ASSERT_TRUE(Gone(wide, setup));
  EXPECT_TRUE(ReadAll().contains("\nListAvailableGames=1\n")) << ReadAll().toStdString();  // at Accept

  Exit(wide, wideWindow);
  Exit(compact, compactWindow);
  const QByteArray after = ReadAll();
  EXPECT_TRUE(after.contains("\nListAvailableGames=1\n")) << after.toStdString();
  // The wide program's list became empty, so it saved no selection; the compact
  // program's selection was as it read it and is no change of its own.
  EXPECT_TRUE(after.contains("\nLastUsedGame=-1\n")) << after.toStdString();
  EXPECT_TRUE(after.contains("[BG]\nSize=3\n")) << after.toStdString();
}

// A settings file that holds only the emulator folder: the first close writes
// the whole state, the switches and the renderer with it.
TEST_F(TwoPrograms, TheFirstCloseWritesTheWholeStateIntoAFreshFile) {
  QFile ini(Ini());
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Settings]\nAppPath=" + QFile::encodeName(dir.path()) + "/emu\n");
  ini.close();

  Start(wide, VEXA_FE2_PROGRAM);
  const QString wideWindow = WindowOf(wide, "Vexa Front-End");
  ASSERT_FALSE(wideWindow.isEmpty());
  Keys(wideWindow, {"Down", "Down"});
  Exit(wide, wideWindow);
  const QByteArray after = ReadAll();
  for (const char* line : {"LastUsedGame=2", "LastUsedVersion=1.1", "Close=0", "GameSetting=1", "Bezel=0",
                           "LastUsedRenderer=0"}) {
    EXPECT_TRUE(after.contains(QByteArray("\n") + line + "\n")) << line << " in:\n" << after.toStdString();
  }
}

#endif
