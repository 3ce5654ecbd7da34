// The demo emulator folder that the build lays out, as the front end sees it:
// release 1.1 with all three renderers, some ROMs and pictures, and a demo that
// opens the 1.1 emulator window when a game is played.
#include "common/files.h"
#include "common/text.h"
#include "core/catalogue/catalogue.h"
#include "core/catalogue/emulator.h"
#include "core/launch/renderer_choice.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "support/temp_env.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

// A copy of the demo folder, so that what a test changes (the installed
// renderer, output.txt, configuration) does not stay in the build's folder.
class DemoFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QDir source(QStringLiteral(VEXA_DEMO_FOLDER));
    ASSERT_TRUE(source.exists("Vexa.exe")) << "the build lays out " VEXA_DEMO_FOLDER;
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = env.appPath() + source.relativeFilePath(from);
      QDir().mkpath(QFileInfo(to).path());
      ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
    }
    env.mkdir("cfg");
  }

  test::TempEnv env;
};

TEST_F(DemoFolderTest, IsRelease11WithEveryRendererAndSomethingToShow) {
  const QString app = env.appPath();
  EXPECT_EQ(IdentifyRelease(app + "Vexa.exe"), "1.1");

  for (Renderer renderer : {Renderer::Direct3D, Renderer::OpenGL, Renderer::Glide}) {
    SCOPED_TRACE(RendererPluginName(renderer).toStdString());
    ASSERT_TRUE(InstallRenderer(app, renderer));
    EXPECT_EQ(IsGlideRenderer(app), renderer == Renderer::Glide);
    EXPECT_EQ(IsOglRenderer(app), renderer == Renderer::OpenGL);
    EXPECT_EQ(StartupRenderer(app, "0"), renderer);
  }

  const GameTable table = BuildGameTable("1.1", app);
  const QStringList available = GameListEntries(table, true, FindRomsFolder(app));
  EXPECT_GE(available.size(), 3);
  EXPECT_LT(available.size(), table.count);
  // A game with a single picture and the one with a set of pictures.
  int singles = 0, sets = 0;
  for (const QString& entry : available) {
    const QString shots = app + "shots/" + RomsetOfSlot(table, GameNumber(entry));
    if (!QImage(shots + ".jpg").isNull()) ++singles;
    const QStringList set = QDir(shots).entryList({"*.jpg"}, QDir::Files);
    if (set.size() == 3 && !QImage(shots + "/" + set[2]).isNull()) ++sets;
  }
  EXPECT_GE(singles, 2);
  EXPECT_EQ(sets, 1);
}

TEST_F(DemoFolderTest, AnUnknownGameEndsInAnErrorLineWithoutAWindow) {
  QProcess demo;
  demo.setWorkingDirectory(env.appPath());
  demo.start(env.appPath() + "Vexa.exe", {"99", "--use-config-file=" + env.appPath() + "vexa.cfg"});
  ASSERT_TRUE(demo.waitForFinished(20000));
  EXPECT_NE(demo.exitCode(), 0);
  const QStringList lines = QString::fromLocal8Bit(demo.readAllStandardOutput()).trimmed().split('\n');
  EXPECT_TRUE(lines.last().startsWith("ERROR: ")) << lines.join('\n').toStdString();
}

// Play on a game of the demo folder: the demo's window, titled as release 1.1's,
// ends the wait before any output does (the demo keeps its output until it
// quits); Esc then closes it and its output lands in output.txt.
TEST_F(DemoFolderTest, PlayEndsTheWaitOnTheDemoWindowAndEscQuitsIt) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool";
  std::unique_ptr<Platform> platform = CreateX11Platform();
  ASSERT_TRUE(platform);
  env.settings().Set("Settings", "AppPath", env.appPath());
  env.settings().Set("Settings", "LastUsedVersion", "1.1");

  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(500);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::mouseClick(w.Command1, Qt::LeftButton);
  EXPECT_LT(w.LastLaunchPasses(), 11);
  const quintptr window = platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11));
  ASSERT_NE(window, 0u) << "no demo window";
  EXPECT_FALSE(FileExists(env.appPath() + "output.txt"))
      << "the wait should end on the window: " << ReadWholeFile(env.appPath() + "output.txt").toStdString();

  const QString id = QString::number(window);
  QProcess::execute(xdotool, {"windowfocus", "--sync", id});
  QProcess::execute(xdotool, {"key", "--clearmodifiers", "Escape"});
  QElapsedTimer waited;
  waited.start();
  while (platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11)) && waited.elapsed() < 10000) QTest::qWait(100);
  const bool closed = !platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11));
  if (!closed) QProcess::execute(xdotool, {"windowkill", id});
  EXPECT_TRUE(closed) << "Esc did not close the demo";
  // Output is written as the program ends, a moment after its window goes.
  while (!FileExists(env.appPath() + "output.txt") && waited.elapsed() < 15000) QTest::qWait(100);
  const QString output = ReadWholeFile(env.appPath() + "output.txt");
  EXPECT_TRUE(output.contains(QStringLiteral("Game %1:").arg(GameNumber(w.cmbGames->currentItem()->text()))))
      << output.toStdString();
  EXPECT_FALSE(output.contains("ERROR")) << output.toStdString();
}

}  // namespace
