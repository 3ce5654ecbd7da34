// The setup dialog driven through its real controls under the offscreen
// platform: what it shows for each release and file, the value boxes' rules,
// the presets, Accept and Cancel.
#include "dialogs/settings/form_config.h"

#include "common/files.h"
#include "common/text.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "support/golden.h"
#include "support/modal.h"
#include "support/temp_env.h"
#include "support/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexa;

// Readable failures.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The file without its first two lines (the dated header and the roms folder,
// which names the test's own folder).
QByteArray AfterRomsLine(const QByteArray& file) {
  // Finds the first CRLF, then searches for the second from just past it; for "a\r\nb\r\nc" first
  // is 1, second is 4 and the result is "c". With fewer than two CRLFs the result is an empty
  // array.
  const qsizetype first = file.indexOf("\r\n");
  const qsizetype second = first < 0 ? -1 : file.indexOf("\r\n", first + 2);
  return second < 0 ? QByteArray() : file.mid(second + 2);
}

// Each test gets its own temporary folder and settings through env and a NullPlatform. The main
// window exists only once MakeMain or Open has run, and each call replaces the one before.
class SetupDialogTest : public ::testing::Test {
 protected:
  // The main window as the dialog sees it, without its start-up.
  void MakeMain(const QString& release, int16_t useGameSetting = 0) {
    // The window is built on env's settings, so whatever the dialog writes to the settings lands
    // in env.settings(), where the tests read it back.
    main = std::make_unique<formMain>(env.settings(), platform, Layout::Wide);
    // The fields are assigned directly, so each test picks its own folder, release and per-game
    // switch without going through a start-up.
    main->AppPath = env.appPath();
    main->VexaVer = release;
    main->UseGameSetting = useGameSetting;
    // The per-game tests select rows of cmbGames right after MakeMain and rely on the rows this
    // call gives it.
    main->LoadGameList();
  }

  // Opens the dialog over the current main window as the user sees it (shown,
  // active, laid out). It is the main window's child: drop it before the main window.
  std::unique_ptr<formConfig> Show() {
    // The dialog gets both main's Context and main itself. Tests read main's fields
    // (UseGameSetting, UseBezel, CloseFrontend) to see what the dialog set.
    auto d = std::make_unique<formConfig>(main->Context(), *main);
    d->show();
    d->activateWindow();
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // Focus-based checks such as Tab order and Enter only mean something once the dialog is
    // active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
    return d;
  }
  // MakeMain replaces main, so a dialog from an earlier Open must already be gone (see d.reset
  // before a second Open).
  std::unique_ptr<formConfig> Open(const QString& release, int16_t useGameSetting = 0) {
    MakeMain(release, useGameSetting);
    return Show();
  }

  // Looks a box up by object name. A missing one is recorded as a failure and nullptr is returned,
  // so the caller's next use of it fails as well.
  static QCheckBox* Box(QWidget* d, const QString& name) {
    auto* box = d->findChild<QCheckBox*>(name);
    EXPECT_NE(box, nullptr) << name.toStdString();
    return box;
  }
  // Same lookup as Box, for the value boxes and the path box.
  static QLineEdit* Edit(QWidget* d, const QString& name) {
    auto* edit = d->findChild<QLineEdit*>(name);
    EXPECT_NE(edit, nullptr) << name.toStdString();
    return edit;
  }
  // Reports nothing itself; the callers that need the button check it for nullptr.
  static QPushButton* Button(QWidget* d, const QString& name) { return d->findChild<QPushButton*>(name); }

  // vexa.cfg is read from the test's folder, which is the main window's AppPath unless a test
  // changes that.
  QByteArray Written() const { return env.read("vexa.cfg"); }

  test::TempEnv env;
  NullPlatform platform;
  std::unique_ptr<formMain> main;
};

// One expected check box: its object name, its caption, whether it is visible relative to the
// dialog, and whether it is ticked.
struct Shown {
  const char* name;
  const char* caption;
  bool visible;
  bool ticked;
};

// Checks each listed box in turn; boxes left out of the list are not checked.
void ExpectBoxes(QWidget* d, std::initializer_list<Shown> boxes) {
  for (const Shown& s : boxes) {
    auto* box = d->findChild<QCheckBox*>(QString::fromLatin1(s.name));
    // ASSERT returns from ExpectBoxes only, so the boxes after a missing one go unchecked in that
    // call.
    ASSERT_NE(box, nullptr) << s.name;
    EXPECT_EQ(box->text(), QString::fromLatin1(s.caption)) << s.name;
    // isVisibleTo(d) separates boxes the dialog hides for this release from boxes that are hidden
    // only because the dialog itself is not shown.
    EXPECT_EQ(box->isVisibleTo(d), s.visible) << s.name;
    EXPECT_EQ(box->isChecked(), s.ticked) << s.name;
  }
}

}  // namespace

// Release 1.1 with no vexa.cfg: the processor options are hidden, and box 10 reads "Use Slow
// Geometry".
TEST_F(SetupDialogTest, Release11WithoutAFileShowsTheDesignAndAcceptWritesTheDefaultFile) {
  auto d = Open("1.1");
  EXPECT_EQ(d->windowTitle(), "Disable Self-Modifer Check");
  EXPECT_EQ(d->findChild<QLabel*>("lblTitle")->text(), "VeXa Setup");
  // For 1.1, Check1(6) to (9), (11) and (12) are hidden. Boxes 6, 7, 8 and 11 still start ticked,
  // and all of them are still written by Accept through the default file compared below.
  ExpectBoxes(d.get(), {{"Check1(0)", "Use Sound", true, true},
                        {"Check1(1)", "Filter Enable", true, false},
                        {"Check1(2)", "Filter Cutoff:", true, false},
                        {"Check1(3)", "Surround Lite Enable", true, false},
                        {"Check1(4)", "Surround Lite Multiplier:", true, false},
                        {"Check1(5)", "Stereo Exciter", true, false},
                        {"Check1(6)", "Use Fast Memory", false, true},
                        {"Check1(7)", "Use Fast RAM Lookup", false, true},
                        {"Check1(8)", "Code Buffer Size:", false, true},
                        {"Check1(9)", "Use Interpreter", false, false},
                        {"Check1(10)", "Use Slow Geometry", true, false},
                        {"Check1(11)", "Trop Buffer Size:", false, true},
                        {"Check1(12)", "Disable Self-Modifer Check", false, false},
                        {"Check3", "Auto Start Trainer", false, false},
                        {"Check1(13)", "Use Background Graphic", true, false},
                        {"Check1(14)", "Use Settings per Game", true, false},
                        {"Check1(15)", "Close Frontend when the Game Starts", true, false},
                        {"Check2", "&List Only Available Roms", true, false}});
  // With no file, the cutoff box shows 22050 and the multiplier box shows 40.
  EXPECT_EQ(Edit(d.get(), "Text1(2)")->text(), "22050");
  EXPECT_EQ(Edit(d.get(), "Text1(4)")->text(), "40");
  EXPECT_FALSE(Edit(d.get(), "Text1(8)")->isVisibleTo(d.get()));
  EXPECT_FALSE(Edit(d.get(), "Text1(11)")->isVisibleTo(d.get()));
  // The default roms folder is AppPath followed by "roms".
  EXPECT_EQ(Edit(d.get(), "txtPath")->text(), env.appPath() + "roms");
  EXPECT_EQ(d->findChild<QLabel*>("Label1")->text(), "&Roms directory:");
  // The slow geometry box moved up to the first row of the middle column.
  EXPECT_EQ(Box(d.get(), "Check1(10)")->y(), Box(d.get(), "Check1(0)")->y());
  // Box 10's left edge lies past the right edge of the cutoff value box, so it sits in the middle
  // column and not in the first.
  EXPECT_GT(Box(d.get(), "Check1(10)")->x(), Edit(d.get(), "Text1(2)")->geometry().right());
  // These are the dialog's own object names: the folder picker, video, controller, reset, Accept
  // and Cancel.
  for (const char* name : {"Command3", "btnVideo", "btnController", "Command4", "Command1", "Command2"}) {
    EXPECT_NE(Button(d.get(), name), nullptr) << name;
  }
  // Command3 is the folder picker, opened with "..." (see the picker test).
  EXPECT_EQ(Button(d.get(), "Command3")->text(), "...");
  EXPECT_TRUE(Button(d.get(), "Command1")->isDefault());
  // mnuDefault(1) is the preset the reset test picks from Command4's menu.
  EXPECT_EQ(d->findChild<QAction*>("mnuDefault(1)")->text(), "Strider 2 (USA) Settings");
  // Tab goes down each column as it is seen.
  for (auto [from, to] : {std::pair{"Check1(2)", "Text1(2)"}, std::pair{"Check1(15)", "chkJoystick"},
                          std::pair{"chkJoystick", "Check1(10)"}}) {
    // Each pair checks one step: the cutoff box to its value box, then the bottom of the front
    // end's switches to chkJoystick, then on to the top of the middle column.
    QWidget* start = d->findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    QTest::keyClick(start, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), d->findChild<QWidget*>(to)) << from;
  }

  // Command1 is Accept: it closes the dialog with Accepted and writes vexa.cfg.
  QTest::mouseClick(Button(d.get(), "Command1"), Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_FALSE(d->isVisible());
  const QByteArray file = Written();
  // The first line holds a changing part, so only its fixed start is checked. AfterRomsLine then
  // drops it along with the roms line, which names this test's own folder.
  EXPECT_TRUE(file.startsWith(";Created with Tolvek's VeXa Front End ")) << file.constData();
  // The roms line is written with CRLF on both sides, just like every other line of the file.
  EXPECT_TRUE(file.contains("\r\n--roms-directory=" + env.appPath().toUtf8() + "roms\r\n"));
  EXPECT_EQ(AfterRomsLine(file), AfterRomsLine(test::Golden("core/settings", "vexa_default_1.1.cfg")));
  // Both boxes as read (the default 0): no change of this program, so nothing
  // of the other program's is written over.
  EXPECT_EQ(env.settings().GetNumber("Settings", "ListAvailableGames", 0), 0);
  // StartTrainer is read the same way as ListAvailableGames. Since neither box changed, the
  // settings hold no pending change at all.
  EXPECT_EQ(env.settings().GetNumber("Settings", "StartTrainer", 0), 0);
  EXPECT_FALSE(env.settings().HasChanges());
}

// Release 0.5 shows all seven processor boxes. Box 10 becomes "Use Fast Geometry" and is ticked by
// default.
TEST_F(SetupDialogTest, Release05ShowsEveryProcessorOptionAndNeverTheTrainer) {
  // The trainer program is present, yet with release 0.5 Check3 stays hidden and clear.
  env.write("Vexa 0.9 Trainer.exe", "MZ");
  auto d = Open("0.5");
  ExpectBoxes(d.get(), {{"Check1(6)", "Use Fast Memory", true, true},
                        {"Check1(7)", "Use Fast RAM Lookup", true, true},
                        {"Check1(8)", "Code Buffer Size:", true, true},
                        {"Check1(9)", "Use Interpreter", true, false},
                        {"Check1(10)", "Use Fast Geometry", true, true},
                        {"Check1(11)", "Trop Buffer Size:", true, true},
                        {"Check1(12)", "Disable Self-Modifer Check", true, false},
                        {"Check3", "Auto Start Trainer", false, false}});
  // Both buffer sizes start at 8192 for 0.5; with 1.1 these value boxes are hidden.
  EXPECT_EQ(Edit(d.get(), "Text1(8)")->text(), "8192");
  EXPECT_EQ(Edit(d.get(), "Text1(11)")->text(), "8192");
  // The middle column in its designed order.
  for (int i = 6; i < 12; ++i) EXPECT_LT(Box(d.get(), QStringLiteral("Check1(%1)").arg(i))->y(),
                                         Box(d.get(), QStringLiteral("Check1(%1)").arg(i + 1))->y());
  // The key press goes to the dialog, not to a button, so it reaches Command1 as the default
  // button (isDefault is checked in the 1.1 test).
  QTest::keyClick(d.get(), Qt::Key_Return);  // the default button
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(AfterRomsLine(Written()), AfterRomsLine(test::Golden("core/settings", "vexa_default_0.5.cfg")));
}

// The trainer box needs both release 0.9 and the trainer program in AppPath. The first block has
// the release without the program.
TEST_F(SetupDialogTest, TheTrainerBoxComesWithRelease09AndItsProgram) {
  {
    // This dialog goes out of scope at the closing brace, before the second Open replaces main.
    auto d = Open("0.9");
    EXPECT_FALSE(Box(d.get(), "Check3")->isVisibleTo(d.get()));
  }
  env.write("Vexa 0.9 Trainer.exe", "MZ");
  auto d = Open("0.9");
  QCheckBox* trainer = Box(d.get(), "Check3");
  // ASSERT, since the position checks and the click below make no sense on a hidden box.
  ASSERT_TRUE(trainer->isVisible());
  // Second row of the middle column, where "Use Fast RAM Lookup" is with release 0.5.
  EXPECT_EQ(trainer->y(), Box(d.get(), "Check1(1)")->y());
  EXPECT_EQ(trainer->x(), Box(d.get(), "Check1(10)")->x());
  test::Click(trainer);
  QTest::mouseClick(Button(d.get(), "Command1"), Qt::LeftButton);
  // A ticked trainer box is stored as "1" under Settings/StartTrainer at Accept.
  EXPECT_EQ(env.settings().Get("Settings", "StartTrainer", "?"), "1");
}

// Each line tests one reading rule: key case and spaces around "=", "true" not counting as yes,
// "08192x" read as 8192, " 75 " read as 75, a line without "--" ignored, and an empty value read
// as 0.
TEST_F(SetupDialogTest, AFileOfUnusualValuesComesBackByTheReadersRules) {
  env.write("vexa.cfg",
            "; an old file\r\n"
            "--roms-directory=\"/srv/Arcade ROMs\"\r\n"
            "--Use-Sound = YES\r\n"
            "--sound-filter-enable=true\r\n"
            "--sound-filter-cutoff=08192x\r\n"
            "--sound-surround_lite-multiplier= 75 \r\n"
            "use-interpreter=yes\r\n"
            "--code-buffer-size=16384\r\n"
            "--trop-buffer-size=\r\n"
            "--use-slow-geometry=yes\r"  // CR alone ends a line as well
            "--disable-self-mod-check=yes\n");
  // Release 0.5 is used so that the buffer sizes and the interpreter box are shown.
  auto d = Open("0.5");
  ExpectBoxes(d.get(), {{"Check1(0)", "Use Sound", true, true},
                        {"Check1(1)", "Filter Enable", true, false},
                        {"Check1(2)", "Filter Cutoff:", true, true},
                        {"Check1(4)", "Surround Lite Multiplier:", true, true},
                        {"Check1(9)", "Use Interpreter", true, false},
                        {"Check1(10)", "Use Fast Geometry", true, true},
                        {"Check1(12)", "Disable Self-Modifer Check", true, true}});
  // The expected text comes from test::RomsFolderAsRead, given the quoted value that the file
  // holds.
  const QString roms = test::RomsFolderAsRead("/srv/Arcade ROMs");
  EXPECT_EQ(Edit(d.get(), "txtPath")->text(), roms);
  // The cutoff box shows "8192": the leading zero and the trailing x are gone. Its box is ticked,
  // while Filter Enable stays clear because the file said "true".
  EXPECT_EQ(Edit(d.get(), "Text1(2)")->text(), "8192");
  EXPECT_EQ(Edit(d.get(), "Text1(4)")->text(), "75");
  // Longer than the box lets the user type, and kept whole.
  EXPECT_EQ(Edit(d.get(), "Text1(8)")->text(), "16384");
  // The empty trop value is shown as "0", with its box ticked.
  EXPECT_EQ(Edit(d.get(), "Text1(11)")->text(), "0");

  QTest::mouseClick(Button(d.get(), "Command1"), Qt::LeftButton);
  // lines.mid(1) skips the header. Every key is written in lower case with dashes, the enable
  // lines are written even where the file had none, and use-interpreter is "no" because the line
  // without "--" was never read.
  const QStringList lines = SplitLines(DecodeText(Written()));
  EXPECT_EQ(lines.mid(1), QStringList({"--roms-directory=" + roms, "--use-sound=yes",
                                       "--sound-filter-enable=no", "--sound-filter-cutoff=8192",
                                       "--sound-surround-lite-enable=no", "--sound-surround-lite-multiplier=75",
                                       "--sound-stereo-exciter=no", "--use-fast-mem=yes",
                                       "--use-fast-ram-lookup=yes", "--code-buffer-size=16384",
                                       "--use-interpreter=no", "--use-fast-geometry=yes", "--trop-buffer-size=0",
                                       "--disable-self-mod-check=yes"}));
}

// Each case gives a value box, the check box it ticks, and the most characters it lets the user
// type: 5 for the cutoff and 4 for the others.
TEST_F(SetupDialogTest, ValueBoxesTakeTypedDigitsOnlyAndTickTheirBox) {
  auto d = Open("0.5");
  struct Case { const char* box; const char* check; int limit; };
  for (const Case& c : {Case{"Text1(2)", "Check1(2)", 5}, Case{"Text1(4)", "Check1(4)", 4},
                        Case{"Text1(8)", "Check1(8)", 4}, Case{"Text1(11)", "Check1(11)", 4}}) {
    QLineEdit* box = Edit(d.get(), c.box);
    QCheckBox* check = Box(d.get(), c.check);
    // The check box is cleared first, so that a tick can only come from what is typed next.
    check->setChecked(false);
    const QString before = box->text();

    // A click selects the whole text, so what is typed replaces it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(3, box->height() / 2));
    // Lets the click's focus and select-all take effect before they are checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->hasFocus()) << c.box;
    EXPECT_EQ(box->selectedText(), before) << c.box;

    // Letters, the minus sign, the dot and the space are all refused. The text stays as it was and
    // the box is not ticked, so a refused key is not a change.
    QTest::keyClicks(box, "a-. ");
    EXPECT_EQ(box->text(), before) << c.box;
    EXPECT_FALSE(check->isChecked()) << c.box;

    // The typed digit replaces the whole selection.
    QTest::keyClick(box, '4');
    EXPECT_EQ(box->text(), "4") << c.box;
    EXPECT_TRUE(check->isChecked()) << c.box;

    // Typing stops at the limit: "41234567".left(5) gives "41234" for the cutoff and "4123" for
    // the other three.
    QTest::keyClicks(box, "1234567");
    EXPECT_EQ(box->text(), QString("41234567").left(c.limit)) << c.box;
    // Backspace then removes one digit, which leaves the multiplier at "412", the value checked in
    // the file below.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString("41234567").left(c.limit - 1)) << c.box;
  }
  // Text the dialog puts in is not filtered, and still ticks the box.
  Box(d.get(), "Check1(2)")->setChecked(false);
  // setText bypasses the key filter. The box still ticks because the text changed, and "12x"
  // reaches the file unchanged.
  Edit(d.get(), "Text1(2)")->setText("12x");
  EXPECT_TRUE(Box(d.get(), "Check1(2)")->isChecked());

  QLineEdit* path = Edit(d.get(), "txtPath");
  // The path box selects its whole text on click, just as the value boxes do.
  QTest::mouseClick(path, Qt::LeftButton, {}, QPoint(5, path->height() / 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(path->selectedText(), path->text());
  QTest::keyClicks(path, "/x y");  // the path takes any character
  EXPECT_EQ(path->text(), "/x y");

  QTest::mouseClick(Button(d.get(), "Command1"), Qt::LeftButton);
  const QByteArray file = Written();
  EXPECT_TRUE(file.contains("\r\n--sound-filter-cutoff=12x\r\n"));
  EXPECT_TRUE(file.contains("\r\n--sound-surround-lite-multiplier=412\r\n"));
}

// Each case gives a release and whether the Strider preset is picked or the menu is dismissed. The
// last two flags are the expected states of the interpreter box and of box 10 afterwards.
TEST_F(SetupDialogTest, ResetToDefaultAppliesTheDefaultsThenOffersThePresets) {
  struct Case {
    const char* release;
    bool strider;  // else the menu is dismissed
    bool interpreter;
    bool geometry;
  };
  const Case cases[] = {{"1.1", false, false, false}, {"1.1", true, true, true},
                        {"0.5", false, false, true},  {"0.5", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.release) + (c.strider ? " strider" : " dismissed"));
    // The file's values all differ from the defaults, so only the reset can explain the defaults
    // appearing in the dialog.
    env.write("vexa.cfg",
              "--roms-directory=/elsewhere\r\n--use-sound=no\r\n--sound-filter-enable=yes\r\n"
              "--sound-filter-cutoff=11025\r\n--sound-surround-lite-multiplier=40\r\n"
              "--use-interpreter=yes\r\n--use-fast-geometry=no\r\n--use-slow-geometry=no\r\n"
              "--use-fast-mem=no\r\n--disable-self-mod-check=yes\r\n");
    // The previous iteration's dialog has already gone out of scope, so main can be dropped before
    // Open builds a new one.
    main.reset();
    auto d = Open(c.release);
    // A front-end switch is ticked before the reset, to show below that the reset leaves it alone.
    Box(d.get(), "Check1(13)")->setChecked(true);

    QPushButton* reset = Button(d.get(), "Command4");
    QPoint menuAt;
    // The menu runs its own event loop inside the mouse click, so the keys are sent from a timer
    // queued before the click. The timer fires inside that loop.
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // With no popup up, menuAt keeps its default value and the position check below fails.
      if (!menu) return;
      menuAt = menu->pos();
      if (c.strider) {
        // These keys move to the Strider preset and choose it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
      } else {
        QTest::keyClick(menu, Qt::Key_Escape);
      }
    });
    QTest::mouseClick(reset, Qt::LeftButton);
    // The menu opens at the button's bottom-left corner, in global coordinates.
    EXPECT_EQ(menuAt, reset->mapToGlobal(QPoint(0, reset->height())));

    // The defaults put the cutoff text back to 22050, a change that ticks its box;
    // a preset chosen after them finds 22050 there already and leaves the box clear.
    // The multiplier text was 40 all along.
    ExpectBoxes(d.get(), {{"Check1(0)", "Use Sound", true, true},
                          {"Check1(1)", "Filter Enable", true, false},
                          {"Check1(2)", "Filter Cutoff:", true, !c.strider},
                          {"Check1(4)", "Surround Lite Multiplier:", true, false}});
    // Fast memory is ticked again after the reset, whatever the file said.
    EXPECT_TRUE(Box(d.get(), "Check1(6)")->isChecked());
    EXPECT_EQ(Box(d.get(), "Check1(9)")->isChecked(), c.interpreter);
    EXPECT_EQ(Box(d.get(), "Check1(10)")->isChecked(), c.geometry);
    EXPECT_FALSE(Box(d.get(), "Check1(12)")->isChecked());
    // 22050 is both the default and what the Strider preset finds already there.
    EXPECT_EQ(Edit(d.get(), "Text1(2)")->text(), "22050");
    EXPECT_EQ(Edit(d.get(), "txtPath")->text(), env.appPath() + "roms");
    EXPECT_TRUE(Box(d.get(), "Check1(13)")->isChecked());  // the front end's switches stay

    QTest::mouseClick(Button(d.get(), "Command1"), Qt::LeftButton);
    const QByteArray file = Written();
    // Release 1.1 writes use-slow-geometry as its last line and no interpreter line. Release 0.5
    // writes the interpreter line followed by use-fast-geometry.
    if (QByteArray(c.release) == "1.1") {
      EXPECT_TRUE(file.endsWith(c.strider ? "\r\n--use-slow-geometry=yes\r\n" : "\r\n--use-slow-geometry=no\r\n"));
      EXPECT_FALSE(file.contains("interpreter"));
    } else {
      EXPECT_TRUE(file.contains(c.strider ? "\r\n--use-interpreter=yes\r\n--use-fast-geometry=no\r\n"
                                          : "\r\n--use-interpreter=no\r\n--use-fast-geometry=yes\r\n"));
    }
  }
}

// With per-game settings on, the dialog reads the selected game's copy if one exists, otherwise
// the main file. Accept writes both.
TEST_F(SetupDialogTest, PerGameSettingsReadAndRefreshTheGamesCopy) {
  // The copies go in the cfg folder, which has to exist before Accept.
  env.mkdir("cfg");
  env.write("vexa.cfg", "--sound-filter-cutoff=11025\r\n");
  MakeMain("1.1", 1);
  // LoadGameList has filled cmbGames; row 4 is the game whose copy is checked.
  main->cmbGames->setCurrentRow(4);
  // The copy's name is the selected entry's text followed by "_vexa.cfg", inside cfg.
  const QString copy = "cfg/" + main->SelectedEntryText() + "_vexa.cfg";
  {
    // No copy yet: the main file is read, and Accept makes the copy.
    auto d = Show();
    // UseGameSetting 1 shows as a ticked "Use Settings per Game" box.
    EXPECT_TRUE(d->Check1[14]->isChecked());
    EXPECT_EQ(d->Text1[2]->text(), "11025");
    d->Text1[2]->setText("4410");
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    ASSERT_TRUE(env.exists(copy));
    // The copy and the main file are byte for byte the same after Accept.
    EXPECT_EQ(env.read(copy), Written());
    EXPECT_TRUE(Written().contains("--sound-filter-cutoff=4410\r\n"));
  }
  // The copy now differs from the main file, so the value shown proves which of the two was read.
  env.write(copy, "--sound-filter-cutoff=8000\r\n");
  auto d = Show();
  EXPECT_EQ(d->Text1[2]->text(), "8000");
  // The copy is the game's the dialog was opened for (the dialog is modal: the
  // list cannot change under it).
  main->cmbGames->setCurrentRow(6);
  QTest::mouseClick(d->Command1, Qt::LeftButton);
  EXPECT_EQ(env.read(copy), Written());
  // No copy is made for the game selected later.
  EXPECT_FALSE(env.exists("cfg/" + main->SelectedEntryText() + "_vexa.cfg"));
}

// "Use Settings per Game" ticked in the dialog counts at its own Accept: the
// game's copy is made then, of what that Accept wrote.
TEST_F(SetupDialogTest, PerGameSettingsTickedInTheDialogMakeTheGamesCopyAtAccept) {
  // The folder exists but per-game settings start off, so the copy can only come from the box
  // ticked in the dialog.
  env.mkdir("cfg");
  MakeMain("1.1", 0);
  main->cmbGames->setCurrentRow(4);
  const QString copy = "cfg/" + main->SelectedEntryText() + "_vexa.cfg";
  auto d = Show();
  ASSERT_FALSE(d->Check1[14]->isChecked());
  test::Click(d->Check1[14]);
  // setValue is DigitBox's own setter; the file below shows the value reached it.
  d->Text1[2]->setValue("4410");
  QTest::mouseClick(d->Command1, Qt::LeftButton);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  // Accept sets UseGameSetting to 1 from the ticked box.
  EXPECT_EQ(main->UseGameSetting, 1);
  ASSERT_TRUE(env.exists(copy));
  EXPECT_TRUE(Written().contains("\r\n--sound-filter-cutoff=4410\r\n"));
  EXPECT_EQ(env.read(copy), Written());
  // The only copy is the selected game's.
  EXPECT_EQ(QDir(env.appPath() + "cfg").entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});
}

// Each front-end switch is flipped in the dialog and read back from main or from the settings
// after Accept.
TEST_F(SetupDialogTest, AcceptSetsTheSwitchesAndSavesTheSettings) {
  MakeMain("1.1", 1);
  // UseBezel 1 is what ticks Check1[13] when the dialog opens.
  main->UseBezel = 1;
  auto d = Show();
  EXPECT_TRUE(d->Check1[13]->isChecked());
  EXPECT_TRUE(d->Check1[14]->isChecked());
  EXPECT_FALSE(d->Check1[15]->isChecked());
  // Clicking each box flips it: bezel and per-game become off, while close-on-start and the list
  // filter become on.
  for (QCheckBox* box : {d->Check1[13], d->Check1[14], d->Check1[15], d->Check2}) {
    test::Click(box);
  }
  QTest::mouseClick(d->Command1, Qt::LeftButton);
  EXPECT_EQ(main->UseBezel, 0);
  EXPECT_EQ(main->UseGameSetting, 0);
  EXPECT_EQ(main->CloseFrontend, 1);
  // Check2 is stored under Settings/ListAvailableGames as "1".
  EXPECT_EQ(env.settings().Get("Settings", "ListAvailableGames", "?"), "1");
}

// Each case stores the same text under both keys, then gives the expected state of Check2 and of
// Check3.
TEST_F(SetupDialogTest, StoredSettingsTickTheirBoxesOnlyWhenTheyAreZeroOrOne) {
  struct Case { const char* stored; bool list; bool trainer; };
  // Designed: the list box ticked, the trainer box clear.
  const Case cases[] = {{"0", false, false}, {"1", true, true},     {"0.4", false, false},
                        {"abc", true, false}, {"2", true, false},  {"-1", true, false}};
  // Release 0.9, so that Check3 exists with its own value.
  MakeMain("0.9");
  for (const Case& c : cases) {
    env.settings().Set("Settings", "ListAvailableGames", c.stored);
    env.settings().Set("Settings", "StartTrainer", c.stored);
    // A new dialog is built for each case, since the stored values are read when it is made. It is
    // never shown.
    formConfig d(main->Context(), *main);
    EXPECT_EQ(d.Check2->isChecked(), c.list) << c.stored;
    EXPECT_EQ(d.Check3->isChecked(), c.trainer) << c.stored;
  }
}

TEST_F(SetupDialogTest, CancelWritesNothingButKeepsThePerGameSwitch) {
  auto d = Open("1.1", 1);
  ASSERT_TRUE(Box(d.get(), "Check1(14)")->isChecked());
  // Unticking "Use Settings per Game" changes main's switch right away, not at Accept.
  test::Click(Box(d.get(), "Check1(14)"));
  EXPECT_EQ(main->UseGameSetting, 0);  // at once
  test::Click(Box(d.get(), "Check1(13)"));
  test::Click(Box(d.get(), "Check2"));
  // Escape closes the dialog as Rejected.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_FALSE(d->isVisible());
  // Nothing is written: neither vexa.cfg nor ListAvailableGames.
  EXPECT_FALSE(env.exists("vexa.cfg"));
  EXPECT_EQ(env.settings().Get("Settings", "ListAvailableGames", "none"), "none");
  EXPECT_EQ(main->UseGameSetting, 0);
  // The bezel box was clicked, but only Accept applies it, so UseBezel stays 0.
  EXPECT_EQ(main->UseBezel, 0);

  // The dialog is dropped before Open replaces the main window it belongs to.
  d.reset();
  auto again = Open("1.1", 0);
  test::Click(Box(again.get(), "Check1(14)"));
  // Ticking the per-game box sets the switch at once, and Cancel keeps it at 1.
  EXPECT_EQ(main->UseGameSetting, 1);
  QTest::mouseClick(Button(again.get(), "Command2"), Qt::LeftButton);
  EXPECT_EQ(main->UseGameSetting, 1);
  EXPECT_FALSE(env.exists("vexa.cfg"));
}

TEST_F(SetupDialogTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStaysOpen) {
  // A folder that is gone: no permission is needed to stop the write, so it stops root too.
  MakeMain("1.1");
  // AppPath points at a folder that does not exist, so vexa.cfg cannot be created there.
  main->AppPath = env.appPath() + "gone" + kSep;
  auto d = Show();
  test::Click(d->Check2);
  test::Click(d->Check1[15]);
  // CloseMessageBoxes runs the click, closes each message box that comes up and returns what each
  // one showed.
  const auto messages = test::CloseMessageBoxes([&] { QTest::mouseClick(d->Command1, Qt::LeftButton); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  // The message names the full path of the file that could not be written.
  EXPECT_TRUE(messages[0].text.contains(main->AppPath + "vexa.cfg")) << messages[0].text.toStdString();
  // The dialog stays open, and neither the list setting nor CloseFrontend is applied.
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(env.settings().Get("Settings", "ListAvailableGames", "none"), "none");
  EXPECT_EQ(main->CloseFrontend, 0);

  // Once the folder is back, Accept goes through.
  env.mkdir("gone");
  // The same dialog is accepted again. Now it closes, writes the file and applies both switches.
  QTest::mouseClick(d->Command1, Qt::LeftButton);
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(env.exists("gone/vexa.cfg"));
  EXPECT_EQ(main->CloseFrontend, 1);
  EXPECT_EQ(env.settings().Get("Settings", "ListAvailableGames", "none"), "1");
}

// A folder with a space in its name is used, to show the text put into txtPath.
TEST_F(SetupDialogTest, TheFolderPickerPutsThePickedFolderIntoThePath) {
  env.mkdir("Arcade ROMs");
  const QString picked = env.appPath() + "Arcade ROMs";
  auto d = Open("1.1");
  QLineEdit* path = Edit(d.get(), "txtPath");
  QString title;
  // WithModal runs the click and hands the modal window that comes up to the second function.
  test::WithModal([&] { QTest::mouseClick(Button(d.get(), "Command3"), Qt::LeftButton); },
                  [&](QWidget* modal) {
                    title = modal->windowTitle();
                    // Rejecting the picker leaves the path as it was.
                    static_cast<QDialog*>(modal)->reject();
                  });
  EXPECT_EQ(title, "Select the desired folder:");
  EXPECT_EQ(path->text(), env.appPath() + "roms");

  test::WithModal([&] { QTest::mouseClick(Button(d.get(), "Command3"), Qt::LeftButton); },
                  [&](QWidget* modal) {
                    auto* picker = qobject_cast<QFileDialog*>(modal);
                    ASSERT_NE(picker, nullptr);
                    // The directory is set and the picker accepted, as if the folder had been
                    // chosen.
                    picker->setDirectory(picked);
                    static_cast<QDialog*>(picker)->accept();  // as its Choose button does
                  });
  // The path box receives ShortPathOf(picked), not picked itself.
  EXPECT_EQ(path->text(), ShortPathOf(picked));
}

// Each case gives a button, the class of the window Enter on it should open, and whether the
// dialog is still open afterwards.
TEST_F(SetupDialogTest, EnterPressesTheFocusedButtonAndAcceptsFromElsewhere) {
  struct Case {
    const char* button;
    const char* opens;  // the class of the window it opens, "" for none
    bool staysOpen;
  };
  const Case cases[] = {
      {"Command2", "", false},                  // Cancel
      {"Command4", "QMenu", true},              // Reset to Default: its menu of presets
      {"Command3", "QFileDialog", true},        // the folder picker
      {"btnVideo", "vexa::formVideo", true},
      {"btnController", "vexa::formController", true},
  };
  // A new dialog is opened for each button, so earlier presses leave nothing behind.
  for (const Case& c : cases) {
    auto d = Open("0.9");
    QPushButton* button = Button(d.get(), c.button);
    ASSERT_NE(button, nullptr) << c.button;
    button->setFocus(Qt::TabFocusReason);
    // Whatever the button opens is closed again as soon as it is up.
    QString opened;
    // The opened window runs its own loop inside keyClick, so a repeating timer checks for it
    // every 10 ms from inside that loop.
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* up = QApplication::activePopupWidget();
      // A popup counts first. Otherwise the active modal window counts only if it is not the
      // settings dialog itself.
      if (!up && QApplication::activeModalWidget() != d.get()) up = QApplication::activeModalWidget();
      if (!up) return;
      // Any menu is reported as "QMenu", whatever its class; other windows are reported by their
      // class name.
      opened = up->inherits("QMenu") ? "QMenu" : up->metaObject()->className();
      // Dialogs are rejected, so that none of them applies anything; other windows are closed.
      if (auto* dialog = qobject_cast<QDialog*>(up)) dialog->reject();
      else up->close();
    });
    closer.start();
    // Return goes to the focused button, not to the dialog.
    QTest::keyClick(button, Qt::Key_Return);
    closer.stop();
    EXPECT_EQ(opened, c.opens) << c.button;
    // Only Cancel closes the dialog; after the others it stays open.
    EXPECT_EQ(d->isVisible(), c.staysOpen) << c.button;
    // No vexa.cfg shows the press did not also reach Accept.
    EXPECT_FALSE(env.exists("vexa.cfg")) << c.button << ": Enter on it accepted the dialog";
    d.reset();
  }
  // From a box or a value box Enter accepts.
  for (const char* control : {"Check1(0)", "Text1(2)"}) {
    auto d = Open("0.9");
    QWidget* focused = d->findChild<QWidget*>(control);
    focused->setFocus(Qt::TabFocusReason);
    // The keypad Enter is sent from a check box and from a value box, and either one accepts the
    // dialog.
    QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(d->isVisible()) << control;
    EXPECT_TRUE(env.exists("vexa.cfg")) << control;
    // The file is removed so that the next control's check starts without it.
    QFile::remove(env.appPath() + "vexa.cfg");
  }
}

TEST_F(SetupDialogTest, ValueBoxesTypeNoLetterWhateverTheModifiersYetShortcutsWork) {
  auto d = Open("0.9");
  // Text1[2] is the cutoff value box.
  DigitBox* box = d->Text1[2];
  box->setFocus(Qt::TabFocusReason);
  QTest::keyClick(box, Qt::Key_7);
  // Alt, Ctrl+Alt and Meta each with a letter type nothing, so only "7" and "8" land, giving "78".
  QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(box, Qt::Key_B, Qt::AltModifier);
  QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);  // AltGr on Windows
  QTest::keyClick(box, Qt::Key_E, Qt::MetaModifier);
  QTest::keyClick(box, Qt::Key_8);
  EXPECT_EQ(box->text(), "78");
  // The box's own commands and the dialog's mnemonics still work.
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->selectedText(), "78");
  // Alt+R reaches txtPath through the "&Roms directory:" label, even from inside a value box.
  QTest::keyClick(box, Qt::Key_R, Qt::AltModifier);  // "&Roms directory:"
  EXPECT_TRUE(d->txtPath->hasFocus());
  QTest::mouseClick(d->Command1, Qt::LeftButton);
  EXPECT_TRUE(Written().contains("\r\n--sound-filter-cutoff=78\r\n"));
}

// Letters composed by a dead key or an input method, or pasted, between the
// digits typed into a value box, never reach the file.
TEST_F(SetupDialogTest, ValueBoxesTakeNoComposedOrPastedLetter) {
  auto d = Open("0.5");
  // The four value boxes, each tied to the Check1 box with the same index.
  for (int i : {2, 4, 8, 11}) {
    DigitBox* box = d->Text1[i];
    SCOPED_TRACE(i);
    d->Check1[i]->setChecked(false);
    box->setFocus(Qt::TabFocusReason);
    // An input method commit carrying a letter, sent first into the empty box and then again after
    // "1".
    QInputMethodEvent commit;
    commit.setCommitString(u"\u00e9"_qs);
    QApplication::sendEvent(box, &commit);
    EXPECT_FALSE(d->Check1[i]->isChecked()) << "a refused letter changes nothing";
    QTest::keyClick(box, Qt::Key_1);
    QApplication::sendEvent(box, &commit);
    // The clipboard holds a letter, so the paste adds nothing.
    QApplication::clipboard()->setText("x");
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_2);
    // Only the typed "1" and "2" land, and the digits tick the box.
    EXPECT_EQ(box->text(), "12");
    EXPECT_TRUE(d->Check1[i]->isChecked());
  }
  QTest::mouseClick(d->Command1, Qt::LeftButton);
  for (const char* line : {"--sound-filter-cutoff=12", "--sound-surround-lite-multiplier=12",
                           "--code-buffer-size=12", "--trop-buffer-size=12"}) {
    EXPECT_TRUE(Written().contains(QByteArray("\r\n") + line + "\r\n")) << line << "\n" << Written().toStdString();
  }
}

// A settings file that cannot be written is reported at Accept, not only when
// the front end closes; the choices stay in effect and are written later.
TEST_F(SetupDialogTest, SettingsThatCannotBeSavedAreReportedAtAccept) {
  // The settings file's path is taken by a folder, so the settings cannot be saved there.
  MakeMain("1.1");
  // A folder where the file should be: no permission is needed to stop the write, so it stops root too.
  ASSERT_TRUE(QDir().mkpath(env.settingsPath()));
  auto d = Show();
  ASSERT_FALSE(d->Check2->isChecked());
  test::Click(d->Check2);
  test::Click(d->Check1[15]);
  // Return accepts. Saving the settings fails, and a single message reports it.
  const auto messages = test::CloseMessageBoxes([&] { QTest::keyClick(d.get(), Qt::Key_Return); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages[0].text.contains(QDir::toNativeSeparators(env.settingsPath()))) << messages[0].text.toStdString();
  // Unlike a vexa.cfg that cannot be written, this failure does not hold the dialog: it is
  // accepted, vexa.cfg is written and both switches apply.
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(env.exists("vexa.cfg"));
  EXPECT_EQ(main->CloseFrontend, 1);
  // The setting is held in env.settings() even though the file was not written.
  EXPECT_EQ(env.settings().Get("Settings", "ListAvailableGames", "none"), "1");

  // Once the file can be written, the next write takes the change along.
  ASSERT_TRUE(QDir(env.settingsPath()).removeRecursively());
  // Sync succeeds once the folder is gone, and the file then holds the change made earlier.
  ASSERT_TRUE(env.settings().Sync());
  EXPECT_TRUE(ReadFileBytes(env.settingsPath()).contains("ListAvailableGames=1"));
}

// Accept writes the file back in the encoding it was read in: the roms folder's
// bytes are what the emulator looks up.
TEST_F(SetupDialogTest, AcceptKeepsTheEncodingOfTheFileItReplaces) {
  // Each case gives a name, the old vexa.cfg, and the roms line expected back in the new file.
  struct Case { const char* name; QByteArray before; QByteArray romsLine; };
  // The three cases hold the same folder name in different encodings; the dialog must show the
  // same text for all of them.
  const Case cases[] = {
      {"Windows-1252", ";header\r\n--roms-directory=/roms/caf\xe9\r\n--use-sound=no\r\n",
       "--roms-directory=/roms/caf\xe9\r\n"},
      {"UTF-8", ";header\r\n--roms-directory=/roms/caf\xc3\xa9\r\n", "--roms-directory=/roms/caf\xc3\xa9\r\n"},
      {"UTF-8 with its mark", "\xef\xbb\xbf;header\r\n--roms-directory=/roms/caf\xc3\xa9\r\n",
       "--roms-directory=/roms/caf\xc3\xa9\r\n"},
  };
  for (const Case& c : cases) {
    // Each case replaces the file before a new main window and dialog are opened.
    env.write("vexa.cfg", c.before);
    auto d = Open("1.1");
    EXPECT_EQ(d->txtPath->text(), u"/roms/caf\u00e9"_qs) << c.name;
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    const QByteArray after = Written();
    // The byte order mark is written back exactly when the old file had one.
    EXPECT_EQ(after.startsWith("\xef\xbb\xbf"), c.before.startsWith("\xef\xbb\xbf")) << c.name;
    // The roms line comes back in the old file's own bytes.
    EXPECT_TRUE(after.contains("\r\n" + c.romsLine)) << c.name << ": " << after.toStdString();
    d.reset();
  }
}
