// The preview's picture on a real screen, in both layouts: read back from the
// X server, it fills the preview's area inside the window.
#include "core/catalogue/catalogue.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "support/temp_env.h"
#include "widgets/click_label.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr qint64 kRelease11Length = 664064;

// Red on the left half, blue on the right: a picture stretched over the whole
// area keeps that split at the area's middle.
QByteArray HalvesJpeg() {
  QImage image(160, 120, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter(&image).fillRect(80, 0, 80, 120, Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 95);
  return bytes;
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

class X11PreviewTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
    // The screen is read back from the root window, which shows nothing under XWayland.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) GTEST_SKIP() << "needs an X server that shows the screen";
    env.settings().Set("Settings", "AppPath", env.appPath());
    env.settings().Set("Settings", "LastUsedVersion", "1.1");
    env.writeSized("Vexa.exe", kRelease11Length);
  }

  test::TempEnv env;
  NullPlatform platform;
};

}  // namespace

TEST_P(X11PreviewTest, ThePictureFillsThePreviewOnScreen) {
  formMain w(env.settings(), platform, GetParam());
  w.Load();
  env.write("shots/" + RomsetOfSlot(w.gameTable(), 3) + ".jpg", HalvesJpeg());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const int bare = GetParam() == Layout::Wide ? w.width() : w.height();
  w.cmbGames->setCurrentRow(2);
  QDeadlineTimer deadline(5000);
  while (w.PreviewLoading() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(w.PreviewLoading());
  // The window has grown to show the preview; let the X server catch up.
  EXPECT_GT(GetParam() == Layout::Wide ? w.width() : w.height(), bare);
  QTest::qWait(300);

  const QRect area(w.Image1->mapToGlobal(QPoint(0, 0)), w.Image1->size());
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  ASSERT_TRUE(screen.rect().contains(area)) << "the preview lies off the screen";
  const auto at = [&](int x, int y) { return screen.pixelColor(area.x() + x, area.y() + y); };
  const int w4 = area.width() / 4;
  const int h2 = area.height() / 2;
  EXPECT_TRUE(Near(at(w4, h2), Qt::red)) << at(w4, h2).name().toStdString();
  EXPECT_TRUE(Near(at(3 * w4, h2), Qt::blue)) << at(3 * w4, h2).name().toStdString();
  // Stretched to the corners of its area.
  EXPECT_TRUE(Near(at(2, 2), Qt::red));
  EXPECT_TRUE(Near(at(area.width() - 3, area.height() - 3), Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, X11PreviewTest, ::testing::Values(Layout::Wide, Layout::Compact),
                         [](const auto& info) { return info.param == Layout::Wide ? "Wide" : "Compact"; });
