// "Play" through the real main window, starting the stand-in emulator for real,
// with the wait's pass shortened.
#include "main_window/form_main.h"

#include "common/files.h"
#include "dialogs/bezel/form_bezel.h"
#include "widgets/click_label.h"
#include "core/catalogue/catalogue.h"
#include "core/launch/launch.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/pictures.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <functional>
#include <initializer_list>

using namespace vexa;

namespace {

// The launch wait's pass length that every window gets here. A full wait is 11 passes, at least 11
// × 150 = 1650 ms. A start that cannot happen must be over in under 5 × 150 = 750 ms.
constexpr int kPassMs = 150;

// AddressSanitizer keeps freed memory back for a while, so the peak it reports
// says nothing of what the front end holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakMemoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This branch is for compilers that report the sanitizer only through __has_feature, not through
// __SANITIZE_ADDRESS__.
constexpr bool kPeakMemoryIsMeaningful = false;
#else
// No sanitizer is detected, so the hundred-megabyte test checks its 64-megabyte limit on the peak.
constexpr bool kPeakMemoryIsMeaningful = true;
#endif
#else
// A compiler without __has_feature, and without __SANITIZE_ADDRESS__, is taken to have no
// sanitizer.
constexpr bool kPeakMemoryIsMeaningful = true;
#endif

// The most memory this process has held so far, in kilobytes.
qint64 PeakMemoryKb() {
#ifdef _WIN32
  // cb must hold the structure's size before the query, or the call does not fill it.
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  // A failed query gives 0, so the before and after readings then differ by nothing.
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  // The peak working set is counted in bytes; dividing by 1024 gives the kilobytes the caller
  // subtracts.
  return static_cast<qint64>(counters.PeakWorkingSetSize / 1024);
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss, the peak resident size of this process, goes back as it stands.
  return usage.ru_maxrss;
#endif
}

class PlayTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Pins the version to 0.9, the same release whose table the picture loop below reads.
    env.settings().Set("Settings", "LastUsedVersion", "0.9");
    ASSERT_TRUE(test::StandIn::InstallAs(Emulator()));
    // Every game has a picture, so that the preview is on screen to be clicked.
    for (const QString& row : ReleaseTable("0.9")) {
      // section('|', 1) takes the text after the first '|'. A line "11 x…|sfex" thus gives
      // shots/sfex.jpg.
      env.write("shots/" + row.section('|', 1) + ".jpg", test::PictureBytes(Qt::gray));
    }
  }

  // The same name on every platform. Tests that break the emulator remove or overwrite this exact
  // file.
  QString Emulator() const { return env.appPath() + "Vexa.exe"; }
  // relative is copied first, because replace changes the string in place. For example,
  // "cfg/a_vexa.cfg" becomes appPath + "cfg" + kSep + "a_vexa.cfg".
  QString InApp(const QString& relative) const { return env.appPath() + QString(relative).replace('/', kSep); }

  // Start-up runs without closing message boxes: none may open here.
  std::unique_ptr<formMain> Start() {
    auto w = std::make_unique<formMain>(env.settings(), platform, Layout::Wide);
    w->Load();
    // Without the short pass, each full wait in these tests would last far longer.
    w->SetLaunchPassLength(kPassMs);
    w->show();
    return w;
  }

  // Runs the action; message boxes that open meanwhile are recorded and closed.
  std::vector<test::SeenMessage> Run(const std::function<void()>& action) {
    return test::CloseMessageBoxes(action);
  }

  // canonicalFilePath resolves links and "..", so two spellings of one folder compare equal. It
  // gives an empty string for a path that does not exist.
  static QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

  test::StandIn standIn;  // after the fixture's env: its stand-ins are killed before the folder goes
};

}  // namespace

TEST_F(PlayTest, PlayEnterAndThePreviewStartTheSelectedGame) {
  // With the main and renderer configs present, the arguments name both. With only vexa.cfg, as in
  // later tests, just --use-config-file follows the number.
  env.write("vexa.cfg", "x");
  env.write("renderer.cfg", "x");
  env.write("glide_renderer.cfg", "x");
  env.write("glide_renderer.vxp", "glide plug-in");
  standIn.SetOutput("running\n");
  auto w = Start();
  // The emulator gets the entry's leading number, not the row: row 10 passes "11".
  w->cmbGames->setCurrentRow(10);  // "11 ..."
  // Started so that the check below can show the launch stopped it.
  w->tmrImages->start();

  // The click returns only after the launch wait, which is why the run is already recorded on the
  // next line.
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  ASSERT_EQ(standIn.Runs().size(), 1);
  const test::StandInRun run = standIn.Runs().at(0);
  EXPECT_EQ(run.arguments, QStringList({"11", "--use-config-file=" + InApp("vexa.cfg"),
                                        "--use-renderer-cfg-file=" + InApp("renderer.cfg")}));
  EXPECT_EQ(Canonical(run.workingFolder), Canonical(env.appPath()));
  // The program itself, no batch file: only the Windows platform writes and
  // runs one through the command interpreter (tests/win32).
  EXPECT_FALSE(env.exists("VexaFE.bat"));
  EXPECT_EQ(env.read("output.txt"), "running\n");
  EXPECT_FALSE(w->tmrImages->isActive());
  EXPECT_LT(w->LastLaunchPasses(), 11);
  EXPECT_TRUE(w->isVisible());

  // Enter in the list plays, with the Glide renderer's file once Glide is chosen.
  QTest::mouseClick(w->Option3, Qt::LeftButton);
  w->cmbGames->setCurrentRow(2);
  // Row 2 is game "3", now with glide_renderer.cfg as its renderer file.
  QTest::keyClick(w->cmbGames, Qt::Key_Return);
  ASSERT_EQ(standIn.Runs().size(), 2);
  EXPECT_EQ(standIn.Runs().at(1).arguments, QStringList({"3", "--use-config-file=" + InApp("vexa.cfg"),
                                                         "--use-renderer-cfg-file=" + InApp("glide_renderer.cfg")}));

  // The preview plays even while "Play" is disabled; Enter, like "Play", then does not.
  w->Command1->setEnabled(false);
  // Key_Enter with KeypadModifier is the keypad's Enter. With "Play" disabled it starts nothing,
  // so the count stays at 2.
  QTest::keyClick(w->cmbGames, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(standIn.Runs().size(), 2);
  // A click on the preview still starts the game: a third run.
  QTest::mouseClick(w->Image1, Qt::LeftButton);
  EXPECT_EQ(standIn.Runs().size(), 3);
}

TEST_F(PlayTest, TheControllerCopyReplacesTheMainFileAndStaysForTheNextGame) {
  auto w = Start();
  // The per-game files under cfg/ are used only with this switch on.
  ASSERT_EQ(w->UseGameSetting, 1);
  // Per-game files are named from the entry's whole text plus a suffix.
  const QString a = w->cmbGames->item(0)->text();
  env.write("controller.cfg", "main controls");
  env.write("vexa.cfg", "main");
  env.write("cfg/" + a + "_controller.cfg", "controls of A");
  env.write("cfg/" + a + "_vexa.cfg", "settings of A");
  standIn.SetOutput("ok");

  w->cmbGames->setCurrentRow(0);
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  // The game's controller file is copied over controller.cfg.
  EXPECT_EQ(env.read("controller.cfg"), "controls of A");
  w->cmbGames->setCurrentRow(1);
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  // Game 2 has no controller file of its own, and the main copy is not put back, so A's controls
  // remain. A's own file is untouched.
  EXPECT_EQ(env.read("controller.cfg"), "controls of A");
  EXPECT_EQ(env.read("cfg/" + a + "_controller.cfg"), "controls of A");

  const auto runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 2);
  // The settings file, unlike the controller file, is named in the arguments, not copied:
  // cfg/<a>_vexa.cfg for game 1 and the main vexa.cfg for game 2.
  EXPECT_EQ(runs[0].arguments, QStringList({"1", "--use-config-file=" + InApp("cfg/" + a + "_vexa.cfg")}));
  EXPECT_EQ(runs[1].arguments, QStringList({"2", "--use-config-file=" + InApp("vexa.cfg")}));
}

TEST_F(PlayTest, UpperCaseErrorIsShownAndEndsTheAction) {
  struct Case {
    QByteArray output;
    bool reported;
  };
  // Only an upper-case "ERROR" counts. The lower-case line is taken as a normal start.
  const Case cases[] = {{"Loading...\r\nERROR: <b>rom</b> not found\r\n", true}, {"error: lower case\r\n", false}};
  for (const Case& c : cases) {
    // With Close on, a start without error hands over and hides the window; the second case relies
    // on this.
    env.settings().Set("Settings", "Close", "1");
    standIn.SetOutput(c.output);
    auto w = Start();
    const auto seen = Run([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
    if (c.reported) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].title, "Vexa Front-End 2.2");
      // The box shows the output byte for byte, carriage returns and the <b> markup included, even
      // though "Loading..." comes before the error.
      EXPECT_EQ(seen[0].text, QString::fromLatin1(c.output));
      EXPECT_EQ(seen[0].icon, QMessageBox::Information);
      EXPECT_TRUE(w->isVisible()) << "no hand-over after an error";
    } else {
      EXPECT_TRUE(seen.empty());
      EXPECT_FALSE(w->isVisible()) << "handed over: the front end closed";
    }
  }
}

TEST_F(PlayTest, WithoutOutputOrWindowTheFullWaitEndsInTheHandOver) {
  env.settings().Set("Settings", "Close", "1");
  auto w = Start();
  w->cmbGames->setCurrentRow(4);
  QElapsedTimer clock;
  clock.start();
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  // 11 × 150 = 1650 ms, with 20 ms allowed below.
  EXPECT_GE(clock.elapsed(), 11 * kPassMs - 20);
  EXPECT_EQ(w->LastLaunchPasses(), 11);
  EXPECT_EQ(standIn.Runs().size(), 1);
  // Closing is the shut-down, which saves the state.
  EXPECT_FALSE(w->isVisible());
  // The selected row is saved as it is: row 4 is stored as "4".
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", "?"), "4");
  EXPECT_EQ(env.settings().Get("Settings", "Close", "?"), "1");
}

TEST_F(PlayTest, TheBezelTakesTheHandOverInsteadOfClosing) {
  env.settings().Set("Settings", "Close", "1");
  env.settings().Set("Settings", "Bezel", "1");
  standIn.SetOutput("ok");
  auto w = Start();
  QString bezel;
  test::WithModal([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); },
                  [&](QWidget* modal) {
                    // The modal is recognised by its object name and closed, which ends the
                    // bezel's hand-over.
                    bezel = modal->objectName();
                    modal->close();
                  });
  EXPECT_EQ(bezel, "formBezel");
  EXPECT_EQ(standIn.Runs().size(), 1);
  EXPECT_TRUE(w->isVisible());
}

// A game the list hides, started from the command line with the bezel on,
// plays framed in its own picture, not the selected game's; the selection
// stays where the player left it.
TEST_F(PlayTest, AGameTheListHidesPlaysInTheBezelWithItsOwnPicture) {
  env.settings().Set("Settings", "Bezel", "1");
  // With only roms/sfexj.zip present, the list shows a single game.
  env.settings().Set("Settings", "ListAvailableGames", "1");
  env.write("roms/sfexj.zip", "zip");
  // The red picture stands apart from the gray ones the fixture wrote, so the bezel's colour shows
  // whose picture it used.
  env.write("shots/TGMJ.jpg", test::PictureBytes(Qt::red));
  standIn.SetOutput("ok");
  auto w = Start();
  QStringList reported;
  w->SetCommandLine([&reported](const QString& text) { reported << text; });
  ASSERT_EQ(w->cmbGames->count(), 1);
  ASSERT_EQ(w->SelectedEntryText(), "1 Street Fighter EX (JP)");
  // The catalogue lines are taken from the whole table, not the list, so game 14 is reachable
  // though the list hides it.
  const GameLine tgm = CatalogueLines(w->gameTable(), {}, false).at(13);
  ASSERT_EQ(tgm.entryText, "14 Tetris The Grand Master (JP)");
  QString caption;
  QColor colour;
  EXPECT_TRUE(test::WithBezel([&] { w->PlayFromCommandLine(tgm); },
                              [&](formBezel& bezel) {
                                caption = bezel.windowTitle();
                                const QImage picture = bezel.Image1->pixmap().toImage();
                                // The centre pixel is sampled: red above 200 and green below 60
                                // rule out the fixture's gray.
                                colour = picture.pixelColor(picture.rect().center());
                              }));
  EXPECT_EQ(caption, "VeXa - Tetris The Grand Master (JP)");
  EXPECT_GT(colour.red(), 200) << colour.name().toStdString();
  EXPECT_LT(colour.green(), 60) << colour.name().toStdString();
  EXPECT_EQ(w->SelectedEntryText(), "1 Street Fighter EX (JP)");
  EXPECT_TRUE(reported.isEmpty()) << reported.join('\n').toStdString();
}

// The other program saved the bezel switch after this one started: the game
// starts in the bezel. The switch changed here stays as it was set.
TEST_F(PlayTest, AGameStartFollowsTheSwitchesTheOtherProgramSaved) {
  standIn.SetOutput("ok");
  auto w = Start();
  ASSERT_EQ(w->UseBezel, 0);
  // Set here: bezel off and close on. The file then receives the other values.
  w->SetSwitches({/*UseBezel=*/false, /*UseGameSetting=*/true, /*CloseFrontend=*/true, /*UseJoystick=*/true});
  {
    // A second store on the same file stands for the other program. Sync puts both values on disk
    // before the click reads them.
    IniSettingsStore other(env.settingsPath());
    other.Set("Settings", "Bezel", "1");
    other.Set("Settings", "Close", "0");
    ASSERT_TRUE(other.Sync());
  }
  QString bezel;
  test::WithModal([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); },
                  [&](QWidget* modal) {
                    bezel = modal->objectName();
                    modal->close();
                  });
  EXPECT_EQ(bezel, "formBezel");
  EXPECT_EQ(w->UseBezel, 1);
  // Close, changed in this window, keeps its value; the bezel switch, left alone here, takes the
  // saved one.
  EXPECT_EQ(w->CloseFrontend, 1);
}

TEST_F(PlayTest, AGameListLineWithShellSyntaxRunsNothingButTheEmulator) {
  // The entry carries the separators, substitutions and backquotes a shell would act on. The
  // emulator must get them as plain text or not at all.
  const QString entry = "11 x; touch pwned1 & touch pwned2 $(touch pwned3) `touch pwned4`";
  env.write("gamelist.txt", (entry + "|sfex\r\n").toLatin1());
  env.write("cfg/" + entry + "_vexa.cfg", "x");
  standIn.SetOutput("ok");
  auto w = Start();
  const QList<QListWidgetItem*> found = w->cmbGames->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  w->cmbGames->setCurrentItem(found[0]);
  QTest::mouseClick(w->Command1, Qt::LeftButton);

  ASSERT_EQ(standIn.Runs().size(), 1);
  // Only the leading number and the config path reach the emulator, each as one argument.
  EXPECT_EQ(standIn.Runs().at(0).arguments,
            QStringList({"11", "--use-config-file=" + InApp("cfg/" + entry + "_vexa.cfg")}));
  // Gives any stray command time to create its file before the folders are searched.
  QThread::msleep(100);
  for (const QString& folder : {env.appPath(), env.appPath() + "cfg", QDir::currentPath()}) {
    EXPECT_TRUE(QDir(folder).entryList({"pwned*"}).isEmpty()) << folder.toStdString();
  }
}

// An empty line of gamelist.txt names no game: Play starts nothing, writes
// nothing and shows nothing, rather than game 0 and the emulator's error.
TEST_F(PlayTest, AnEmptyGameListLineStartsNothing) {
  env.settings().Set("Settings", "Close", "1");
  // One empty line gives one list item with empty text.
  env.write("gamelist.txt", "\r\n");
  auto w = Start();
  const QList<QListWidgetItem*> found = w->cmbGames->findItems("", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  w->cmbGames->setCurrentItem(found[0]);
  const auto seen = Run([&] {
    QTest::keyClick(w->cmbGames, Qt::Key_Return);
    QTest::mouseClick(w->Image1, Qt::LeftButton);
  });
  EXPECT_TRUE(seen.empty());
  // 0 passes means the wait never began.
  EXPECT_EQ(w->LastLaunchPasses(), 0);
  EXPECT_TRUE(w->isVisible());
  QThread::msleep(100);
  EXPECT_TRUE(standIn.Runs().isEmpty());
  // No output.txt means no process was started to write it.
  EXPECT_FALSE(env.exists("output.txt"));
}

TEST_F(PlayTest, DuringTheWaitTheWindowTakesNoInputAndClosesOnlyAfterIt) {
  auto w = Start();
  w->cmbGames->setCurrentRow(5);
  bool timersRan = false;
  // The timer can fire only because the wait keeps the event loop turning inside the click.
  // timersRan shows it fired before the click returned.
  QTimer::singleShot(3 * kPassMs, w.get(), [&] {
    timersRan = true;
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    QTest::keyClick(w->cmbGames, Qt::Key_Down);
    QTest::keyClick(w->cmbGames, Qt::Key_Return);
    w->close();
  });
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_TRUE(timersRan);
  EXPECT_EQ(w->LastLaunchPasses(), 11);
  EXPECT_EQ(standIn.Runs().size(), 1);
  // The Down key sent during the wait was ignored, so the selection stays on row 5.
  EXPECT_EQ(w->cmbGames->currentRow(), 5);
  EXPECT_FALSE(w->isVisible()) << "the close asked for during the wait comes after it";
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", "?"), "5");
}

TEST_F(PlayTest, WhatCannotStartIsReportedAndCostsNoWaitAndNoHandOver) {
  env.settings().Set("Settings", "Close", "1");
  // PATH is kept so that the wine case can be undone.
  const QByteArray path = qgetenv("PATH");
  struct Case {
    const char* name;
    std::function<void()> breakIt;
    const char* reason;
  };
  const Case cases[] = {
      {"no emulator", [&] { QFile::remove(Emulator()); }, "No such file or directory"},
      {"an emulator that is no program", [&] { env.write("Vexa.exe", "not a program"); }, "Exec format error"},
#ifndef _WIN32  // (Windows has no execute permission, and needs no wine)
      {"an emulator that may not be run",
       [&] { QFile::setPermissions(Emulator(), QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
       "Permission denied"},
      {"a Windows program and no wine",
       [&] {
         // The file starts with "MZ", which marks a Windows program. PATH then points to a folder
         // that does not exist, so no wine can be found.
         env.write("Vexa.exe", "MZ\x90\0");
         qputenv("PATH", QFile::encodeName(env.appPath() + "no-such-folder"));
       },
       "wine"},
#endif
  };
  for (const Case& c : cases) {
    auto w = Start();
    // The fault comes after Start, so the window loads normally and only the launch meets it.
    c.breakIt();
    QElapsedTimer clock;
    clock.start();
    const auto seen = Run([&] { QTest::mouseClick(w->Image1, Qt::LeftButton); });
    // PATH is restored before any assertion, so that a failed one cannot leave it broken for the
    // cases that follow.
    qputenv("PATH", path);
    // Under 750 ms: a start that fails costs no wait.
    EXPECT_LT(clock.elapsed(), 5 * kPassMs) << c.name;
    EXPECT_EQ(w->LastLaunchPasses(), 0) << c.name;
    EXPECT_TRUE(w->isVisible()) << c.name;
    ASSERT_EQ(seen.size(), 1u) << c.name;
    EXPECT_EQ(seen[0].title, "VeXa Front End") << c.name;
    EXPECT_EQ(seen[0].icon, QMessageBox::Information) << c.name;  // as every box of the front end
    EXPECT_TRUE(seen[0].text.contains(Emulator())) << seen[0].text.toStdString();
#ifndef _WIN32  // (the Windows start's own words: tests/win32)
    EXPECT_TRUE(seen[0].text.contains(c.reason)) << seen[0].text.toStdString();
#endif
    ASSERT_TRUE(test::StandIn::InstallAs(Emulator()));
  }
  EXPECT_TRUE(standIn.Runs().isEmpty());
}

TEST_F(PlayTest, ALongErrorOutputShowsItsEndAndKeepsTheBoxOnTheScreen) {
  QByteArray output = "Loading...\nERROR: rom set not found\n";
  // 148 lines after the error make the output far longer than a box fits.
  for (int i = 1; i <= 148; ++i) output += "line " + QByteArray::number(i) + " of what the emulator said\n";
  standIn.SetOutput(output);
  auto w = Start();
  const auto seen = Run([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Vexa Front-End 2.2");
  EXPECT_EQ(seen[0].icon, QMessageBox::Information);
  // The box begins at the error, leaving out "Loading...". It ends with the last line and has at
  // most 20 line breaks, so lines in between are dropped from it.
  EXPECT_TRUE(seen[0].text.startsWith("ERROR: rom set not found\n")) << seen[0].text.toStdString();
  EXPECT_TRUE(seen[0].text.endsWith("line 148 of what the emulator said")) << seen[0].text.toStdString();
  EXPECT_LE(seen[0].text.count('\n'), 20);
  EXPECT_EQ(seen[0].detailedText, QString::fromLatin1(output)) << "the whole output, to scroll through";
  EXPECT_TRUE(seen[0].screenArea.contains(seen[0].frame))
      << seen[0].frame.height() << " high on a screen of " << seen[0].screenArea.height();
}

TEST_F(PlayTest, AHundredMegabytesOfOutputNeitherFreezeNorFillMemoryAndACloseIsHonoured) {
  // 100 × 1024 × 1024 = 104,857,600 bytes written after the error line.
  constexpr qint64 kFiller = 100LL * 1024 * 1024;
  standIn.SetOutput("ERROR: early in the output\n");
  standIn.SetFiller(kFiller, "the last words\n");
  auto w = Start();
  // A pass long enough for the stand-in to have written it all.
  w->SetLaunchPassLength(1500);
  // The close comes 300 ms in, during the wait, and takes effect once the wait is over.
  QTimer::singleShot(300, w.get(), [&] { w->close(); });
  const qint64 peakBefore = PeakMemoryKb();
  QElapsedTimer clock;
  clock.start();
  const auto seen = Run([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
  const qint64 peakAfter = PeakMemoryKb();

  EXPECT_LT(clock.elapsed(), 10000);
  // More than half the filler reached the file, so the limits below were met with the output
  // actually written.
  EXPECT_GT(QFileInfo(env.appPath() + "output.txt").size(), kFiller / 2);
  ASSERT_EQ(seen.size(), 1u);
  // "..." on its own line marks what was left out between the early error and the kept end.
  EXPECT_TRUE(seen[0].text.startsWith("ERROR: early in the output\n...\n")) << seen[0].text.left(300).toStdString();
  EXPECT_LT(seen[0].text.size(), 8 * 1024);
  EXPECT_LT(seen[0].detailedText.size(), 300 * 1024);
  // The detailed text begins with a note about the cut, because only the last part of the output
  // is kept.
  EXPECT_TRUE(seen[0].detailedText.startsWith("[The first ")) << "only the last part is kept";
  if (kPeakMemoryIsMeaningful) {
    // Kilobytes divided by 1024: the peak may grow by under 64 megabytes.
    EXPECT_LT((peakAfter - peakBefore) / 1024, 64) << "megabytes more at the peak";
  }
  EXPECT_FALSE(w->isVisible()) << "the close asked for during the wait";
}

TEST_F(PlayTest, TheBusyCursorShowsDuringTheWaitOnly) {
  standIn.SetOutput("");
  const auto busy = [] {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Busy means an override cursor is set and its shape is the wait cursor.
    return cursor && cursor->shape() == Qt::WaitCursor;
  };
  struct Case {
    const char* name;
    QByteArray output;
  };
  for (const Case& c : {Case{"no output: the whole wait", ""}, Case{"an error: the box after the wait", "ERROR"}}) {
    standIn.SetOutput(c.output);
    auto w = Start();
    bool busyDuringWait = false;
    bool busyUnderTheBox = false;
    QTimer poll;
    poll.setInterval(10);
    // Polled every 10 ms. While a modal box is up, the cursor counts as under the box; otherwise
    // it counts as during the wait.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (QApplication::activeModalWidget()) busyUnderTheBox = busyUnderTheBox || busy();
      else busyDuringWait = busyDuringWait || busy();
    });
    poll.start();
    Run([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
    poll.stop();
    EXPECT_TRUE(busyDuringWait) << c.name;
    EXPECT_FALSE(busyUnderTheBox) << c.name;
    // Afterwards no override cursor may remain on the stack.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
  }
}

TEST_F(PlayTest, EnterPlaysFromAnywhereButAFocusedSetupButtonOpensTheSetupDialog) {
  for (const char* plugin : {"d3d_renderer.vxp", "ogl_renderer.vxp", "glide_renderer.vxp"}) env.write(plugin, "x");
  standIn.SetOutput("ok");
  auto w = Start();
  w->activateWindow();
  // Focus and key clicks reach widgets reliably only once the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  int runs = 0;
  for (QWidget* focused : std::initializer_list<QWidget*>{w->cmbGames, w->Option1, w->Option3, w->Command1}) {
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasFocus()) << focused->objectName().toStdString();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      // Four widgets, each with Return and keypad Enter, must make eight runs, one per key.
      QTest::keyClick(focused, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      EXPECT_EQ(standIn.Runs().size(), ++runs) << focused->objectName().toStdString();
    }
  }
  QString opened;
  w->btnSetup->setFocus(Qt::TabFocusReason);
  test::WithModal([&] { QTest::keyClick(w->btnSetup, Qt::Key_Return); },
                  [&](QWidget* modal) {
                    // The class name includes the namespace, hence "vexa::formConfig".
                    opened = modal->metaObject()->className();
                    QTest::keyClick(modal, Qt::Key_Escape);
                  });
  EXPECT_EQ(opened, "vexa::formConfig");
  // Enter on the focused setup button opened the dialog and started nothing.
  EXPECT_EQ(standIn.Runs().size(), runs);
}

TEST_F(PlayTest, AnEmulatorFolderGivenRelativeGivesTheEmulatorAbsolutePaths) {
  env.write("vexa.cfg", "x");
  QDir parent(env.appPath());
  ASSERT_TRUE(parent.cdUp());
  const QString oldCurrent = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(parent.absolutePath()));
  // AppPath is just the folder's name, relative to the new current folder, one level up.
  env.settings().Set("Settings", "AppPath", QFileInfo(QDir(env.appPath()).absolutePath()).fileName());
  standIn.SetOutput("ok");
  auto w = Start();
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  // The current folder is restored before any assertion can end the test.
  QDir::setCurrent(oldCurrent);
  ASSERT_EQ(standIn.Runs().size(), 1);
  EXPECT_EQ(standIn.Runs().at(0).arguments, QStringList({"1", "--use-config-file=" + InApp("vexa.cfg")}));
  // The relative setting still yields an absolute config path in the arguments.
  EXPECT_TRUE(QFileInfo(InApp("vexa.cfg")).isAbsolute());
}

// Without a batch file to write, nothing in its place matters: the emulator's
// own output goes to the file and is watched; an old batch file stays as it was.
TEST_F(PlayTest, TheEmulatorStartsItselfWithItsOutputInTheFile) {
  // A folder named VexaFE.bat occupies the batch file's name, yet the start goes ahead.
  env.mkdir("VexaFE.bat");
  standIn.SetOutput("ERROR: no such game\n");
  auto w = Start();
  const auto seen = Run([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
  ASSERT_EQ(standIn.Runs().size(), 1);
  EXPECT_EQ(Canonical(standIn.Runs().at(0).workingFolder), Canonical(env.appPath()));
  // At least one pass ran before the output ended the wait.
  EXPECT_GE(w->LastLaunchPasses(), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "ERROR: no such game\n");
  EXPECT_EQ(env.read("output.txt"), "ERROR: no such game\n");
  EXPECT_TRUE(QFileInfo(InApp("VexaFE.bat")).isDir());
}
