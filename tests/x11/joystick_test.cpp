// Joysticks and keys against a real X server: a game in a window of its own
// has the joystick alone, and the X server's own key codes give the entries
// of the controller dialog's lists.
#include "core/catalogue/emulator.h"
#include "dialogs/controller/form_controller.h"
#include "main_window/form_main.h"
#include "support/virtual_joystick.h"
#include "x11/x11_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

using X11JoystickTest = test::X11EmulatorTest;

bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(10);
  return done();
}

// xdotool drives the X server: its keys go through XTEST, which XWayland
// (before 23) does not take, and under weston the compositor, not a client,
// decides which window has the keyboard.
}  // namespace

#ifdef VEXA_TEST_HAVE_SDL

TEST_F(X11JoystickTest, AGameInAWindowOfItsOwnHasTheJoystickAloneUntilTheFrontEndIsInFrontAgain) {
  const QString xdotool = test::XdotoolOnX11();
  if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool on X11";
  SdlJoysticks pads;
  test::VirtualJoystick joystick;
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(200);
  w.SetJoysticks(&pads);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(WaitUntil([&] { return pads.Count() == 1; }));

  standIn.SetWindow(QString(kEmulatorWindowTitle11), 0);
  joystick.Button(1, true);  // "Play"
  ASSERT_TRUE(WaitUntil([&] { return platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11)) != 0; }, 8000));
  joystick.Button(1, false);
  const quintptr game = platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11));
  // The game's window takes the focus, as a window manager gives it to a new window.
  ASSERT_EQ(QProcess::execute(xdotool, {"windowfocus", "--sync", QString::number(game)}), 0);
  ASSERT_TRUE(WaitUntil([&] { return !pads.Reading(); }));
  EXPECT_TRUE(WaitUntil([&] { return pads.Count() == 0; }));
  const int row = w.cmbGames->currentRow();
  joystick.Axis(1, 32767);
  QTest::qWait(300);
  joystick.Axis(1, 0);
  EXPECT_EQ(w.cmbGames->currentRow(), row);
  EXPECT_EQ(standIn.Runs().size(), 1);

  // Back in front (as the user brings it there), the joystick drives the list again.
  ASSERT_EQ(QProcess::execute(xdotool, {"windowfocus", "--sync", QString::number(w.winId())}), 0);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(WaitUntil([&] { return pads.Count() == 1; }));
  joystick.Axis(1, 32767);
  EXPECT_TRUE(WaitUntil([&] { return w.cmbGames->currentRow() == row + 1; }));
  joystick.Axis(1, 0);
}

#endif

TEST_F(X11JoystickTest, KeysPressedOnTheXServerGiveTheirEntries) {
  const QString xdotool = test::XdotoolOnX11();
  if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool on X11";
  formMain main(env.settings(), *platform, Layout::Wide);
  main.Load();
  formController d(main.Context());
  d.show();
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  const std::pair<const char*, const char*> keys[] = {
      {"Up", "Up"},         {"KP_Enter", "Gray Enter"}, {"Insert", "Insert"}, {"KP_Divide", "Gray /"},
      {"Delete", "Delete"}, {"Next", "Page Down"},      {"a", "A"},                {"KP_Left", "Numpad 4"},
  };
  int slot = 8;
  for (const auto& [key, name] : keys) {
    SCOPED_TRACE(key);
    d.cmbKey[slot]->setFocus();
    QTest::keyClick(d.cmbKey[slot], Qt::Key_F2);
    ASSERT_EQ(d.CapturingList(), slot);
    ASSERT_EQ(QProcess::execute(xdotool, {"key", "--clearmodifiers", key}), 0);
    EXPECT_TRUE(WaitUntil([&] { return d.CapturingList() < 0; }));
    EXPECT_EQ(d.cmbKey[slot]->currentText().toStdString(), name);
    ++slot;
  }
}
