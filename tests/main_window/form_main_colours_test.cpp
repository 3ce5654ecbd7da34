// The main window's coloured lines, as they are drawn: the emulator's credit
// line in grey, the front end's on white in its box, the statistics in navy.
#include "main_window/form_main.h"

#include "support/main_window.h"
#include "widgets/click_label.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

class MainWindowColours : public test::MainWindowFixture {};

// The pixels of the label as drawn that are not its background.
QList<QColor> InkOf(QWidget* label) {
  const QImage image = label->grab().toImage();
  const QRgb background = label->palette().color(QPalette::Window).rgb();
  QList<QColor> ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != background) ink << QColor(image.pixel(x, y));
    }
  }
  return ink;
}

}  // namespace

TEST_F(MainWindowColours, CreditLinesAndStatisticsKeepTheirColours) {
  auto w = Start();
  ASSERT_FALSE(w->lblCredits[0]->text().isEmpty());
  ASSERT_FALSE(w->lblStats->text().isEmpty());

  // Grey, blended into the grey window: never darker than grey itself.
  const QList<QColor> grey = InkOf(w->lblCredits[0]);
  ASSERT_FALSE(grey.isEmpty());
  int darkest = 255;
  for (const QColor& c : grey) {
    EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << qPrintable(c.name());
    darkest = std::min(darkest, c.red());
  }
  EXPECT_GE(darkest, 128);
  EXPECT_LE(darkest, 200);

  // White inside the box, drawn by the label itself over whatever lies under it.
  QImage box(w->lblCredits[1]->size(), QImage::Format_RGB32);
  box.fill(Qt::red);
  w->lblCredits[1]->render(&box, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(QColor(box.pixel(2, 2)), QColor(Qt::white));
  EXPECT_EQ(QColor(box.pixel(box.width() - 3, box.height() - 3)), QColor(Qt::white));

  // Navy: blue above the other two wherever there is ink.
  const QList<QColor> navy = InkOf(w->lblStats);
  ASSERT_FALSE(navy.isEmpty());
  int bluest = 0;
  for (const QColor& c : navy) {
    EXPECT_GE(c.blue(), c.red()) << qPrintable(c.name());
    bluest = std::max(bluest, c.blue() - c.red());
  }
  EXPECT_GE(bluest, 60);
}
