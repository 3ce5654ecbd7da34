// The SDL joysticks read for real, with SDL's virtual joysticks standing in
// for devices: what reaches the window thread, in which order and numbering,
// plugging in and out, and nothing read while reading is off.
#include "platform/joystick.h"
#include "support/virtual_joystick.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

using namespace vexa;

namespace {

constexpr int kWaitMs = 2000;

struct Seen {
  int joystick;
  PadInput::Kind kind;
  int what;  // the button, or the direction as a number
  bool pressed;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{joystick " << s.joystick << (s.kind == PadInput::Kind::Button ? ", button " : ", direction ")
             << s.what << (s.pressed ? ", pressed}" : ", released}");
}

Seen B(int joystick, int button, bool pressed) { return {joystick, PadInput::Kind::Button, button, pressed}; }
Seen D(int joystick, PadDirection d, bool pressed) {
  return {joystick, PadInput::Kind::Direction, static_cast<int>(d), pressed};
}

class SdlJoysticksTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef VEXA_TEST_HAVE_SDL
    GTEST_SKIP() << "built without SDL";
#else
    auto sdl = std::make_unique<SdlJoysticks>();
    ASSERT_TRUE(sdl->Available());
    pads = std::move(sdl);
    QObject::connect(pads.get(), &Joysticks::Input, pads.get(), [this](const PadInput& input) {
      EXPECT_EQ(QThread::currentThread(), qApp->thread());
      const int what = input.kind == PadInput::Kind::Button ? input.button : static_cast<int>(input.direction);
      seen.push_back({input.joystick, input.kind, what, input.pressed});
      roles.push_back(input.role);
    });
#endif
  }

  // Waits until `count` inputs have arrived (or the time is up).
  bool WaitFor(size_t count) {
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < count && clock.elapsed() < kWaitMs) QTest::qWait(5);
    return seen.size() >= count;
  }
  bool WaitForCount(int count) {
    QElapsedTimer clock;
    clock.start();
    while (pads->Count() != count && clock.elapsed() < kWaitMs) QTest::qWait(5);
    return pads->Count() == count;
  }

  std::unique_ptr<Joysticks> pads;
  std::vector<Seen> seen;
  std::vector<PadRole> roles;
};

#ifdef VEXA_TEST_HAVE_SDL

TEST_F(SdlJoysticksTest, ButtonsStickAndHatArriveOnTheWindowThreadAsPressesAndReleases) {
  test::VirtualJoystick joystick;
  ASSERT_TRUE(joystick.Attached());
  const auto lease = pads->KeepReading();
  ASSERT_TRUE(WaitForCount(1));

  joystick.Button(7, true);
  ASSERT_TRUE(WaitFor(1));
  joystick.Button(7, false);
  ASSERT_TRUE(WaitFor(2));
  // A push inside the dead zone is no direction; past it, it is one, until it comes back.
  joystick.Axis(0, 9000);
  QTest::qWait(60);
  joystick.Axis(0, 30000);
  ASSERT_TRUE(WaitFor(3));
  joystick.Axis(0, 15000);  // still past the point where it counts as let go
  QTest::qWait(60);
  joystick.Axis(0, 0);
  ASSERT_TRUE(WaitFor(4));
  joystick.Axis(1, -32768);
  ASSERT_TRUE(WaitFor(5));
  joystick.Axis(1, 0);
  ASSERT_TRUE(WaitFor(6));
  // The hat: down and left at once are two directions.
  joystick.Hat(SDL_HAT_LEFTDOWN);
  ASSERT_TRUE(WaitFor(8));
  joystick.Hat(SDL_HAT_CENTERED);
  ASSERT_TRUE(WaitFor(10));

  const std::vector<Seen> expected = {
      B(1, 7, true), B(1, 7, false), D(1, PadDirection::Right, true), D(1, PadDirection::Right, false),
      D(1, PadDirection::Up, true), D(1, PadDirection::Up, false), D(1, PadDirection::Left, true),
      D(1, PadDirection::Down, true), D(1, PadDirection::Left, false), D(1, PadDirection::Down, false)};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(roles.front(), PadRole::None);  // a plain joystick has no pad layout
}

TEST_F(SdlJoysticksTest, JoysticksAreNumberedInTheOrderTheyCameAndUnpluggingLetsGoOfWhatWasHeld) {
  const auto lease = pads->KeepReading();
  test::VirtualJoystick first;
  ASSERT_TRUE(WaitForCount(1));
  test::VirtualJoystick second;
  ASSERT_TRUE(WaitForCount(2));
  QSignalSpy counts(pads.get(), &Joysticks::CountChanged);

  second.Button(3, true);
  ASSERT_TRUE(WaitFor(1));
  first.Button(16, true);
  ASSERT_TRUE(WaitFor(2));
  first.Unplug();
  ASSERT_TRUE(WaitForCount(1));
  ASSERT_TRUE(WaitFor(3));
  // The second joystick is now the first.
  second.Button(4, true);
  ASSERT_TRUE(WaitFor(4));
  EXPECT_EQ(seen, (std::vector<Seen>{B(2, 3, true), B(1, 16, true), B(1, 16, false), B(1, 4, true)}));
  EXPECT_FALSE(counts.isEmpty());
  EXPECT_EQ(counts.last().at(0).toInt(), 1);
}

TEST_F(SdlJoysticksTest, AGamePadsButtonsCarryWhatThePadCallsThem) {
  const auto lease = pads->KeepReading();
  test::VirtualJoystick pad(/*gamePad=*/true);
  ASSERT_TRUE(WaitForCount(1));
  for (int button : {1, 5, 7, 2, 3, 4, 6, 8}) pad.Button(button, true);
  ASSERT_TRUE(WaitFor(8));
  std::map<int, PadRole> byButton;
  for (size_t i = 0; i < seen.size(); ++i) byButton[seen[i].what] = roles[i];
  // The guide button (6) and a shoulder (8) are none the front end uses.
  EXPECT_EQ(byButton, (std::map<int, PadRole>{{1, PadRole::A},
                                              {2, PadRole::B},
                                              {3, PadRole::X},
                                              {4, PadRole::Y},
                                              {5, PadRole::Back},
                                              {6, PadRole::None},
                                              {7, PadRole::Start},
                                              {8, PadRole::None}}));
}

TEST_F(SdlJoysticksTest, WhileNobodyReadsEveryJoystickIsClosedAndNothingArrives) {
  test::VirtualJoystick joystick;
  auto lease = pads->KeepReading();
  EXPECT_TRUE(lease);  // a lease held tells so
  ASSERT_TRUE(WaitForCount(1));
  joystick.Button(2, true);
  ASSERT_TRUE(WaitFor(1));
  // A second lease keeps reading on when the first ends.
  auto other = pads->KeepReading();
  lease.reset();
  EXPECT_TRUE(pads->Reading());
  other.reset();
  EXPECT_FALSE(pads->Reading());
  ASSERT_TRUE(WaitForCount(0));
  ASSERT_TRUE(WaitFor(2));
  EXPECT_EQ(seen.back(), B(1, 2, false));  // what was held is let go on closing

  joystick.Button(2, false);
  joystick.Button(3, true);
  QTest::qWait(200);
  EXPECT_EQ(seen.size(), 2u);

  // Reading again finds the joystick that stayed plugged in, and one plugged in meanwhile.
  test::VirtualJoystick later;
  lease = pads->KeepReading();
  ASSERT_TRUE(WaitForCount(2));
  later.Button(1, true);
  ASSERT_TRUE(WaitFor(3));
  EXPECT_EQ(seen.back(), B(2, 1, true));
}

TEST_F(SdlJoysticksTest, ALeaseOutlivingTheJoysticksEndsQuietly) {
  auto lease = pads->KeepReading();
  pads.reset();
  lease.reset();
}

#endif

}  // namespace
