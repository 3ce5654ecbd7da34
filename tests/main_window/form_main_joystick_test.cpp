// The main window driven by a joystick: SDL read for real, with a virtual
// joystick in place of a device, and "Play" starting the stand-in emulator.
#include "main_window/form_main.h"

#include "core/catalogue/catalogue.h"
#include "dialogs/controller/form_controller.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/pictures.h"
#include "support/virtual_joystick.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr int kWaitMs = 2000;

class JoystickMainWindowTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    VEXA_NEEDS_SDL();
    MainWindowFixture::SetUp();
    env.settings().Set("Settings", "LastUsedVersion", "0.9");
    ASSERT_TRUE(test::StandIn::InstallAs(env.appPath() + "Vexa.exe"));
    for (const QString& row : ReleaseTable("0.9")) {
      env.write("shots/" + row.section('|', 1) + ".jpg", test::PictureBytes(Qt::gray));
    }
#ifdef VEXA_TEST_HAVE_SDL
    pads = std::make_unique<SdlJoysticks>();
#endif
  }

  std::unique_ptr<formMain> Start(Layout layout = Layout::Wide) {
    auto w = std::make_unique<formMain>(env.settings(), platform, layout);
    w->Load();
    w->SetLaunchPassLength(100);
    w->SetJoysticks(pads.get());
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return w;
  }

  // Waits until `done` holds or the time is up; says whether it holds.
  static bool WaitUntil(const std::function<bool()>& done, int ms = kWaitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
  }

  test::StandIn standIn;
  std::unique_ptr<Joysticks> pads;
};

#ifdef VEXA_TEST_HAVE_SDL

TEST_F(JoystickMainWindowTest, DirectionsMoveTheSelectionAndAHeldOneRepeatsWithThePreviewFollowing) {
  test::VirtualJoystick joystick;
  auto w = Start();
  ASSERT_TRUE(pads->Reading());
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  w->cmbGames->setCurrentRow(0);

  // A tap moves one line.
  joystick.Axis(1, 32767);
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() == 1; }));
  joystick.Axis(1, 0);
  QTest::qWait(700);
  EXPECT_EQ(w->cmbGames->currentRow(), 1);

  // Held, it repeats after a pause, and stops where it is let go.
  joystick.Hat(SDL_HAT_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() == 2; }));
  QTest::qWait(250);
  EXPECT_EQ(w->cmbGames->currentRow(), 2);  // no repeat before the pause is over
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() >= 6; }));
  joystick.Hat(SDL_HAT_CENTERED);
  QTest::qWait(100);
  const int stopped = w->cmbGames->currentRow();
  QTest::qWait(300);
  EXPECT_EQ(w->cmbGames->currentRow(), stopped);
  const QString romset = ReleaseTable("0.9").at(stopped).section('|', 1);
  EXPECT_TRUE(w->PreviewPicture.endsWith(romset + ".jpg")) << w->PreviewPicture.toStdString();

  // Up goes back a line; left and right turn a page; the ends hold.
  joystick.Axis(1, -32768);
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() == stopped - 1; }));
  joystick.Axis(1, 0);
  joystick.Axis(0, 32767);
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() > stopped + 1; }));
  joystick.Axis(0, 0);
  QTest::qWait(50);
  joystick.Axis(0, -32768);
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() == 0; }));
  joystick.Axis(0, 0);
}

TEST_F(JoystickMainWindowTest, TheCompactWindowsDropDownFollows) {
  test::VirtualJoystick joystick;
  auto w = Start(Layout::Compact);
  ASSERT_NE(w->cmbGamesDropDown, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  w->cmbGames->setCurrentRow(4);
  joystick.Hat(SDL_HAT_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return w->cmbGames->currentRow() == 5; }));
  joystick.Hat(SDL_HAT_CENTERED);
  EXPECT_EQ(w->cmbGamesDropDown->currentIndex(), 5);
}

TEST_F(JoystickMainWindowTest, ButtonOnePlaysTheSelectedGame) {
  test::VirtualJoystick pad(/*gamePad=*/true);
  auto w = Start();
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  w->cmbGames->setCurrentRow(10);
  pad.Button(2, true);  // "B" plays nothing
  QTest::qWait(150);
  EXPECT_TRUE(standIn.Runs().isEmpty());
  pad.Button(1, true);  // "A", the first button
  ASSERT_TRUE(WaitUntil([&] { return standIn.Runs().size() == 1; }, 5000));
  EXPECT_EQ(standIn.Runs().at(0).arguments.value(0), "11");
  pad.Button(1, false);
}

TEST_F(JoystickMainWindowTest, TheSwitchOffOrAWindowOverTheListLeavesTheListAlone) {
  test::VirtualJoystick joystick;
  auto w = Start();
  EXPECT_EQ(w->UseJoystick, 1);  // on unless the user turned it off
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  w->cmbGames->setCurrentRow(3);

  // A dialog over the window: the list does not move under it.
  test::WithModal([&] { w->ShowControllerDialog(); },
                  [&](QWidget* dialog) {
                    joystick.Button(1, true);
                    joystick.Axis(1, 32767);
                    QTest::qWait(200);
                    joystick.Axis(1, 0);
                    joystick.Button(1, false);
                    QTest::qWait(50);
                    QTest::keyClick(dialog, Qt::Key_Escape);
                  });
  EXPECT_EQ(w->cmbGames->currentRow(), 3);
  EXPECT_TRUE(standIn.Runs().isEmpty());

  // Off: the joysticks are not even read; the switch is kept for the next start.
  FrontEndSwitches switches = w->Switches();
  switches.UseJoystick = false;
  w->SetSwitches(switches);
  EXPECT_FALSE(pads->Reading());
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 0; }));
  joystick.Axis(1, 32767);
  QTest::qWait(200);
  joystick.Axis(1, 0);
  EXPECT_EQ(w->cmbGames->currentRow(), 3);
  w->close();
  EXPECT_EQ(env.settings().Get("Settings", "UseJoystick", "?"), "0");

  auto again = Start();
  EXPECT_EQ(again->UseJoystick, 0);
  EXPECT_FALSE(pads->Reading());
}

// Whether the front end reads while it is not in front is tested against a real
// X server (tests/x11), where another program's window can take the focus.

#endif

}  // namespace
