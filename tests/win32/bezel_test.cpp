// The bezel on Windows, with the stand-in's real window: taken into the host
// area with SetParent, placed so that its frame and caption bar are cut off,
// placed again on a resolution change, and given back on Esc.
#include "core/catalogue/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "support/modal.h"
#include "win32/win32_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vexa;
using test::WaitUntil;

namespace {

// Where a child window stands in its parent's client coordinates.
QRect PlaceInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT topLeft{r.left, r.top};
  ScreenToClient(GetAncestor(child, GA_PARENT), &topLeft);
  return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), static_cast<int>(r.right - r.left),
          static_cast<int>(r.bottom - r.top)};
}

// The emulator's window in a host area of `resolution`: frame and caption bar above the area.
QRect ExpectedPlace(const QSize& resolution) {
  const int frame = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int border = caption > 0 ? frame + caption : 23;
  return {1 - frame, -border, resolution.width() + 2 * frame, resolution.height() + border};
}

// Esc as the keyboard gives it, to the window that has the focus.
void PressEscape() {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof(INPUT));
}

TEST(Win32Bezel, TakesTheEmulatorsWindowInPlacesItAndGivesItBackOnEsc) {
  test::Win32Emulator emu(QStringLiteral("Vexa emulator folder"));
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  ASSERT_TRUE(emu.standIn().Tell({"window=1.1"}));
  formMain w(emu.settings(), emu.platform(), Layout::Wide);
  w.Load();
  w.UseBezel = 1;
  w.show();

  bool embedded = false;
  HWND emulator = nullptr;
  HWND host = nullptr;
  QRect placed640, placed1024;
  QSize host640;
  bool visibleInside = false;
  bool closedByEsc = false;
  QString notEmbedded;
  EXPECT_TRUE(test::WithBezel([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); },
                              [&](formBezel& bezel) {
                                embedded = WaitUntil([&] { return bezel.EmulatorWindow != 0; }, 10000);
                                if (!embedded) {
                                  const quintptr found =
                                      emu.platform().FindTopLevelWindow(QString(kEmulatorWindowTitle11));
                                  notEmbedded = QGuiApplication::platformName() + u' ' +
                                                QStringLiteral("found=%1 timer=%2 visible=%3 stand-in: %4")
                                                    .arg(found)
                                                    .arg(bezel.Timer1->isActive())
                                                    .arg(bezel.isVisible())
                                                    .arg(emu.standIn().Events("window").join(' '));
                                }
                                emulator = reinterpret_cast<HWND>(bezel.EmulatorWindow);
                                host = reinterpret_cast<HWND>(bezel.Picture1->winId());
                                if (embedded) {
                                  QTest::qWait(200);
                                  visibleInside = GetAncestor(emulator, GA_PARENT) == host && IsWindowVisible(emulator);
                                  placed640 = PlaceInParent(emulator);
                                  RECT client{};
                                  GetClientRect(host, &client);  // in the screen's pixels, at any scale
                                  host640 = {static_cast<int>(client.right), static_cast<int>(client.bottom)};
                                  bezel.mnuOptions[4]->trigger();  // 1024x768
                                  placed1024 = PlaceInParent(emulator);
                                }
                                // The key goes to the bezel when it has the focus, as after a click on it.
                                bezel.activateWindow();
                                SetForegroundWindow(reinterpret_cast<HWND>(bezel.winId()));
                                SetFocus(reinterpret_cast<HWND>(bezel.winId()));
                                QTest::qWait(100);
                                PressEscape();
                                closedByEsc = WaitUntil([&] { return !bezel.isVisible(); }, 5000);
                              }))
      << "no bezel";
  ASSERT_TRUE(embedded) << notEmbedded.toStdString();
  EXPECT_TRUE(visibleInside);
  EXPECT_EQ(placed640, ExpectedPlace({640, 480}));
  // At a scale that does not divide the host area's size it may be a pixel larger.
  EXPECT_TRUE(host640.width() >= 640 && host640.width() <= 641 && host640.height() >= 472 && host640.height() <= 473)
      << host640.width() << "x" << host640.height();
  EXPECT_EQ(placed1024, ExpectedPlace({1024, 768}));
  EXPECT_TRUE(closedByEsc) << "keys the stand-in got: "
                           << emu.standIn().Events("key").join(' ').toStdString();

  // Given back: the desktop is its parent again and it is hidden, then it is
  // asked to close.
  ASSERT_TRUE(emu.standIn().WaitFor("close"));
  EXPECT_EQ(emu.standIn().Events("close").first().section(' ', 2), "toplevel=1 visible=0");
}

}  // namespace
