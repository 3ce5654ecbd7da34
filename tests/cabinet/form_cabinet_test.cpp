// The cabinet window over the main window's list: keys, a plain stick and a
// game pad (SDL's virtual joysticks), the menu, the attract show, Play with
// the stand-in emulator, and leaving.
#include "cabinet/form_cabinet.h"

#include "core/catalogue/catalogue.h"
#include "core/records/game_records.h"
#include "main_window/form_main.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/pictures.h"
#include "widgets/click_label.h"
#include "support/virtual_joystick.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr int kWaitMs = 3000;

// Polls `done` every 5 ms while qWait processes events, for at most `ms`. It returns a fresh
// check, so a condition that turns true right at the limit still passes.
bool WaitUntil(const std::function<bool()>& done, int ms = kWaitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QTest::qWait(5);
  return done();
}

class CabinetTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // LastUsedVersion picks the release whose table the main window loads. The pictures below
    // follow that same table, so every game has a preview.
    env.settings().Set("Settings", "LastUsedVersion", "0.9");
    ASSERT_TRUE(test::StandIn::InstallAs(env.appPath() + "Vexa.exe"));
    for (const QString& row : ReleaseTable("0.9")) {
      env.write("shots/" + row.section('|', 1) + ".jpg", test::PictureBytes(Qt::darkCyan));
    }
    // Only these two plug-in files exist, so in the menu test only the first two renderer lines
    // are enabled.
    for (const char* plugin : {"d3d_renderer.vxp", "ogl_renderer.vxp"}) env.write(plugin, "plug-in");
  }

  void TearDown() override {
    // The cabinet views the main window's list: it goes first, as in the program.
    delete cabinet.data();
    main.reset();
    standIn.KillAll();
  }

  // The main window loaded and shown, then the cabinet entered over it.
  void Open() {
    main = Start();
    main->SetLaunchPassLength(100);
#ifdef VEXA_TEST_HAVE_SDL
    // One SdlJoysticks is made per test and handed to the main window. The cabinet opened over
    // that window is what the pad tests expect to react.
    if (!pads) pads = std::make_unique<SdlJoysticks>();
    main->SetJoysticks(pads.get());
#endif
    main->show();
    // The cabinet deletes itself when closed, which turns the QPointer null; several tests wait on
    // that.
    cabinet = new formCabinet(*main);
    cabinet->setAttribute(Qt::WA_DeleteOnClose);
    cabinet->Enter();
    // QTest key clicks go to the given widget, but the cabinet must be the active window for its
    // focus and key handling to behave as in use.
    QApplication::setActiveWindow(cabinet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(cabinet));
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(cabinet, static_cast<Qt::Key>(key), modifiers);
  }
  // The cabinet shows the main window's own model (checked at 669), so the selection is read from
  // the main window.
  int Row() const { return main->cmbGames->currentRow(); }
  QString Entry() const { return main->SelectedEntryText(); }
  QStringList MenuLines() const {
    QStringList lines;
    for (int i = 0; i < cabinet->lstMenu->count(); ++i) lines << cabinet->lstMenu->item(i)->text();
    return lines;
  }
  // Moves the menu's selection to the line that starts with `text`.
  void MenuTo(const QString& text) {
    // When several lines start with `text`, the last one wins. When none does, the assertion below
    // fails with the text it looked for.
    for (int i = 0; i < cabinet->lstMenu->count(); ++i) {
      if (cabinet->lstMenu->item(i)->text().startsWith(text)) cabinet->lstMenu->setCurrentRow(i);
    }
    ASSERT_TRUE(cabinet->lstMenu->currentItem()->text().startsWith(text)) << text.toStdString();
  }

  test::StandIn standIn;
  std::unique_ptr<Joysticks> pads;
  std::unique_ptr<formMain> main;
  QPointer<formCabinet> cabinet;
};

TEST_F(CabinetTest, ShowsTheMainWindowsListAndSelectionAndGivesThemBackOnLeaving) {
  // Row 4 is selected on start from the saved setting.
  env.settings().Set("Settings", "LastUsedGame", "4");
  Open();
  EXPECT_FALSE(main->isVisible());
  EXPECT_TRUE(cabinet->isFullScreen());
  EXPECT_EQ(cabinet->lstGames->model(), main->cmbGames->model());
  EXPECT_EQ(cabinet->lstGames->currentIndex().row(), 4);
  EXPECT_EQ(cabinet->lblTitle->text(), TitlePart(Entry()));
  ASSERT_TRUE(WaitUntil([&] { return !cabinet->imgPreview->pixmap().isNull(); }));

  Key(Qt::Key_Down);
  EXPECT_EQ(Row(), 5);
  EXPECT_EQ(cabinet->lblTitle->text(), TitlePart(Entry()));
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(Row(), 3);
  const int page = cabinet->PageRows();
  EXPECT_GT(page, 1);
  // Right pages forward by PageRows and stops at the last row. For example, from row 3 with a page
  // of 10 it reaches row 13 when the list has at least 14 rows.
  Key(Qt::Key_Right);
  EXPECT_EQ(Row(), std::min(3 + page, main->cmbGames->count() - 1));
  Key(Qt::Key_Home);
  EXPECT_EQ(Row(), 0);
  Key(Qt::Key_Left);  // the ends hold
  EXPECT_EQ(Row(), 0);
  Key(Qt::Key_End);
  EXPECT_EQ(Row(), main->cmbGames->count() - 1);
  // The row PageUp reaches is read back rather than predicted. The click then aims at the line
  // above it.
  Key(Qt::Key_PageUp);
  const int chosen = Row();

  // A click on a line selects it, as in the main window.
  const QModelIndex second = cabinet->lstGames->model()->index(chosen - 1, 0);
  QTest::mouseClick(cabinet->lstGames->viewport(), Qt::LeftButton, {},
                    cabinet->lstGames->visualRect(second).center());
  EXPECT_EQ(Row(), chosen - 1);

  bool left = false;
  QObject::connect(cabinet, &formCabinet::Left, [&] { left = true; });
  Key(Qt::Key_Escape);
  EXPECT_TRUE(left);
  EXPECT_TRUE(main->isVisible());
  // Esc emits Left and shows the main window at once, but the cabinet's deletion comes later, so
  // the test waits for the pointer to clear.
  ASSERT_TRUE(WaitUntil([&] { return cabinet.isNull(); }));  // closed and deleted
  EXPECT_EQ(Row(), chosen - 1);
  // The main window's preview caught up with the selection made meanwhile.
  const QString romset = ReleaseTable("0.9").at(main->SelectedLine()).section('|', 1);
  EXPECT_TRUE(main->PreviewPicture.endsWith(romset + ".jpg")) << main->PreviewPicture.toStdString();
}

TEST_F(CabinetTest, FavouriteAndMenuChangeTheMainWindowsListAndSettings) {
  Open();
  Key(Qt::Key_Down);
  const QString entry = Entry();
  // F ticks the favourite and Ctrl+D clears it. The second F ticks it again, so the
  // favourites-only list below holds just this game.
  Key(Qt::Key_F);
  EXPECT_TRUE(main->SelectedRecord().favourite);
  EXPECT_TRUE(cabinet->lblStats->text().contains("Favourite"));
  EXPECT_TRUE(main->mnuGamesFavourite->isChecked());
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_FALSE(main->SelectedRecord().favourite);
  Key(Qt::Key_F);

  Key(Qt::Key_M);
  ASSERT_TRUE(cabinet->MenuOpen());
  const QStringList lines = MenuLines();
  EXPECT_TRUE(lines.contains("Leave cabinet mode"));
  // Glide's plug-in is missing: its line is there but cannot be chosen.
  for (int i = 0; i < 3; ++i) {
    const bool enabled = cabinet->lstMenu->item(i)->flags() & Qt::ItemIsEnabled;
    EXPECT_EQ(enabled, i < 2) << lines.value(i).toStdString();
  }
  // The renderer in use is marked and selected first.
  EXPECT_EQ(cabinet->lstMenu->currentRow(), static_cast<int>(main->SelectedRenderer()));

  MenuTo("\u25cb  OpenGL");
  Key(Qt::Key_Return);
  EXPECT_EQ(main->SelectedRenderer(), Renderer::OpenGL);
  EXPECT_TRUE(main->Option2->isChecked());
  EXPECT_TRUE(MenuLines().contains("\u25cf  OpenGL"));

  MenuTo("Favourites only");
  Key(Qt::Key_Return);
  EXPECT_TRUE(main->FavouritesOnly());
  EXPECT_TRUE(main->mnuGamesFavouritesOnly->isChecked());
  // With favourites only, the shared list shrinks to the one favourite and keeps it selected.
  // Return on the same line switches the filter off again.
  EXPECT_EQ(cabinet->lstGames->model()->rowCount(), 1);
  EXPECT_EQ(Entry(), entry);
  Key(Qt::Key_Return);
  EXPECT_FALSE(main->FavouritesOnly());

  MenuTo("Order");
  Key(Qt::Key_Return);
  // Choosing Order once moves from the starting order to Title, and it is saved under
  // GameList/Order.
  EXPECT_EQ(main->Order(), GameOrder::Title);
  EXPECT_EQ(env.settings().Get("GameList", "Order", {}), "Title");
  EXPECT_EQ(Entry(), entry);  // the same game stays selected

  MenuTo("Show the games when idle");
  EXPECT_TRUE(cabinet->lstMenu->currentItem()->text().endsWith("after 3 minutes"));
  Key(Qt::Key_Return);
  // Each Return steps the idle delay to the next value (3 to 5 minutes here), and the line and the
  // setting change together.
  EXPECT_TRUE(cabinet->lstMenu->currentItem()->text().endsWith("after 5 minutes"));
  EXPECT_EQ(env.settings().Get("Cabinet", "AttractMinutes", {}), "5");

  // Esc closes the menu first; the window stays.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(cabinet->MenuOpen());
  EXPECT_TRUE(cabinet->isVisible());
}

TEST_F(CabinetTest, WithLeavingSwitchedOffNeitherEscNorTheMenuLeaves) {
  env.settings().Set("Cabinet", "AllowLeaving", "0");
  Open();
  Key(Qt::Key_Escape);
  EXPECT_TRUE(cabinet->isVisible());
  Key(Qt::Key_M);
  EXPECT_FALSE(MenuLines().contains("Leave cabinet mode"));
  EXPECT_FALSE(cabinet->lblHints->text().contains("Leave"));
  // Calling Leave directly is refused too, not only the keys and the menu.
  cabinet->Leave();
  EXPECT_TRUE(cabinet->isVisible());
  EXPECT_FALSE(main->isVisible());
}

TEST_F(CabinetTest, ClosedByTheWindowSystemTheFrontEndEndsKeepingTheSelection) {
  Open();
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  const int line = main->SelectedLine();
  // Closing the cabinet directly ends the front end instead of returning to the main window: the
  // main window stays hidden, and the selection is saved.
  cabinet->close();
  EXPECT_TRUE(cabinet.isNull() || !cabinet->isVisible());
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", {}), QString::number(line));
}

TEST_F(CabinetTest, AttractShowMovesThroughTheGamesAndAnyInputReturnsToThePlayersGame) {
  Open();
  Key(Qt::Key_Down);
  const int chosen = Row();
  // The short times let the show start and move within the wait limits.
  cabinet->SetAttractTimes(400, 60);
  ASSERT_TRUE(WaitUntil([&] { return cabinet->Attracting(); }));
  // A row past chosen + 1 shows that the show has moved at least two games on its own.
  ASSERT_TRUE(WaitUntil([&] { return Row() > chosen + 1; }));

  // The key that stops the show does nothing else: Enter starts no game.
  Key(Qt::Key_Return);
  EXPECT_FALSE(cabinet->Attracting());
  EXPECT_EQ(Row(), chosen);
  QTest::qWait(100);
  EXPECT_TRUE(standIn.Runs().isEmpty());

  // Input keeps it away; without input it starts again.
  for (int i = 0; i < 4; ++i) {
    // The four moves come 60 ms apart, each well inside the 400 ms set above, so the idle wait
    // keeps restarting.
    QTest::qWait(60);
    QTest::mouseMove(cabinet, QPoint(10 + 20 * i, 10));
  }
  EXPECT_FALSE(cabinet->Attracting());
  ASSERT_TRUE(WaitUntil([&] { return cabinet->Attracting(); }));
  // The mouse click on the picture must, like Enter, only stop the show.
  QTest::mouseClick(cabinet->imgPreview, Qt::LeftButton);  // a click on the picture would play
  EXPECT_FALSE(cabinet->Attracting());
  EXPECT_EQ(Row(), chosen);
  QTest::qWait(100);
  EXPECT_TRUE(standIn.Runs().isEmpty());

  // 0 minutes: never.
  env.settings().Set("Cabinet", "AttractMinutes", "0");
  // The minutes are read on Enter, so a new cabinet is made after Leave to pick up 0.
  cabinet->Leave();
  cabinet = new formCabinet(*main);
  cabinet->Enter();
  EXPECT_FALSE(cabinet->tmrIdle->isActive());
}

TEST_F(CabinetTest, PlayStartsTheGameAndAFailedStartIsShownFullScreenUntilAKey) {
  Open();
  Key(Qt::Key_Down);
  standIn.SetOutput("ERROR: no ROM\n");
  Key(Qt::Key_Return);
  ASSERT_EQ(standIn.Runs().size(), 1);
  EXPECT_EQ(standIn.Runs().at(0).arguments.value(0), "2");
  ASSERT_TRUE(cabinet->MessageShown());
  EXPECT_TRUE(cabinet->lblMessage->text().contains("ERROR: no ROM")) << cabinet->lblMessage->text().toStdString();
  // The fixture's message list stays empty: the failure is shown only inside the cabinet, not as a
  // dialog box.
  EXPECT_TRUE(messages.empty());
  // The key that puts it away does nothing else.
  Key(Qt::Key_Down);
  EXPECT_FALSE(cabinet->MessageShown());
  EXPECT_EQ(Row(), 1);

  standIn.SetOutput("ok");
  standIn.SetLifetime(300);
  Key(Qt::Key_Return);
  ASSERT_EQ(standIn.Runs().size(), 2);
  EXPECT_FALSE(cabinet->MessageShown());
  // A count of 2 after two runs means the failed start was counted as well.
  EXPECT_EQ(main->SelectedRecord().count, 2);
  EXPECT_TRUE(cabinet->lblStats->text().startsWith("Played 2 times")) << cabinet->lblStats->text().toStdString();
  EXPECT_TRUE(cabinet->isVisible());
}

// A message's text keeps off the screen's edges, however much of it there is,
// and a word too long for a line (a path) is broken, not cut off.
TEST_F(CabinetTest, AMessageKeepsAMarginAtTheScreensEdgesAndIsShownWhole) {
  Open();
  QString words, path = QStringLiteral("/home/");
  // These are 360 characters of short words, and a path of 6 + 12 × 14 = 174 characters with no
  // break point.
  for (int i = 0; i < 60; ++i) words += QStringLiteral("a b c ");
  for (int i = 0; i < 12; ++i) path += QStringLiteral("a_folder_name_");
  for (const QString& reason : {words, path + QStringLiteral("/Vexa.exe does not exist.")}) {
    cabinet->ShowMessage(reason);
    ASSERT_TRUE(cabinet->MessageShown());
    const QImage shown = cabinet->lblMessage->grab().toImage();
    const auto text = [&](int x, int y) { return shown.pixelColor(x, y).lightness() > 128; };
    const auto textIn = [&](int from, int to) {
      for (int x = from; x < to; ++x) {
        for (int y = 0; y < shown.height(); ++y) {
          if (text(x, y)) return true;
        }
      }
      return false;
    };
    // One twenty-fourth of the cabinet's height is taken as the margin that must hold no light
    // pixels at either side.
    const int strip = cabinet->height() / 24;
    EXPECT_FALSE(textIn(0, strip)) << "text at the left edge: " << reason.toStdString();
    EXPECT_FALSE(textIn(shown.width() - strip, shown.width())) << "text at the right edge: " << reason.toStdString();
    // The reason takes the lines its width needs (a word cut off would take
    // fewer), then "Press any button...".
    const int width = QFontMetrics(cabinet->lblMessage->font()).horizontalAdvance(reason);
    // This is the ceiling of the text width over the width between the margins, plus one line for
    // "Press any button...". For example, a width of 2500 with 1000 between the margins gives 3 +
    // 1 = 4.
    const int needed = (width + shown.width() - 2 * strip - 1) / (shown.width() - 2 * strip) + 1;
    int lines = 0;
    bool inLine = false;
    // Each band of pixel rows holding light pixels counts as one line. A dark row ends the band.
    for (int y = 0; y < shown.height(); ++y) {
      bool any = false;
      for (int x = 0; x < shown.width() && !any; ++x) any = text(x, y);
      if (any && !inLine) ++lines;
      inLine = any;
    }
    EXPECT_GE(lines, needed) << reason.toStdString();
  }
}

TEST_F(CabinetTest, CloseFrontendClosesTheCabinetAndTheProgramOnceTheGameRuns) {
  env.settings().Set("Settings", "Close", "1");
  Open();
  standIn.SetOutput("ok");
  // With Close set to 1, the first successful run closes both windows. The selection never moved,
  // so 0 is saved.
  Key(Qt::Key_Return);
  ASSERT_EQ(standIn.Runs().size(), 1);
  EXPECT_TRUE(cabinet.isNull() || !cabinet->isVisible());
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", {}), "0");
}

#ifdef VEXA_TEST_HAVE_SDL

class CabinetPadTest : public CabinetTest {
 protected:
  void SetUp() override {
    // The SDL check runs before the fixture's own SetUp, so no main window is set up for a test
    // that cannot run.
    VEXA_NEEDS_SDL();
    CabinetTest::SetUp();
  }
};

TEST_F(CabinetPadTest, APlainStickMovesPagesMarksOpensTheMenuAndLeavesWithNineAndTenHeld) {
  test::VirtualJoystick stick;
  Open();
  // The virtual joystick must show up among the joysticks before any input is sent.
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  const int start = Row();

  // Full deflection on axis 1 moves one row down. Centring the axis at once releases it before the
  // repeat pause ends.
  stick.Axis(1, 32767);
  ASSERT_TRUE(WaitUntil([&] { return Row() == start + 1; }));
  stick.Axis(1, 0);
  stick.Hat(SDL_HAT_RIGHT);
  ASSERT_TRUE(WaitUntil([&] { return Row() == start + 1 + cabinet->PageRows(); }));
  stick.Hat(SDL_HAT_CENTERED);
  // Full deflection to the left on axis 0 pages back by the same PageRows that the hat's right
  // moved forward.
  stick.Axis(0, -32768);
  ASSERT_TRUE(WaitUntil([&] { return Row() == start + 1; }));
  stick.Axis(0, 0);

  stick.Button(3, true);  // favourite
  ASSERT_TRUE(WaitUntil([&] { return main->SelectedRecord().favourite; }));
  stick.Button(3, false);

  stick.Button(4, true);  // the menu
  ASSERT_TRUE(WaitUntil([&] { return cabinet->MenuOpen(); }));
  stick.Button(4, false);
  const int menuRow = cabinet->lstMenu->currentRow();
  // While the menu is open, the stick moves the menu's selection and leaves the game list alone.
  stick.Axis(1, 32767);
  ASSERT_TRUE(WaitUntil([&] { return cabinet->lstMenu->currentRow() == menuRow + 1; }));
  stick.Axis(1, 0);
  EXPECT_EQ(Row(), start + 1);  // the list stayed where it was
  stick.Button(2, true);  // back
  ASSERT_TRUE(WaitUntil([&] { return !cabinet->MenuOpen(); }));
  stick.Button(2, false);

  // 9 and 10 held together: not yet after a second, gone after two.
  bool left = false;
  QObject::connect(cabinet, &formCabinet::Left, [&] { left = true; });
  stick.Button(9, true);
  stick.Button(10, true);
  // After 1.2 s the pair has not yet left. The wait that follows allows up to 3 s more.
  QTest::qWait(1200);
  EXPECT_FALSE(left);
  ASSERT_TRUE(WaitUntil([&] { return left; }, 3000));
  EXPECT_TRUE(main->isVisible());
  // Released, 10 opens no menu anywhere.
  stick.Button(9, false);
  stick.Button(10, false);
  // The wait lets the releases arrive before teardown.
  QTest::qWait(100);
}

TEST_F(CabinetPadTest, AGamePadsStartAloneOpensTheMenuAndBackWithStartLeaves) {
  test::VirtualJoystick pad(/*gamePad=*/true);
  Open();
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  pad.Button(7, true);  // Start
  QTest::qWait(100);
  // Start opens the menu only on release, which lets Back+Start held together leave without
  // opening it.
  EXPECT_FALSE(cabinet->MenuOpen());  // it opens on release
  pad.Button(7, false);
  ASSERT_TRUE(WaitUntil([&] { return cabinet->MenuOpen(); }));
  pad.Button(2, true);  // B closes it
  ASSERT_TRUE(WaitUntil([&] { return !cabinet->MenuOpen(); }));
  pad.Button(2, false);

  pad.Button(4, true);  // Y marks the favourite
  ASSERT_TRUE(WaitUntil([&] { return main->SelectedRecord().favourite; }));
  pad.Button(4, false);

  bool left = false;
  QObject::connect(cabinet, &formCabinet::Left, [&] { left = true; });
  pad.Button(5, true);  // Back
  pad.Button(7, true);  // Start
  // The longer wait covers the time Back and Start must be held.
  ASSERT_TRUE(WaitUntil([&] { return left; }, 4000));
  pad.Button(7, false);
  pad.Button(5, false);
  QTest::qWait(100);
}

TEST_F(CabinetPadTest, ButtonOnePlaysAndTheMainWindowsPadStaysStillBehindTheCabinet) {
  test::VirtualJoystick stick;
  Open();
  ASSERT_TRUE(WaitUntil([&] { return pads->Count() == 1; }));
  stick.Hat(SDL_HAT_DOWN);
  ASSERT_TRUE(WaitUntil([&] { return Row() == 1; }));
  stick.Hat(SDL_HAT_CENTERED);
  // A pause long enough for any second step: the main window's own pad navigation must not move
  // the shared list as well.
  QTest::qWait(100);
  EXPECT_EQ(Row(), 1);  // one step, not one from each window

  standIn.SetOutput("ok");
  stick.Button(1, true);
  ASSERT_TRUE(WaitUntil([&] { return standIn.Runs().size() == 1; }, 5000));
  stick.Button(1, false);
  EXPECT_EQ(standIn.Runs().at(0).arguments.value(0), "2");
}

#endif

}  // namespace
