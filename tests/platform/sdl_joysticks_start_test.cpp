// The joysticks cost a start nothing: SDL (its libraries, its connection to the
// session bus, its scan of the input devices) is set up only once something
// reads them, which the windows do once they are up and in front.
#include "support/virtual_joystick.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

#ifdef VEXA_TEST_HAVE_SDL

TEST(SdlJoysticksStart, SdlIsSetUpOnlyWhenTheJoysticksAreFirstReadAndShutDownWithThem) {
  // Nothing else in this process holds SDL's joysticks now.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
  const auto sdlUp = [] { return SDL_WasInit(SDL_INIT_JOYSTICK) != 0; };
  const auto waitUntil = [](const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 3000) QTest::qWait(5);
    return done();
  };
  {
    SdlJoysticks pads;
    QTest::qWait(200);  // time enough for a start that did not wait for reading
    EXPECT_FALSE(sdlUp());
    EXPECT_EQ(pads.Count(), 0);

    const std::shared_ptr<void> lease = pads.KeepReading();
    EXPECT_TRUE(waitUntil(sdlUp));
    // Plugged in now, it is seen as one plugged in while the program runs.
    test::VirtualJoystick joystick;
    ASSERT_TRUE(joystick.Attached());
    EXPECT_TRUE(waitUntil([&] { return pads.Count() == 1; }));
  }
  EXPECT_FALSE(sdlUp());
}

#ifdef __linux__
// Nor does the reading thread start before the joysticks are wanted.
TEST(SdlJoysticksStart, TheReadingThreadStartsWhenTheJoysticksAreFirstWanted) {
  const auto threads = [] {
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
  };
  const QSet<QString> before = threads();
  SdlJoysticks pads;
  QTest::qWait(50);
  EXPECT_TRUE(threads().subtract(before).isEmpty());
  const std::shared_ptr<void> lease = pads.KeepReading();
  EXPECT_FALSE(threads().subtract(before).isEmpty());
}
#endif

#endif
