// The wide main window at the DPI it runs at: its size comes from twips, and
// its controls, placed for 96 DPI, grow with it, so that they fill the window
// as designed. Runs at 96 DPI with the other tests and once more at 144 DPI
// (Qt's own scaling off, as a desktop with a larger font DPI has it).
#include "main_window/form_main.h"
#include "support/main_window.h"
#include "widgets/click_label.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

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
