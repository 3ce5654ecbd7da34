// The wide main window at the DPI it runs at: its size comes from twips, and
// its controls, placed for 96 DPI, grow with it, so that they fill the window
// as designed. Runs at 96 DPI with the other tests and once more at 144 DPI
// (Qt's own scaling off, as a desktop with a larger font DPI has it).
#include "main_window/form_main.h"
#include "support/main_window.h"
#include "support/pictures.h"
#include "widgets/click_label.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>

using namespace vexa;

namespace {

using FormMainDpiTest = test::MainWindowFixture;

}  // namespace

TEST_F(FormMainDpiTest, TheWideWindowsControlsGrowWithItsDpi) {
  auto w = Start();
  const double scale = w->logicalDpiX() / 96.0;
  const auto at = [&](int x, int y, int width, int height) {
    return QRect(qRound(x * scale), qRound(y * scale), qRound(width * scale), qRound(height * scale));
  };
  const auto near = [](const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
  };
  struct Control {
    QWidget* widget;
    QRect designed;  // at 96 DPI
  };
  const int preview = qRound(5910 * w->logicalDpiX() / 1440.0);
  const std::array<Control, 6> controls{{
      {w->cmbGames, at(8, 8, 310, 300)},  // 300 pixels high after start-up
      {w->Option1, at(8, 312, 56, 24)},
      {w->btnSetup, at(184, 312, 64, 24)},
      {w->Command1, at(254, 312, 64, 24)},
      {w->Image1, at(326, 8, 0, 285).adjusted(0, 0, preview, 0)},
      {w->lblCredits[0], at(326, 295, 0, 22).adjusted(0, 0, preview, 0)},
  }};
  for (const Control& c : controls) {
    EXPECT_TRUE(near(c.widget->geometry(), c.designed))
        << c.widget->objectName().toStdString() << " at " << w->logicalDpiX() << " DPI";
  }
  // The preview ends where the window's designed 11000 twips do, less the margin.
  w->setFixedWidth(qRound(11000 * w->logicalDpiX() / 1440.0));
  const int margin = w->width() - w->Image1->geometry().right();
  EXPECT_GT(margin, 0);
  EXPECT_LT(margin, qRound(20 * scale));
  // And the row of buttons lies under the list, inside the window.
  w->show();
  EXPECT_LT(w->Command1->mapTo(w.get(), w->Command1->rect().bottomLeft()).y(), w->height());
}

// Shown on a screen narrower than it (at 144 DPI the wide window is wider than
// the 800 pixels of the test's screen), the wide window keeps within the
// screen, its frame included: the preview gives up what the screen lacks, and
// everything the window shows lies inside it.
TEST_F(FormMainDpiTest, TheWideWindowKeepsWithinItsScreen) {
  env.write("shots/SFEXJ.jpg", test::PictureBytes(Qt::red, {320, 240}));  // the first game of release 0.9
  auto w = Start();
  ASSERT_TRUE(w->Image1->isVisibleTo(w.get()));
  w->move(-40, 10);
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  const QRect area = w->screen()->availableGeometry();
  const QRect frame = w->geometry().marginsAdded(w->windowHandle()->frameMargins());
  EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                                    << " on " << area.width() << "x" << area.height();
  const int designed = qRound(11000 * w->logicalDpiX() / 1440.0);
  EXPECT_EQ(w->width(), std::min(designed, area.width() - (frame.width() - w->width())));
  for (QWidget* control : w->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!control->isVisibleTo(w.get())) continue;
    const QRect place(control->mapTo(w.get(), QPoint(0, 0)), control->size());
    EXPECT_TRUE(w->rect().contains(place)) << control->objectName().toStdString();
  }
  EXPECT_GT(w->Image1->width(), qRound(5910 * w->logicalDpiX() / 1440.0) / 4);
}
