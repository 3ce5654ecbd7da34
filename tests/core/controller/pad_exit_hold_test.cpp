// The two-button hold that leaves the bezel, fed as the joysticks feed it.
#include "core/controller/pad_exit_hold.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

// Hold time in milliseconds for each PadExitHold below; every case waits twice this long, so a
// timer started by a valid pair has time to fire.
constexpr int kHoldMs = 150;

// One button event on one joystick; role None stands for a plain stick, whose buttons go by number
// rather than by a pad's layout.
PadInput Button(int joystick, int button, bool pressed, PadRole role = PadRole::None) {
  PadInput input;
  input.joystick = joystick;
  input.kind = PadInput::Kind::Button;
  input.button = button;
  input.role = role;
  input.pressed = pressed;
  return input;
}

struct HoldCase {
  const char* what;
  std::vector<PadInput> presses;
  bool leaves;
};

TEST(PadExitHoldTest, OnlyTheTwoButtonsOfOneJoystickHeldTheWholeTimeLeave) {
  const HoldCase cases[] = {
      {"buttons 9 and 10", {Button(1, 9, true), Button(1, 10, true)}, true},
      {"a pad's Back and Start", {Button(2, 5, true, PadRole::Back), Button(2, 7, true, PadRole::Start)}, true},
      {"button 9 alone", {Button(1, 9, true)}, false},
      {"9 and 10 of two joysticks", {Button(1, 9, true), Button(2, 10, true)}, false},
      {"Back and button 10", {Button(1, 5, true, PadRole::Back), Button(1, 10, true)}, false},
      {"let go before the second", {Button(1, 9, true), Button(1, 10, true), Button(1, 9, false)}, false},
      {"a direction is no button",
       {Button(1, 9, true), PadInput{1, PadInput::Kind::Direction, PadDirection::Up, 10, PadRole::None, true}},
       false},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new hold for each case, so a button left down by an earlier case cannot pair with this
    // one.
    PadExitHold hold(nullptr, kHoldMs);
    QSignalSpy held(&hold, &PadExitHold::Held);
    for (const PadInput& input : c.presses) hold.Feed(input);
    QTest::qWait(kHoldMs * 2);
    EXPECT_EQ(held.count(), c.leaves ? 1 : 0);
  }
}

TEST(PadExitHoldTest, LettingGoEarlyStartsTheSecondAfresh) {
  // The hold is 300 ms. Button 10 is released at 150 ms and pressed again, so at 375 ms the pair
  // has been down that long from the first press but only 225 ms from the second: no signal yet,
  // and it comes near 450 ms.
  PadExitHold hold(nullptr, kHoldMs * 2);
  QSignalSpy held(&hold, &PadExitHold::Held);
  hold.Feed(Button(1, 9, true));
  hold.Feed(Button(1, 10, true));
  QTest::qWait(kHoldMs);
  hold.Feed(Button(1, 10, false));
  hold.Feed(Button(1, 10, true));
  QTest::qWait(kHoldMs + kHoldMs / 2);  // the whole hold has passed since the first press, not since the second
  EXPECT_EQ(held.count(), 0);
  EXPECT_TRUE(held.wait(kHoldMs * 4));
}

}  // namespace
