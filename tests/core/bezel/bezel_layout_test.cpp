// The bezel's rules without a window: where the host area lies, where the
// emulator's window lies in it, and what the "BG" settings give.
#include "core/bezel/bezel_layout.h"

#include "common/settings_store.h"
#include "support/temp_env.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(BezelLayout, HostAreaIsCentredAndEightPixelsLessHigh) {
  struct Case {
    QSize inner, host;
    QRect area;
  };
  const Case cases[] = {
      {{1024, 768}, {640, 480}, {192, 148, 640, 472}},
      {{1024, 768}, {1024, 768}, {0, 4, 1024, 760}},
      {{1023, 767}, {640, 480}, {191, 147, 640, 472}},   // odd differences drop the half
      {{800, 600}, {1024, 768}, {-112, -80, 1024, 760}},  // larger than the window: cut at its edges
      {{799, 599}, {1024, 768}, {-112, -80, 1024, 760}},  // a negative half drops toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(HostArea(c.inner, c.host), c.area) << c.inner.width() << "x" << c.inner.height();
}

TEST(BezelLayout, AWindowWithoutAFrameGetsTheWholeChosenSize) {
  // X11: nothing to cut, so the host area is the full resolution, centred.
  EXPECT_EQ(HostArea({1024, 768}, {640, 480}, false), QRect(192, 144, 640, 480));
  EXPECT_EQ(HostArea({800, 600}, {1024, 768}, false), QRect(-112, -84, 1024, 768));
  EXPECT_EQ(EmbeddedPlacement({800, 600}, 0, 0), QRect(0, 0, 800, 600));
}

TEST(BezelLayout, TheEmulatorsWindowHasItsFrameAndCaptionOutsideTheHostArea) {
  // A Windows frame of 4 and caption of 19: the top frame and caption lie above.
  EXPECT_EQ(EmbeddedPlacement({640, 480}, 4, 23), QRect(-3, -23, 648, 503));
  EXPECT_EQ(EmbeddedPlacement({1024, 768}, 4, 23), QRect(-3, -23, 1032, 791));
}

TEST(BezelLayout, HostSizesByMenuIndex) {
  EXPECT_EQ(HostSizeOfIndex(2), QSize(640, 480));
  EXPECT_EQ(HostSizeOfIndex(3), QSize(800, 600));
  EXPECT_EQ(HostSizeOfIndex(4), QSize(1024, 768));
  for (int other : {-1, 0, 1, 5}) EXPECT_FALSE(HostSizeOfIndex(other)) << other;
}

TEST(BezelLayout, StoredSizeIndexFallsBackTo640x480) {
  struct Case {
    const char* stored;  // nullptr: nothing stored
    int index;
  };
  const Case cases[] = {
      {nullptr, 2}, {"2", 2}, {"3", 3}, {"4", 4}, {" 4 ", 4}, {"3.4", 3}, {"&H3", 3},
      {"2.5", 2},   // a half goes to the even neighbour
      {"3.5", 4},
      {"0", 2},     // would open the file picker at opening
      {"1", 2}, {"5", 2}, {"-3", 2}, {"1E400", 2}, {"abc", 2}, {"", 2},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    if (c.stored) env.settings().Set("BG", "Size", c.stored);
    EXPECT_EQ(StoredSizeIndex(env.settings()), c.index) << (c.stored ? c.stored : "(none)");
  }
}

TEST(BezelLayout, EachGameKeepsItsOwnBackground) {
  test::TempEnv env;
  SettingsStore& s = env.settings();
  const QString a = "11 Street Fighter EX 2 PLUS (JP 990611)";
  const QString b = "12 Kikaioh (JP) / bootleg \\ test";  // separators in a key
  EXPECT_EQ(StoredBackground(s, a, "/shots/preview.jpg"), "/shots/preview.jpg");
  StoreBackground(s, a, "/pics/a.jpg");
  StoreBackground(s, b, "/pics/b.bmp");
  EXPECT_EQ(StoredBackground(s, a, "/shots/preview.jpg"), "/pics/a.jpg");
  EXPECT_EQ(StoredBackground(s, b, "/shots/preview.jpg"), "/pics/b.bmp");
  EXPECT_EQ(StoredBackground(s, "13 Other (JP)", "/shots/other.jpg"), "/shots/other.jpg");
  StoreSizeIndex(s, 3);
  EXPECT_EQ(s.Get("BG", "Size", "?"), "3");

  // Without a selected game there is nowhere to keep one.
  StoreBackground(s, "", "/pics/none.jpg");
  EXPECT_EQ(StoredBackground(s, "", "/shots/preview.jpg"), "/shots/preview.jpg");
}
