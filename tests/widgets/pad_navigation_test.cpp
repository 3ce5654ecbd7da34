// The pad navigation on its own: joystick input handed in as the device layer
// hands it, and a window of counters in place of the main window.
#include "widgets/pad_navigation.h"

#include "platform/joystick.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace vexa;

namespace {

class PadNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The joysticks are read only while the program is in front.
    front.show();
    QApplication::setActiveWindow(&front);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    nav.SetJoysticks(&pads);
    ASSERT_TRUE(pads.Reading());
  }

  void Direction(PadDirection direction, bool pressed) {
    PadInput input;
    input.kind = PadInput::Kind::Direction;
    input.direction = direction;
    input.pressed = pressed;
    emit pads.Input(input);
  }

  void Button(int button, PadRole role, bool pressed) {
    PadInput input;
    input.kind = PadInput::Kind::Button;
    input.button = button;
    input.role = role;
    input.pressed = pressed;
    emit pads.Input(input);
  }

  QWidget front;
  NullJoysticks pads;
  bool takesPresses = true;
  bool takesMoves = true;
  std::vector<int> steps;
  int plays = 0;
  std::vector<std::pair<int, bool>> buttons;  // the other buttons handed on: number, pressed
  PadNavigation nav{PadNavigation::Window{
      .takesPresses = [this] { return takesPresses; },
      .step = [this](int direction) {
        steps.push_back(direction);
        return takesMoves;
      },
      .play = [this] { ++plays; },
      .button = [this](const PadInput& input) { buttons.push_back({input.button, input.pressed}); },
  }};
};

TEST_F(PadNavigationTest, AHeldDirectionStepsAtOnceThenRepeatsAfterAPauseUntilLetGo) {
  QElapsedTimer clock;
  clock.start();
  Direction(PadDirection::Down, true);
  EXPECT_EQ(steps, std::vector<int>{3});
  QTest::qWait(300);
  if (clock.elapsed() < 450) EXPECT_EQ(steps.size(), 1u);  // the pause before the repeat is not over
  QTest::qWait(400);
  ASSERT_GT(steps.size(), 1u);
  EXPECT_EQ(steps.back(), 3);

  // Letting go of another direction leaves the held one repeating.
  Direction(PadDirection::Up, false);
  const size_t held = steps.size();
  QTest::qWait(150);
  EXPECT_GT(steps.size(), held);

  Direction(PadDirection::Down, false);
  const size_t stopped = steps.size();
  QTest::qWait(150);
  EXPECT_EQ(steps.size(), stopped);
}

TEST_F(PadNavigationTest, AMoveTheWindowRefusesLetsTheHeldDirectionGo) {
  Direction(PadDirection::Right, true);
  takesMoves = false;  // a game is being started
  QTest::qWait(700);
  EXPECT_EQ(steps, (std::vector<int>{2, 2}));  // the press, then one refused repeat
  takesMoves = true;
  QTest::qWait(150);
  EXPECT_EQ(steps.size(), 2u);
}

TEST_F(PadNavigationTest, PressesReachTheWindowOnlyWhileItTakesThem) {
  takesPresses = false;
  Direction(PadDirection::Left, true);
  Button(1, PadRole::None, true);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(plays, 0);

  takesPresses = true;
  Direction(PadDirection::Left, true);
  EXPECT_EQ(steps, std::vector<int>{1});
}

TEST_F(PadNavigationTest, TheFirstButtonOrAGamePadsAPlaysAndLetsTheDirectionGo) {
  struct Case {
    const char* name;
    int button;
    PadRole role;
    bool plays;
  } cases[] = {
      {"button 1", 1, PadRole::None, true},
      {"the pad's A in another place", 3, PadRole::A, true},
      {"button 2", 2, PadRole::None, false},
      {"the pad's Start", 4, PadRole::Start, false},
  };
  for (const Case& c : cases) {
    plays = 0;
    steps.clear();
    Direction(PadDirection::Down, true);
    Button(c.button, c.role, true);
    EXPECT_EQ(plays, c.plays ? 1 : 0) << c.name;
    Button(c.button, c.role, false);
    EXPECT_EQ(plays, c.plays ? 1 : 0) << c.name << ": a release plays nothing";
    QTest::qWait(600);
    // A button that plays lets the held direction go; another leaves it held.
    EXPECT_EQ(steps.size() > 1, !c.plays) << c.name;
    Direction(PadDirection::Down, false);
  }
}

TEST_F(PadNavigationTest, TheSwitchOffStopsReadingAndLetsTheDirectionGo) {
  Direction(PadDirection::Up, true);
  nav.SetOn(false);
  EXPECT_FALSE(pads.Reading());
  QTest::qWait(600);
  EXPECT_EQ(steps, std::vector<int>{0});
  Direction(PadDirection::Up, true);  // not read: nothing reaches the window
  EXPECT_EQ(steps.size(), 1u);

  nav.SetOn(true);
  EXPECT_TRUE(pads.Reading());
  nav.SetJoysticks(nullptr);
  EXPECT_FALSE(pads.Reading());
  EXPECT_EQ(nav.joysticks(), nullptr);
}

}  // namespace

TEST_F(PadNavigationTest, OtherButtonsArePassedOnPressedOnlyWhenTakenAndReleasedAlways) {
  Button(3, PadRole::None, true);
  Button(1, PadRole::None, true);  // plays: not passed on
  takesPresses = false;
  Button(4, PadRole::None, true);  // a press now is dropped ...
  Button(3, PadRole::None, false);  // ... a release never is
  Button(1, PadRole::None, false);
  EXPECT_EQ(buttons, (std::vector<std::pair<int, bool>>{{3, true}, {3, false}}));
  EXPECT_EQ(plays, 1);
}
