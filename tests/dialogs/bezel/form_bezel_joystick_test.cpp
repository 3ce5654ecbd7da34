// Leaving the bezel with the pad alone: SDL read for real, a virtual game pad
// or joystick holding its two buttons.
#include "dialogs/bezel/form_bezel.h"

#include "platform/platform.h"
#include "support/temp_env.h"
#include "support/virtual_joystick.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class BezelJoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VEXA_NEEDS_SDL();
#ifdef VEXA_TEST_HAVE_SDL
    // Made only when SDL is present; otherwise pads stays null and context.Pads gets null.
    pads = std::make_unique<SdlJoysticks>();
#endif
    context.Shell = &platform;
    context.Settings = &env.settings();
    context.EntryText = "11 Street Fighter";
    context.Pads = pads.get();
  }

  // Polls every 5 ms through qWait so timers and pad events keep running, and checks once more at
  // the end so a condition met during the last wait still counts.
  bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
  }

  test::TempEnv env;
  NullPlatform platform;
  std::unique_ptr<Joysticks> pads;
  DialogContext context;
};

#ifdef VEXA_TEST_HAVE_SDL

TEST_F(BezelJoystickTest, HoldingSelectAndStartForASecondClosesTheBezelAsEscDoes) {
  test::VirtualJoystick pad(/*gamePad=*/true);  // Back is button 5, Start button 7
  formBezel bezel(context, "VeXa - Street Fighter", {});
  bezel.show();
  ASSERT_TRUE(pads->Reading());
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));

  // Let go too soon: the bezel stays.
  pad.Button(5, true);
  pad.Button(7, true);
  QTest::qWait(400);
  pad.Button(7, false);
  QTest::qWait(1000);
  EXPECT_TRUE(bezel.isVisible());

  QElapsedTimer held;
  // Start pressed again with Back still held; closing must take close to a second, with 950 ms
  // allowing for timer slack.
  pad.Button(7, true);
  held.start();
  ASSERT_TRUE(WaitUntil([&] { return !bezel.isVisible(); }));
  EXPECT_GE(held.elapsed(), 950);
  // Rejected is the result Esc gives too.
  EXPECT_EQ(bezel.result(), QDialog::Rejected);
}

TEST_F(BezelJoystickTest, APlainJoystickUsesButtonsNineAndTen) {
  test::VirtualJoystick joystick;
  formBezel bezel(context, "VeXa - Street Fighter", {});
  bezel.show();
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  joystick.Button(9, true);
  joystick.Button(10, true);
  ASSERT_TRUE(WaitUntil([&] { return !bezel.isVisible(); }));
}

TEST_F(BezelJoystickTest, WithTheSwitchOffTheBezelReadsNoJoystick) {
  test::VirtualJoystick joystick;
  // With the switch at 0 the bezel must not start reading the pads.
  context.Switches.UseJoystick = 0;
  formBezel bezel(context, "VeXa - Street Fighter", {});
  bezel.show();
  EXPECT_FALSE(pads->Reading());
  joystick.Button(9, true);
  joystick.Button(10, true);
  // Waits longer than the one-second hold, so a read of the buttons would have closed the bezel by
  // now.
  QTest::qWait(1300);
  EXPECT_TRUE(bezel.isVisible());
}

#endif

}  // namespace
