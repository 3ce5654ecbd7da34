// The main window's start-up and shut-down, driven through the real window under
// the offscreen platform, each test with its own emulator folder and settings.
#include "main_window/form_main.h"

#include "widgets/click_label.h"
#include "core/catalogue/emulator.h"
#include "dialogs/rom_check/form_rom_check.h"
#include "dialogs/settings/form_config.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace vexa;

namespace {

constexpr qint64 kRelease11Length = 664064;
constexpr qint64 kRelease05Length = 434176;

class MainWindowTest : public test::MainWindowFixture {};

}  // namespace

TEST_F(MainWindowTest, WithoutAnEmulatorSaysSoAndListsRelease09Games) {
  auto w = Start();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].text, env.appPath() + "Vexa.exe does not exist.");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_FALSE(w->Command1->isEnabled());
  EXPECT_TRUE(w->cmbGames->isEnabled());
  EXPECT_EQ(w->VexaVer, "0.9");
  EXPECT_EQ(w->cmbGames->count(), 26);
  EXPECT_EQ(w->SelectedEntryText(), "1 Street Fighter EX (JP)");
  EXPECT_EQ(w->lblCredits[0]->text(), EmulatorCreditLine("0.9"));
  EXPECT_EQ(w->windowTitle(), "Vexa Front-End 2.2");
}

TEST_F(MainWindowTest, AnEmptyEmulatorCountsAsMissing) {
  env.write("Vexa.exe", "");
  auto w = Start();
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_FALSE(w->Command1->isEnabled());
}

TEST_F(MainWindowTest, IdentifiesTheReleaseAndListsItsGames) {
  env.writeSized("Vexa.exe", kRelease11Length);
  auto w = Start();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(w->VexaVer, "1.1");
  EXPECT_TRUE(w->Command1->isEnabled());
  ASSERT_EQ(w->cmbGames->count(), 71);
  EXPECT_EQ(w->cmbGames->item(0)->text(), "1 Star Gladiator (US 960627)");
  EXPECT_EQ(w->cmbGames->item(70)->text(), "71 Heaven's Gate");
  EXPECT_EQ(w->cmbGames->height(), 300);
  EXPECT_EQ(w->tmrImages->interval(), 5000);
}

TEST_F(MainWindowTest, AppPathIsAbsoluteAndEndsInExactlyOneSeparator) {
  // A folder relative to where the front end was started counts from there.
  const QDir folder(env.appPath());
  QDir parent = folder;
  ASSERT_TRUE(parent.cdUp());
  const QString relative = QFileInfo(folder.absolutePath()).fileName();
  const QString oldCurrent = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(parent.absolutePath()));
  for (const QString& stored : {env.appPath(), env.appPath().chopped(1), relative, relative + "/", "./" + relative}) {
    env.settings().Set("Settings", "AppPath", stored);
    auto w = Start();
    EXPECT_EQ(w->AppPath, env.appPath()) << stored.toStdString();
    EXPECT_EQ(w->EmulatorPath(), env.appPath() + "Vexa.exe") << stored.toStdString();
  }
  QDir::setCurrent(oldCurrent);
}

TEST_F(MainWindowTest, RestoresTheLastGameWhenItIsStillInTheList) {
  env.writeSized("Vexa.exe", kRelease11Length);
  struct Case { const char* stored; int row; };
  const Case cases[] = {{"5", 5}, {"70", 70}, {"71", 0}, {"500", 0}, {"-1", 0}, {"-7", 0}, {"abc", 0}, {"2.5", 2}};
  for (const Case& c : cases) {
    env.settings().Set("Settings", "LastUsedGame", c.stored);
    auto w = Start();
    EXPECT_EQ(w->cmbGames->currentRow(), c.row) << c.stored;
  }
}

TEST_F(MainWindowTest, AnEmptyListDisablesListAndPlay) {
  env.writeSized("Vexa.exe", kRelease11Length);
  env.settings().Set("Settings", "ListAvailableGames", "1");  // and no ROM folder
  auto w = Start();
  EXPECT_EQ(w->cmbGames->count(), 0);
  EXPECT_FALSE(w->cmbGames->isEnabled());
  EXPECT_FALSE(w->Command1->isEnabled());
  EXPECT_EQ(w->SelectedEntryText(), "");
}

// Each layout's game list in its designed type: fractional point sizes kept.
TEST_F(MainWindowTest, TheGameListsFont) {
  struct Case { Layout layout; const char* family; double points; };
  for (const Case& c : {Case{Layout::Wide, "Tahoma", 8.25}, Case{Layout::Compact, "MS Sans Serif", 9.75}}) {
    formMain w(env.settings(), platform, c.layout);
    const QWidget* list = c.layout == Layout::Wide ? static_cast<QWidget*>(w.cmbGames) : w.cmbGamesDropDown;
    EXPECT_EQ(list->font().family(), c.family);
    EXPECT_EQ(list->font().pointSizeF(), c.points) << c.family;
  }
}

TEST_F(MainWindowTest, ReadsSwitchesAndSkipsValuesThatAreNoNumber) {
  env.settings().Set("Settings", "Close", "1");
  env.settings().Set("Settings", "Bezel", "yes");      // no number: stays 0
  env.settings().Set("Settings", "GameSetting", "0");
  env.settings().Set("Settings", "ShotInterval", "fast");  // no number: stays 5000
  auto w = Start();
  EXPECT_EQ(w->CloseFrontend, 1);
  EXPECT_EQ(w->UseBezel, 0);
  EXPECT_EQ(w->UseGameSetting, 0);
  EXPECT_EQ(w->tmrImages->interval(), 5000);

  env.settings().Set("Settings", "ShotInterval", "2000");
  env.settings().Set("Settings", "GameSetting", "junk");
  auto defaults = Start();
  EXPECT_EQ(defaults->tmrImages->interval(), 2000);
  EXPECT_EQ(defaults->UseGameSetting, 0);
}

TEST_F(MainWindowTest, SwitchDefaults) {
  auto w = Start();
  EXPECT_EQ(w->CloseFrontend, 0);
  EXPECT_EQ(w->UseGameSetting, 1);
  EXPECT_EQ(w->UseBezel, 0);
}

TEST_F(MainWindowTest, TrainerIsOfferedOnlyForRelease09WithTheProgram) {
  test::StandIn standIn;
  const QString trainer = env.appPath() + "Vexa 0.9 Trainer.exe";
  {
    auto w = Start();  // release 0.9 without the trainer
    EXPECT_FALSE(w->mnuFileTrainer->isVisible());
  }
  ASSERT_TRUE(test::StandIn::InstallAs(trainer));
  env.settings().Set("Settings", "StartTrainer", "1");
  {
    auto w = Start();
    EXPECT_TRUE(w->mnuFileTrainer->isVisible());
    ASSERT_EQ(messages.size(), 1u);  // only that the emulator is missing
    // Started as the emulator is, itself and in the emulator folder; not handed to a file opener.
    ASSERT_TRUE(standIn.WaitForRuns(1));
    EXPECT_EQ(QFileInfo(standIn.Runs().at(0).workingFolder).canonicalFilePath(),
              QFileInfo(env.appPath()).canonicalFilePath());
    EXPECT_TRUE(standIn.Runs().at(0).arguments.isEmpty());
    EXPECT_TRUE(platform.opened.isEmpty());
    w->mnuFileTrainer->trigger();
    EXPECT_TRUE(standIn.WaitForRuns(2));
  }
  env.writeSized("Vexa.exe", kRelease11Length);
  {
    auto w = Start();
    EXPECT_FALSE(w->mnuFileTrainer->isVisible());
    EXPECT_EQ(standIn.Runs().size(), 2);
  }
}

TEST_F(MainWindowTest, ATrainerThatCannotStartIsReported) {
  const QString trainer = env.appPath() + "Vexa 0.9 Trainer.exe";
  env.settings().Set("Settings", "StartTrainer", "1");
  env.write("Vexa 0.9 Trainer.exe", "not a program");
  auto w = Start();
  ASSERT_EQ(messages.size(), 2u);  // the emulator is missing; then the trainer's failure
  EXPECT_EQ(messages[1].title, "VeXa Front End");
  EXPECT_TRUE(messages[1].text.contains(trainer)) << messages[1].text.toStdString();
#ifndef _WIN32  // (the Windows start's own words: tests/win32)
  EXPECT_TRUE(messages[1].text.contains("Permission denied")) << messages[1].text.toStdString();
#endif
}

TEST_F(MainWindowTest, TheListAlwaysKeepsASelectedLine) {
  env.writeSized("Vexa.exe", kRelease11Length);
  auto w = Start();
  w->show();
  QListWidget* list = w->cmbGames;
  const auto rowRect = [list](int row) { return list->visualItemRect(list->item(row)); };
  struct Case {
    const char* what;
    std::function<void()> clear;
    int selected;
  };
  const Case cases[] = {
      {"Ctrl+click on the selected line", [&] {
         list->setCurrentRow(3);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowRect(3).center());
       }, 3},
      {"Ctrl+Space", [&] {
         list->setCurrentRow(4);
         list->setFocus();
         QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
       }, 4},
      {"the program clears the selection", [&] {
         list->setCurrentRow(5);
         list->clearSelection();
       }, 5},
      {"the program takes the current line away", [&] {
         list->setCurrentRow(6);
         list->setCurrentRow(-1);
       }, 0},
  };
  for (const Case& c : cases) {
    c.clear();
    ASSERT_EQ(list->selectedItems().size(), 1) << c.what;
    EXPECT_EQ(list->row(list->selectedItems().at(0)), c.selected) << c.what;
    EXPECT_EQ(list->currentRow(), c.selected) << c.what;
  }
  w->close();
  // Start-up read no position (so 0): the same position is no change to write.
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", "0"), "0");
}

TEST_F(MainWindowTest, ShutDownSavesTheState) {
  env.writeSized("Vexa.exe", kRelease05Length);
  auto w = Start();
  w->show();
  w->cmbGames->setCurrentRow(3);
  w->CloseFrontend = 1;
  w->UseBezel = 1;
  w->UseGameSetting = 0;
  w->close();
  // What the next start reads, with start-up's defaults, from the file itself. A
  // value equal to what start-up read is no change and is left as the file has it.
  IniSettingsStore s(env.settingsPath());
  EXPECT_EQ(s.Get("Settings", "LastUsedGame", "0"), "3");
  EXPECT_EQ(s.Get("Settings", "Close", "0"), "1");
  EXPECT_EQ(s.Get("Settings", "LastUsedVersion", "0.5"), "0.5");
  EXPECT_EQ(s.Get("Settings", "Bezel", "0"), "1");
  EXPECT_EQ(s.Get("Settings", "GameSetting", "1"), "0");
  EXPECT_EQ(s.Get("Settings", "LastUsedRenderer", "0"), "0");
}

// A settings file that holds only the emulator folder gets the whole state:
// a key the file lacks cannot be the other program's to keep.
TEST_F(MainWindowTest, ShutDownWritesTheStateIntoAFreshSettingsFile) {
  env.writeSized("Vexa.exe", kRelease11Length);
  ASSERT_TRUE(env.settings().Sync());
  auto w = Start();
  w->show();
  w->cmbGames->setCurrentRow(2);
  w->close();
  QFile file(env.settingsPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A new file has the system's line ends.
  const QByteArray written = file.readAll().replace("\r\n", "\n");
  for (const char* line : {"LastUsedGame=2", "Close=0", "LastUsedVersion=1.1", "Bezel=0", "GameSetting=1",
                           "LastUsedRenderer=0"}) {
    EXPECT_TRUE(written.contains(QByteArray("\n") + line + "\n")) << line << " in:\n" << written.toStdString();
  }
}

// The other program's write is still going on when this one closes (it was
// stopped inside it): shut-down waits longer than a write elsewhere does.
TEST_F(MainWindowTest, ShutDownWaitsLongerForTheOtherProgramsWrite) {
  env.writeSized("Vexa.exe", kRelease11Length);
  auto w = Start();
  w->show();
  w->cmbGames->setCurrentRow(3);
  QLockFile other(env.settingsPath() + ".lock");
  ASSERT_TRUE(other.tryLock(0));
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(SettingsStore::kLockWaitMs + 1000));
    other.unlock();
  });
  const auto atEnd = test::CloseMessageBoxes([&] { w->close(); });
  release.join();
  EXPECT_TRUE(atEnd.empty()) << atEnd.front().text.toStdString();
  EXPECT_EQ(IniSettingsStore(env.settingsPath()).Get("Settings", "LastUsedGame", "?"), "3");
}

// What keeps the settings from being written at closing is named, and once
// the user has cleared it, Retry saves them; Discard closes without them.
TEST_F(MainWindowTest, ShutDownOffersToTryAgainWhenTheSettingsCannotBeWritten) {
  env.writeSized("Vexa.exe", kRelease11Length);
  for (const bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "Retry" : "Discard");
    auto w = Start();
    w->show();
    w->cmbGames->setCurrentRow(retry ? 3 : 4);
    const QString lock = env.settingsPath() + ".lock";
    ASSERT_TRUE(QDir().mkpath(lock));  // no program holds a folder: it cannot be a lock
    QString shown;
    test::WithModal([&] { w->close(); },
                    [&](QWidget* modal) {
                      auto* box = qobject_cast<QMessageBox*>(modal);
                      ASSERT_NE(box, nullptr);
                      shown = box->text();
                      if (retry) QDir(lock).removeRecursively();
                      QTest::keyClick(box, retry ? Qt::Key_Return : Qt::Key_Escape);
                    });
    EXPECT_TRUE(shown.contains("a folder")) << shown.toStdString();
    EXPECT_EQ(IniSettingsStore(env.settingsPath()).Get("Settings", "LastUsedGame", "?"), "3");
    QDir(lock).removeRecursively();
  }
}

namespace {

// The switch as start-up reads it when its key is missing.
bool OnByDefault(const FrontEndSwitch& s) { return s.key.number != 0; }

}  // namespace

// Every switch declared, whichever they are: start-up reads it from its key,
// it follows what the other program saves until it is changed here, the setup
// dialog shows it in its own box and sets it, and shut-down writes it back.
TEST_F(MainWindowTest, EveryDeclaredSwitchGoesFromItsKeyThroughItsBoxAndBack) {
  env.writeSized("Vexa.exe", kRelease11Length);
  // `changed`: each switch the other way from its default.
  const auto expectSwitches = [](const formMain& w, bool changed, const char* when) {
    for (const FrontEndSwitch& s : kFrontEndSwitches) {
      EXPECT_EQ(w.Switches().*s.field, OnByDefault(s) != changed ? 1 : 0) << s.boxName.data() << ", " << when;
    }
  };
  const auto otherProgramSaves = [&](bool changed) {
    IniSettingsStore other(env.settingsPath());
    for (const FrontEndSwitch& s : kFrontEndSwitches) WriteOn(other, s.key, OnByDefault(s) != changed);
    ASSERT_TRUE(other.Sync());
  };

  otherProgramSaves(true);
  auto w = Start();
  w->show();
  expectSwitches(*w, true, "read at start-up");
  otherProgramSaves(false);
  w->FollowStoredSwitches();
  expectSwitches(*w, false, "saved by the other program");

  {
    formConfig setup(w->Context(), *w);
    setup.show();
    for (const FrontEndSwitch& s : kFrontEndSwitches) {
      auto* box = setup.findChild<QCheckBox*>(QString(s.boxName));
      ASSERT_NE(box, nullptr) << s.boxName.data();
      EXPECT_EQ(box->text(), QString(s.caption)) << s.boxName.data();
      EXPECT_TRUE(box->isVisible()) << s.boxName.data();
      EXPECT_EQ(box->isChecked(), OnByDefault(s)) << s.boxName.data();
      test::Click(box);
    }
    ASSERT_TRUE(setup.Accept());
  }
  expectSwitches(*w, true, "set in the setup dialog");
  otherProgramSaves(false);
  w->FollowStoredSwitches();
  expectSwitches(*w, true, "changed here");

  w->close();
  IniSettingsStore after(env.settingsPath());
  for (const FrontEndSwitch& s : kFrontEndSwitches) {
    EXPECT_EQ(after.Get(QString(s.key.section), s.key.key.toString(), "?"), OnByDefault(s) ? "0" : "1")
        << s.boxName.data();
  }
}

// The other program saves its switches while this one runs: the setup dialog
// shows each switch not changed here as the other program saved it; the one
// changed here stays, also in the file after shut-down.
TEST_F(MainWindowTest, SwitchesNotChangedHereFollowWhatTheOtherProgramSaved) {
  env.writeSized("Vexa.exe", kRelease11Length);
  auto w = Start();
  w->show();
  ASSERT_EQ(w->Switches().UseGameSetting, true);
  w->SetSwitches({/*UseBezel=*/false, /*UseGameSetting=*/false, /*CloseFrontend=*/false, /*UseJoystick=*/true});
  {
    IniSettingsStore other(env.settingsPath());
    other.Set("Settings", "Bezel", "1");
    other.Set("Settings", "Close", "1");
    other.Set("Settings", "GameSetting", "1");
    ASSERT_TRUE(other.Sync());
  }
  std::array<bool, 3> shown{};
  test::WithModal([&] { w->ShowSetupDialog(); },
                  [&](QWidget* modal) {
                    auto* setup = qobject_cast<formConfig*>(modal);
                    ASSERT_NE(setup, nullptr);
                    shown = {setup->Check1[13]->isChecked(), setup->Check1[14]->isChecked(),
                             setup->Check1[15]->isChecked()};
                    QTest::keyClick(setup, Qt::Key_Escape);
                  });
  EXPECT_TRUE(shown[0]) << "Use Background Graphic";
  EXPECT_FALSE(shown[1]) << "changed here";
  EXPECT_TRUE(shown[2]) << "Close";
  EXPECT_EQ(w->UseBezel, 1);
  EXPECT_EQ(w->CloseFrontend, 1);
  w->close();
  IniSettingsStore after(env.settingsPath());
  EXPECT_EQ(after.Get("Settings", "Bezel", "?"), "1");
  EXPECT_EQ(after.Get("Settings", "Close", "?"), "1");
  EXPECT_EQ(after.Get("Settings", "GameSetting", "?"), "0");
}

#ifndef _WIN32
// The settings file is a fifo: start-up neither hangs nor stays silent, and says it once.
TEST_F(MainWindowTest, ASettingsFileThatIsNoRegularFileIsToldOnceAtStartUp) {
  env.writeSized("Vexa.exe", kRelease11Length);
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  IniSettingsStore settings(path);
  settings.Set("Settings", "AppPath", env.appPath());
  auto w = std::make_unique<formMain>(settings, platform, Layout::Wide);
  const auto atStart = test::CloseMessageBoxes([&] { w->Load(); });
  ASSERT_EQ(atStart.size(), 1u);
  EXPECT_EQ(atStart[0].title, "VeXa Front End");
  EXPECT_TRUE(atStart[0].text.contains(path)) << atStart[0].text.toStdString();
  EXPECT_EQ(atStart[0].icon, QMessageBox::Information);
  EXPECT_TRUE(test::CloseMessageBoxes([&] { w->close(); }).empty());
}
#endif

TEST_F(MainWindowTest, SettingsThatCannotBeSavedAreToldAtShutDown) {
  env.writeSized("Vexa.exe", kRelease11Length);
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
  IniSettingsStore settings(path);
  settings.Set("Settings", "AppPath", env.appPath());
  auto w = std::make_unique<formMain>(settings, platform, Layout::Wide);
  EXPECT_TRUE(test::CloseMessageBoxes([&] { w->Load(); }).empty());
  w->show();
  const auto atEnd = test::CloseMessageBoxes([&] { w->close(); });
  ASSERT_EQ(atEnd.size(), 1u);
  EXPECT_EQ(atEnd[0].title, "VeXa Front End");
  EXPECT_EQ(atEnd[0].icon, QMessageBox::Information);
  EXPECT_TRUE(atEnd[0].text.contains(QDir::toNativeSeparators(path))) << atEnd[0].text.toStdString();
  EXPECT_TRUE(atEnd[0].text.contains("not a regular file")) << atEnd[0].text.toStdString();
}

TEST_F(MainWindowTest, ShutDownWithNothingSelectedStoresMinusOne) {
  env.writeSized("Vexa.exe", kRelease11Length);
  env.settings().Set("Settings", "ListAvailableGames", "1");
  auto w = Start();
  w->close();
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", "?"), "-1");
}

TEST_F(MainWindowTest, TheKeyboardDrivesTheGameList) {
  env.writeSized("Vexa.exe", kRelease11Length);
  auto w = Start();
  w->show();
  w->cmbGames->setFocus();
  QTest::keyClick(w->cmbGames, Qt::Key_Down);
  EXPECT_EQ(w->cmbGames->currentRow(), 1);
  QTest::keyClick(w->cmbGames, Qt::Key_End);
  EXPECT_EQ(w->cmbGames->currentRow(), 70);
  QTest::keyClick(w->cmbGames, Qt::Key_Home);
  EXPECT_EQ(w->cmbGames->currentRow(), 0);
  QTest::keyClick(w->cmbGames, Qt::Key_PageDown);
  EXPECT_GT(w->cmbGames->currentRow(), 1);
}

TEST_F(MainWindowTest, BadGameListAndConfigFilesStillOpenTheWindow) {
  env.writeSized("Vexa.exe", kRelease11Length);
  QByteArray binary;
  for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>(i * 7));
  env.write("gamelist.txt", binary);
  env.write("vexa.cfg", binary);
  env.settings().Set("Settings", "ListAvailableGames", "1");
  auto w = Start();
  EXPECT_TRUE(messages.empty());
  w->show();
  EXPECT_TRUE(w->isVisible());
}

// "Check ROM Archives..." opens the check over the main window, on the games
// of the release the window lists.
TEST_F(MainWindowTest, TheFileMenuOpensTheRomArchiveCheck) {
  env.writeSized("Vexa.exe", kRelease11Length);
  env.write("roms/sfex.zip", "not a zip");
  auto w = Start();
  size_t games = 0;
  QWidget* owner = nullptr;
  test::WithModal([&] { w->mnuFileRomCheck->trigger(); },
                  [&](QWidget* modal) {
                    auto* check = qobject_cast<formRomCheck*>(modal);
                    ASSERT_NE(check, nullptr);
                    games = check->Items().size();
                    owner = check->parentWidget();
                    QTest::keyClick(check, Qt::Key_Escape);
                  });
  EXPECT_EQ(games, 71u);
  EXPECT_EQ(owner, w.get());
}
