// The wait after a start against a real X server: the emulator's window,
// found by its exact title, ends the wait at the next pass; a window of an
// earlier game, still open, does not.
#include "core/catalogue/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "stand_in/stand_in_control.h"
#include "support/modal.h"
#include "support/temp_env.h"
#include "x11/x11_fixture.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr int kPassMs = 400;

using X11WaitTest = test::X11EmulatorTest;

}  // namespace

TEST_F(X11WaitTest, AWindowThatAppearsMidWaitEndsItAtTheNextPass) {
  for (const QString title : {QString(kEmulatorWindowTitle09), QString(kEmulatorWindowTitle11)}) {
    formMain w(env.settings(), *platform, Layout::Wide);
    w.Load();
    w.SetLaunchPassLength(kPassMs);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // About 3.5 passes after the start. How long the start itself takes varies
    // with the machine's load, so the test asks for the end of the wait to come
    // at the first pass after the window appeared, not for a count of passes.
    const QDateTime appears = QDateTime::currentDateTime().addMSecs(kPassMs * 7 / 2);
    standIn.SetWindowAt(title, appears);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    const qint64 endedAfterAppearing = appears.msecsTo(QDateTime::currentDateTime());
    EXPECT_GE(endedAfterAppearing, 0) << title.toStdString();
    EXPECT_LT(endedAfterAppearing, kPassMs + kPassMs / 2) << title.toStdString();
    EXPECT_LT(w.LastLaunchPasses(), 11) << title.toStdString();
    EXPECT_TRUE(platform->FindTopLevelWindow(title)) << title.toStdString();
    EndStandIns();
  }
}

TEST_F(X11WaitTest, TheWindowEndsTheWaitAsItShowsNotAtTheEndOfAPass) {
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(20000);  // a pass far longer than the test may take
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QDateTime appears = QDateTime::currentDateTime().addMSecs(1000);
  standIn.SetWindowAt(QString(kEmulatorWindowTitle11), appears);
  QTest::mouseClick(w.Command1, Qt::LeftButton);
  const qint64 endedAfterAppearing = appears.msecsTo(QDateTime::currentDateTime());
  EXPECT_GE(endedAfterAppearing, 0);
  EXPECT_LT(endedAfterAppearing, 3000) << "the window system told of the window";
  EXPECT_EQ(w.LastLaunchPasses(), 1);
}

// An earlier game's window, still open, tells nothing of the new start: its
// error output is still read, and only a window the new start opens ends the wait.
class X11WaitBesideAnEarlierGameTest : public X11WaitTest {
 protected:
  // Plays a game whose window stays open, as a game left running does.
  void PlayAnEarlierGame(formMain& w) {
    standIn.SetWindow(QString(kEmulatorWindowTitle11), 0);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_TRUE(platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11)));
    standIn.SetWindow(QString(), 0);
  }
};

TEST_F(X11WaitBesideAnEarlierGameTest, TheNewStartsErrorIsShown) {
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(kPassMs);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  PlayAnEarlierGame(w);
  // The emulator prints its error some time after it started.
  standIn.SetOutput("ERROR: rom set not found\n");
  standIn.SetOutputDelay(kPassMs * 3 / 2);
  const auto seen = test::CloseMessageBoxes([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); });
  ASSERT_EQ(seen.size(), 1u) << "after " << w.LastLaunchPasses() << " passes";
  EXPECT_EQ(seen[0].text, "ERROR: rom set not found\n");
  EXPECT_GE(w.LastLaunchPasses(), 2);
}

TEST_F(X11WaitBesideAnEarlierGameTest, TheNewStartsWindowEndsTheWait) {
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(kPassMs);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  PlayAnEarlierGame(w);
  const QDateTime appears = QDateTime::currentDateTime().addMSecs(kPassMs * 7 / 2);
  standIn.SetWindowAt(QString(kEmulatorWindowTitle11), appears);
  QTest::mouseClick(w.Command1, Qt::LeftButton);
  const qint64 endedAfterAppearing = appears.msecsTo(QDateTime::currentDateTime());
  EXPECT_GE(endedAfterAppearing, 0) << "the earlier game's window ended the wait";
  EXPECT_LT(endedAfterAppearing, kPassMs + kPassMs / 2);
  EXPECT_LT(w.LastLaunchPasses(), 11);
}

TEST_F(X11WaitBesideAnEarlierGameTest, TheBezelTakesInTheNewStartsWindow) {
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(kPassMs);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  PlayAnEarlierGame(w);
  const quintptr earlier = platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11));
  w.UseBezel = 1;
  standIn.SetWindow(QString(kEmulatorWindowTitle11), 0);
  quintptr held = 0;
  EXPECT_TRUE(test::WithBezel([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); },
                              [&](formBezel& bezel) {
                                EXPECT_TRUE(QTest::qWaitFor([&] { return bezel.EmulatorWindow != 0; }, 10000));
                                held = bezel.EmulatorWindow;
                              }));
  EXPECT_NE(held, 0u);
  EXPECT_NE(held, earlier) << "the bezel took the earlier game's window";
}

TEST_F(X11WaitTest, AWindowWithAnotherTitleDoesNotEndTheWait) {
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(100);
  w.show();
  standIn.SetWindow(QString(kEmulatorWindowTitle11) + " ", 0);
  QTest::mouseClick(w.Command1, Qt::LeftButton);
  EXPECT_EQ(w.LastLaunchPasses(), 11);
  EXPECT_TRUE(platform->FindTopLevelWindow(QString(kEmulatorWindowTitle11) + " ")) << "the window was there";
}

TEST_F(X11WaitTest, AClickDuringTheWaitIsDroppedNotKeptForLater) {
  const QString xdotool = test::XdotoolOnX11();
  if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool on X11";
  formMain w(env.settings(), *platform, Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(150);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QPoint play = w.Command1->mapToGlobal(w.Command1->rect().center());
  int clicked = -1;
  QTimer::singleShot(300, &w, [&] {
    clicked = QProcess::execute(xdotool, {"mousemove", QString::number(play.x()), QString::number(play.y()),
                                          "click", "1"});
  });
  QTest::mouseClick(w.Command1, Qt::LeftButton);
  ASSERT_EQ(clicked, 0);
  EXPECT_EQ(w.LastLaunchPasses(), 11);
  QTest::qWait(300);  // a click kept back would land now
  EXPECT_EQ(standIn.Runs().size(), 1);
}
