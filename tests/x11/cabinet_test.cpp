// The cabinet window against a real X server: a game played in the bezel from
// it, and the cabinet back in front afterwards with the same game selected
// and the keyboard and the pad working without a click. Run bare, under
// window managers, at other scales and in a Wayland session. And the program
// itself on a small screen of its own, leaving the cabinet.
#include "cabinet/form_cabinet.h"

#include "common/names.h"
#include "core/catalogue/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "stand_in/stand_in_control.h"
#include "support/modal.h"
#include "support/pictures.h"
#include "support/virtual_joystick.h"
#include "x11/x11_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class X11CabinetTest : public test::X11EmulatorTest {};

TEST_F(X11CabinetTest, AGamePlayedInTheBezelGivesTheCabinetBackInFrontWithKeysAndPadAtOnce) {
  env.settings().Set("Settings", "Bezel", "1");
  standIn.SetOutput("started\n");
  standIn.SetWindow(QString(kEmulatorWindowTitle11), 300);
#ifdef VEXA_TEST_HAVE_SDL
  test::VirtualJoystick stick;
  SdlJoysticks pads;
#endif
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(100);
#ifdef VEXA_TEST_HAVE_SDL
  w.SetJoysticks(&pads);
#endif
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QPointer<formCabinet> cabinet = new formCabinet(w);
  cabinet->setAttribute(Qt::WA_DeleteOnClose);
  cabinet->Enter();
  ASSERT_TRUE(QTest::qWaitForWindowActive(cabinet, 5000));
  EXPECT_FALSE(w.isVisible());
  QTest::keyClick(cabinet, Qt::Key_Down);
  QTest::keyClick(cabinet, Qt::Key_Down);
  const int row = w.cmbGames->currentRow();
  ASSERT_EQ(row, 2);

  bool framed = false;
  EXPECT_TRUE(test::WithBezel([&] { QTest::keyClick(cabinet, Qt::Key_Return); },
                              [&](formBezel& bezel) {
                                ASSERT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 10000));
                                framed = true;
                                QTest::keyClick(&bezel, Qt::Key_Escape);
                              }));
  EXPECT_TRUE(framed);
  ASSERT_EQ(standIn.Runs().size(), 1);
  EXPECT_EQ(standIn.Runs().at(0).arguments.value(0), "3");

  // In front again by itself: no click gives it the focus.
  ASSERT_TRUE(cabinet);
  ASSERT_TRUE(QTest::qWaitForWindowActive(cabinet, 5000));
  // Over the whole screen again (a window manager may have taken its full
  // screen state away while the bezel had the screen).
  // (XWayland's window manager may keep the window's place to itself: its
  // size tells.)
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return cabinet->isFullScreen() || cabinet->size() == cabinet->screen()->size(); }, 5000))
      << cabinet->geometry().width() << "x" << cabinet->geometry().height() << " at " << cabinet->geometry().x()
      << "," << cabinet->geometry().y();
  EXPECT_EQ(w.cmbGames->currentRow(), row);
  EXPECT_FALSE(w.isVisible());

  // A key from the X server (not sent by the test to the widget) reaches it.
  if (const QString xdotool = test::XdotoolOnX11(); !xdotool.isEmpty()) {
    ASSERT_EQ(QProcess::execute(xdotool, {"key", "Down"}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.cmbGames->currentRow() == row + 1; }, 3000));
  } else {
    QTest::keyClick(cabinet, Qt::Key_Down);
  }
#ifdef VEXA_TEST_HAVE_SDL
  // The pad is read again at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pads.Count() == 1; }, 3000));
  stick.Hat(SDL_HAT_DOWN);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.cmbGames->currentRow() == row + 2; }, 3000));
  stick.Hat(SDL_HAT_CENTERED);
#endif

  cabinet->Leave();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
}

#ifdef VEXA_FE2_PROGRAM
// The wide program started in the cabinet on a 640x480 screen of its own (a
// second X server, with a window manager's frames where openbox is there):
// leaving it shows the desktop window within the screen, frame and all.
class X11SmallScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    for (const char* tool : {"xdotool", "xwininfo", "xprop"}) {
      tools[tool] = QStandardPaths::findExecutable(tool);
      if (tools[tool].isEmpty()) GTEST_SKIP() << "needs " << tool;
    }
    if (xvfb.isEmpty()) GTEST_SKIP() << "needs Xvfb";
    // -noreset: the server would reset as each helper program leaves it, and
    // refuse whoever connects just then.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.canReadLine(); }, 10000)) << "no display from Xvfb";
    display = ":" + QString::fromLatin1(server.readLine()).trimmed();
    environment = QProcessEnvironment::systemEnvironment();
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_SCALE_FACTOR");
    environment.insert("DISPLAY", display);
    if (const QString openbox = QStandardPaths::findExecutable("openbox"); !openbox.isEmpty()) {
      wm.setProcessEnvironment(environment);
      wm.start(openbox, {});
      ASSERT_TRUE(wm.waitForStarted());
      ASSERT_TRUE(QTest::qWaitFor(
          [&] { return Run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); }, 10000))
          << "openbox did not start";
    }
  }

  void TearDown() override {
    // Ended as asked, the X server takes its lock and socket away: the next
    // one may take the same display.
    for (QProcess* p : {&program, &wm, &server}) {
      if (p->state() == QProcess::NotRunning) continue;
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished();
      }
    }
  }

  QString Run(const char* tool, const QStringList& arguments) const {
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(tools[tool], arguments);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
  }

  // The visible window of the program with this title; empty while there is none.
  QString Window(const QString& title) const {
    return Run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name",
                           "^" + QRegularExpression::escape(title) + "$"})
        .section('\n', 0, 0);
  }

  // The window's place on the screen, with the frame the window manager put around it.
  QRect Frame(const QString& window) const {
    const QString info = Run("xwininfo", {"-id", window});
    const auto number = [&](const char* label) {
      return QRegularExpression(QString(label) + R"(:\s*(-?\d+))").match(info).captured(1).toInt();
    };
    QRect frame(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                number("Height"));
    const QStringList extents = Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',');
    if (extents.size() == 4) {
      frame.adjust(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(), extents[3].toInt());
    }
    return frame;
  }

  QMap<QString, QString> tools;
  QString display;
  QProcessEnvironment environment;
  QProcess server, wm, program;
  QTemporaryDir dir;
};

TEST_F(X11SmallScreenTest, LeavingTheCabinetShowsTheDesktopWindowWithinTheScreen) {
  QDir home(dir.path());
  ASSERT_TRUE(home.mkpath("runtime") && home.mkpath("emu/shots") && home.mkpath("config/VexaFE"));
  QFile::setPermissions(dir.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Release 1.1 by its length, its first game with a picture: the wide window at its widest.
  QFile exe(dir.path() + "/emu/Vexa.exe");
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.write(QByteArray(664064, '\0'));
  exe.close();
  QFile shot(dir.path() + "/emu/shots/starglad.jpg");
  ASSERT_TRUE(shot.open(QIODevice::WriteOnly));
  shot.write(test::PictureBytes(Qt::red, {320, 240}));
  shot.close();
  QFile ini(dir.path() + "/config/VexaFE/VexaFE.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Settings]\nAppPath=" + QFile::encodeName(dir.path()) + "/emu\nLastUsedVersion=1.1\nLastUsedGame=0\n");
  ini.close();
  environment.insert("QT_QPA_PLATFORM", "xcb");
  environment.insert("XDG_RUNTIME_DIR", dir.path() + "/runtime");
  environment.insert("XDG_CONFIG_HOME", dir.path() + "/config");

  program.setProcessEnvironment(environment);
  program.start(QString::fromLocal8Bit(VEXA_FE2_PROGRAM), {"--cabinet"});
  ASSERT_TRUE(program.waitForStarted());
  QString cabinet;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(cabinet = Window(QString(kProgramTitle))).isEmpty(); }, 10000))
      << "no cabinet; the program " << (program.state() == QProcess::Running ? "runs" : "ended") << ": "
      << program.readAllStandardError().toStdString();
  Run("xdotool", {"windowfocus", "--sync", cabinet});
  Run("xdotool", {"key", "Escape"});

  QString desktop;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(desktop = Window("Vexa Front-End 2.2")).isEmpty(); }, 10000));
  const QRect screen(0, 0, 640, 480);
  // Framed and fitted a moment after it shows.
  QRect frame;
  EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(frame = Frame(desktop)); }, 5000))
      << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
  // As wide as the screen allows, the preview shown.
  EXPECT_GT(frame.width(), 600);
}
#endif

}  // namespace
