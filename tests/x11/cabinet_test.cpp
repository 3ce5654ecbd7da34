// The cabinet window against a real X server: a game played in the bezel from
// it, and the cabinet back in front afterwards with the same game selected
// and the keyboard and the pad working without a click. Run bare, under
// window managers, at other scales and in a Wayland session.
#include "cabinet/form_cabinet.h"

#include "core/launcher/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "stand_in/stand_in_control.h"
#include "support/modal.h"
#include "support/virtual_joystick.h"
#include "x11/x11_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QScreen>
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

}  // namespace
