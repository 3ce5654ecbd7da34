// Joysticks on Windows, SDL's Windows build read for real with its virtual
// joysticks, against the stand-in emulator's real window: a game in a window
// of its own has the joystick alone until the front end is in front again,
// and the pad's two buttons close the bezel around the embedded game and give
// its window back, as Esc does.
#include "core/catalogue/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "support/modal.h"
#include "support/virtual_joystick.h"
#include "win32/win32_fixture.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vexa;
using test::WaitUntil;

namespace {

// Puts a window in front as a click on it would: wine (like Windows) gives
// the foreground to the process that asks while it has it.
void BringToFront(HWND window) {
  ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
}

}  // namespace

#ifdef VEXA_TEST_HAVE_SDL

TEST(Win32Joystick, AGameInAWindowOfItsOwnHasTheJoystickAloneUntilTheFrontEndIsInFrontAgain) {
  test::Win32Emulator emu;
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  ASSERT_TRUE(emu.standIn().Tell({"window=1.1"}));
  SdlJoysticks pads;
  test::VirtualJoystick joystick;
  ASSERT_TRUE(joystick.Attached());
  formMain w(emu.settings(), emu.platform(), Layout::Wide);
  w.Load();
  w.SetLaunchPassLength(200);
  w.SetJoysticks(&pads);
  w.show();
  BringToFront(reinterpret_cast<HWND>(w.winId()));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(WaitUntil([&] { return pads.Count() == 1; }));

  joystick.Button(1, true);  // "Play"
  ASSERT_TRUE(WaitUntil([&] { return emu.standIn().Events("window").size() == 1; }, 30000));
  joystick.Button(1, false);
  const quintptr game = emu.platform().FindTopLevelWindow(QString(kEmulatorWindowTitle11));
  ASSERT_NE(game, 0u);
  // The game's window in front, as the system puts a new window there.
  BringToFront(reinterpret_cast<HWND>(game));
  ASSERT_TRUE(WaitUntil([&] { return !pads.Reading(); })) << "the front end still reads the joystick";
  EXPECT_TRUE(WaitUntil([&] { return pads.Count() == 0; }));
  const int row = w.cmbGames->currentRow();
  joystick.Axis(1, 32767);
  joystick.Button(1, true);
  QTest::qWait(300);
  joystick.Axis(1, 0);
  joystick.Button(1, false);
  EXPECT_EQ(w.cmbGames->currentRow(), row);
  EXPECT_EQ(emu.standIn().Runs().size(), 1);

  // Back in front, the joystick drives the list again.
  BringToFront(reinterpret_cast<HWND>(w.winId()));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  ASSERT_TRUE(WaitUntil([&] { return pads.Count() == 1; }));
  joystick.Axis(1, 32767);
  EXPECT_TRUE(WaitUntil([&] { return w.cmbGames->currentRow() == row + 1; }));
  joystick.Axis(1, 0);
}

TEST(Win32Joystick, ThePadsTwoButtonsCloseTheBezelAroundTheGameAndGiveItsWindowBack) {
  test::Win32Emulator emu(QStringLiteral("Vexa emulator folder"));
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  ASSERT_TRUE(emu.standIn().Tell({"window=1.1"}));
  SdlJoysticks pads;
  test::VirtualJoystick pad(/*gamePad=*/true);  // Back is button 5, Start button 7
  formMain w(emu.settings(), emu.platform(), Layout::Wide);
  w.Load();
  w.UseBezel = 1;
  w.SetJoysticks(&pads);
  w.show();

  bool embedded = false;
  bool closed = false;
  qint64 heldMs = 0;
  EXPECT_TRUE(test::WithBezel([&] { QTest::mouseClick(w.Command1, Qt::LeftButton); },
                              [&](formBezel& bezel) {
                                embedded = WaitUntil([&] { return bezel.EmulatorWindow != 0; }, 10000);
                                // The game has the keyboard inside the bezel; the pad still reaches the bezel.
                                if (!WaitUntil([&] { return pads.Count() == 1; })) {
                                  ADD_FAILURE() << "the bezel reads no joystick";
                                  return;
                                }
                                pad.Button(5, true);
                                pad.Button(7, true);
                                QElapsedTimer held;
                                held.start();
                                closed = WaitUntil([&] { return !bezel.isVisible(); }, 5000);
                                heldMs = held.elapsed();
                                pad.Button(5, false);
                                pad.Button(7, false);
                              }))
      << "no bezel";
  ASSERT_TRUE(embedded);
  EXPECT_TRUE(closed);
  EXPECT_GE(heldMs, 900) << "closed before the buttons were held for a second";
  // Given back as on Esc: the desktop is its parent again and it is hidden,
  // then it is asked to close.
  ASSERT_TRUE(emu.standIn().WaitFor("close"));
  EXPECT_EQ(emu.standIn().Events("close").first().section(' ', 2), "toplevel=1 visible=0");
}

#endif
