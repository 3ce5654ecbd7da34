// The main window's commands driven through its keys, menus and buttons under
// the offscreen platform, and the setup dialog's hidden run at start-up after a
// release change.
#include "main_window/form_main.h"

#include "common/names.h"
#include "common/files.h"
#include "widgets/click_label.h"
#include "dialogs/settings/form_config.h"
#include "support/golden.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/temp_env.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace vexa;

// Gives gtest a readable form of QString for failed comparisons: the text between double quotes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Lengths written for Vexa.exe so that the window takes it for release 1.1, or for 0.5; the
// release cases below pair each length with that release.
constexpr qint64 kRelease11Length = 664064;
constexpr qint64 kRelease05Length = 434176;

// Each test starts with a release 1.1 emulator that was also the last one used, so loading the
// window sees no release change and leaves vexa.cfg as it was.
class CommandsTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    env.writeSized("Vexa.exe", kRelease11Length);
    env.settings().Set("Settings", "LastUsedVersion", "1.1");
  }

  // Starts the main window, shown and active so that its shortcuts work.
  std::unique_ptr<formMain> Start() {
    auto w = MainWindowFixture::Start();
    w->show();
    Activate(*w);
    return w;
  }

  // The offscreen platform gives the activation back to no window when a
  // dialog closes; a desktop gives it to the main window.
  static void Activate(QWidget& w) {
    w.activateWindow();
    // qWaitForWindowActive gives up after its default timeout and returns false; the failure is
    // recorded, but the caller carries on with an inactive window.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  }

  // Runs the trigger; returns the class of the modal dialog it opened ("" for
  // none) after closing that dialog with Esc.
  static QString DialogOpenedBy(const std::function<void()>& trigger) {
    QString opened;
    test::WithModal(trigger, [&](QWidget* modal) {
      // className() includes the namespace, which is why the expected names read "vexa::formVideo"
      // and so on.
      opened = QString::fromLatin1(modal->metaObject()->className());
      // Closing with Esc ends the dialog's modal run, so the trigger returns and the next case
      // starts with no dialog open.
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    return opened;
  }
};

}  // namespace

TEST_F(CommandsTest, EachCommandOpensItsDialog) {
  // glide selects Option3 rather than Option1 before the trigger, which is what turns F2 and a
  // plain right click from formVideo to formGlide.
  struct Case {
    const char* what;
    bool glide;
    std::function<void(formMain&)> trigger;
    const char* opens;
  };
  const auto key = [](Qt::Key k) { return [k](formMain& w) { QTest::keyClick(&w, k); }; };
  // A right click on the Setup button: with no modifier it opens the video dialog, with Shift,
  // Ctrl or Alt the controller dialog.
  const auto rightClick = [](Qt::KeyboardModifiers m) {
    return [m](formMain& w) { QTest::mouseClick(w.btnSetup, Qt::RightButton, m); };
  };
  const Case cases[] = {
      {"F2", false, key(Qt::Key_F2), "vexa::formVideo"},
      {"F2 with Glide", true, key(Qt::Key_F2), "vexa::formGlide"},
      {"right click", false, rightClick({}), "vexa::formVideo"},
      {"right click with Glide", true, rightClick({}), "vexa::formGlide"},
      {"right click with Shift", true, rightClick(Qt::ShiftModifier), "vexa::formController"},
      {"right click with Ctrl", false, rightClick(Qt::ControlModifier), "vexa::formController"},
      {"right click with Alt", false, rightClick(Qt::AltModifier), "vexa::formController"},
      {"F3", false, key(Qt::Key_F3), "vexa::formController"},
      {"Controller Setup menu", true, [](formMain& w) { w.mnuController->trigger(); }, "vexa::formController"},
      {"F8", false, key(Qt::Key_F8), "vexa::formConfig"},
      {"Setup", true, [](formMain& w) { QTest::mouseClick(w.btnSetup, Qt::LeftButton); }, "vexa::formConfig"},
  };
  auto w = Start();
  for (const Case& c : cases) {
    (c.glide ? w->Option3 : w->Option1)->setChecked(true);
    // Reactivated for every case: the dialog closed in the previous case left no window active,
    // and the key cases would reach nothing.
    Activate(*w);
    EXPECT_EQ(DialogOpenedBy([&] { c.trigger(*w); }), c.opens) << c.what;
  }
}

TEST_F(CommandsTest, TheSetupDialogsVideoButtonOpensTheSelectedRenderersDialog) {
  auto w = Start();
  w->Option3->setChecked(true);
  QString inner;
  test::WithModal([&] { QTest::keyClick(w.get(), Qt::Key_F8); },
                  [&](QWidget* modal) {
                    auto* setup = qobject_cast<formConfig*>(modal);
                    // A failed ASSERT here returns only from this handler, not from the test;
                    // inner then stays empty and the final check fails as well.
                    ASSERT_NE(setup, nullptr);
                    // Nested inside the setup dialog's handler: the video dialog opens and is
                    // closed with Esc while the setup dialog is still open under it.
                    inner = DialogOpenedBy([&] { QTest::mouseClick(setup->btnVideo, Qt::LeftButton); });
                    EXPECT_TRUE(setup->isVisible());  // it stays open under the video dialog
                    // Esc then closes the setup dialog too, so the F8 trigger returns and
                    // WithModal can finish.
                    QTest::keyClick(setup, Qt::Key_Escape);
                  });
  EXPECT_EQ(inner, "vexa::formGlide");
}

TEST_F(CommandsTest, TheSetupDialogsControllerButtonOpensTheControllerDialog) {
  auto w = Start();
  QString inner;
  test::WithModal([&] { QTest::keyClick(w.get(), Qt::Key_F8); },
                  [&](QWidget* modal) {
                    auto* setup = qobject_cast<formConfig*>(modal);
                    ASSERT_NE(setup, nullptr);
                    inner = DialogOpenedBy([&] { QTest::mouseClick(setup->btnController, Qt::LeftButton); });
                    QTest::keyClick(setup, Qt::Key_Escape);
                  });
  EXPECT_EQ(inner, "vexa::formController");
}

TEST_F(CommandsTest, TheListIsRebuiltWhenTheSetupDialogCloses) {
  auto w = Start();
  // Any row but the first: a rebuild that lost the selection would fall back to row 0 and fail the
  // check.
  w->cmbGames->setCurrentRow(5);
  EXPECT_EQ(DialogOpenedBy([&] { QTest::mouseClick(w->btnSetup, Qt::LeftButton); }), "vexa::formConfig");
  EXPECT_EQ(w->cmbGames->currentRow(), 5) << "the selected game is still listed";
  // 71 lines: release 1.1's full list in this fixture, which writes no rom archives.
  EXPECT_EQ(w->cmbGames->count(), 71);

  // Only available games, and no roms: the list empties and Play goes dark; and back.
  const auto acceptWithFilter = [&](bool on) {
    Activate(*w);
    test::WithModal([&] { QTest::keyClick(w.get(), Qt::Key_F8); },
                    [&](QWidget* modal) {
                      auto* setup = static_cast<formConfig*>(modal);
                      setup->Check2->setChecked(on);
                      QTest::mouseClick(setup->Command1, Qt::LeftButton);
                    });
  };
  acceptWithFilter(true);
  EXPECT_EQ(w->cmbGames->count(), 0);
  EXPECT_FALSE(w->cmbGames->isEnabled());
  EXPECT_FALSE(w->Command1->isEnabled());
  acceptWithFilter(false);
  EXPECT_EQ(w->cmbGames->count(), 71);
  // Row 0, not the earlier row 5: the empty list held no selection to keep, so the rebuilt list
  // starts at its first line.
  EXPECT_EQ(w->cmbGames->currentRow(), 0);
  EXPECT_TRUE(w->cmbGames->isEnabled());
  EXPECT_TRUE(w->Command1->isEnabled());
}

TEST_F(CommandsTest, AfterTheSetupDialogTheSelectedGameStaysSelectedWhileItIsListed) {
  // Three games, of which only Beta and Gamma have an archive under roms, so the filter keeps
  // those two and Gamma's row changes.
  env.write("gamelist.txt", "1 Alpha|alpha\r\n2 Beta|beta\r\n3 Gamma|gamma\r\n");
  env.write("roms/beta.zip", "x");
  env.write("roms/gamma.zip", "x");
  auto w = Start();
  const auto acceptWithFilter = [&](bool on) {
    Activate(*w);
    test::WithModal([&] { QTest::keyClick(w.get(), Qt::Key_F8); },
                    [&](QWidget* modal) {
                      auto* setup = static_cast<formConfig*>(modal);
                      setup->Check2->setChecked(on);
                      QTest::mouseClick(setup->Command1, Qt::LeftButton);
                    });
  };
  const auto gamma = w->cmbGames->findItems("3 Gamma", Qt::MatchExactly);
  ASSERT_EQ(gamma.size(), 1);
  w->cmbGames->setCurrentItem(gamma[0]);
  const int rowInFullList = w->cmbGames->currentRow();
  acceptWithFilter(true);
  EXPECT_EQ(w->SelectedEntryText(), "3 Gamma") << "still listed, on another line";
  EXPECT_NE(w->cmbGames->currentRow(), rowInFullList);
  // Per-game edits now go to that game's copy, not the first game's.
  EXPECT_EQ(w->Context().EntryText, "3 Gamma");

  // With Gamma's archive gone, the next accept drops its line and the selection cannot follow it.
  QFile::remove(env.appPath() + "roms/gamma.zip");
  acceptWithFilter(true);
  ASSERT_GT(w->cmbGames->count(), 0);
  EXPECT_EQ(w->cmbGames->currentRow(), 0) << "gone from the list: the first line";
  // Only Beta's archive is left, so this first line is Beta's; turning the filter off must keep it
  // selected rather than go back to the full list's first line.
  const QString first = w->cmbGames->item(0)->text();
  acceptWithFilter(false);
  EXPECT_EQ(w->SelectedEntryText(), first);
}

TEST_F(CommandsTest, ViewOutputOpensTheOutputFileOrSaysItIsMissing) {
  auto w = Start();
  const QString path = env.appPath() + "output.txt";
  // Hidden, yet click() still runs its command, so the button is driven alongside Ctrl+O.
  ASSERT_TRUE(w->btnViewOutput->isHidden());
  struct Case { const char* what; std::optional<QByteArray> output; };
  // nullopt writes no file at all; an empty QByteArray writes a file of no bytes, which is treated
  // like a missing one.
  const Case cases[] = {{"no output file", std::nullopt}, {"an empty one", QByteArray()},
                        {"one with output", QByteArray("started 3\n")}};
  const std::function<void()> triggers[] = {
      [&] { QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier); },
      [&] { w->btnViewOutput->click(); },
  };
  for (const auto& trigger : triggers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      DeleteFileQuiet(path);
      if (c.output) env.write("output.txt", *c.output);
      // Cleared per case, so each case sees only what its own trigger asked the platform to open.
      platform.opened.clear();
      Activate(*w);
      const auto seen = test::CloseMessageBoxes(trigger);
      if (c.output && !c.output->isEmpty()) {
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(platform.opened, QStringList{path});
      } else {
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, "File '" + path + "' does not exist.");
        EXPECT_EQ(seen[0].title, "VeXa Front End");
        EXPECT_EQ(seen[0].icon, QMessageBox::Information);
        EXPECT_TRUE(platform.opened.isEmpty());
      }
    }
  }
}

TEST_F(CommandsTest, AboutBoxAndCreditLabels) {
  auto w = Start();
  // F1 shows the about box; its text is the emulator's credit line, a blank line, the front end's
  // author and its web address.
  const auto seen = test::CloseMessageBoxes([&] { QTest::keyClick(w.get(), Qt::Key_F1); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "VeXa Front End");
  EXPECT_EQ(seen[0].icon, QMessageBox::Information);
  EXPECT_EQ(seen[0].text.split('\n'),
            QStringList({w->lblCredits[0]->text(), "", "Front end by " + QString(kFrontEndAuthor),
                         QString(kFrontEndWebAddress)}));

  // Each credit label opens its address through the platform's opener, recorded in order: the
  // emulator's, then the front end's.
  QTest::mouseClick(w->lblCredits[0], Qt::LeftButton);
  QTest::mouseClick(w->lblCredits[1], Qt::LeftButton);
  EXPECT_EQ(platform.opened, QStringList({QString(kEmulatorWebAddress), QString(kFrontEndWebAddress)}));
}

TEST_F(CommandsTest, AReleaseChangeRewritesTheEmulatorFileAtStartUp) {
  struct Case {
    const char* what;
    qint64 exeLength;            // 0: no emulator (release 0.9)
    const char* lastUsed;        // nullptr: a first run
    const char* expectedGolden;  // nullptr: the file stays as it was
  };
  // In these cases a rewrite happens whenever the last used release differs from the emulator
  // found, and on a first run only with 1.1; the file takes the format of the release found.
  const Case cases[] = {
      {"0.5 to 1.1", kRelease11Length, "0.5", "vexa_full_1.1.cfg"},
      {"first run with 1.1", kRelease11Length, nullptr, "vexa_full_1.1.cfg"},
      {"first run with 0.5", kRelease05Length, nullptr, nullptr},
      {"1.1 again", kRelease11Length, "1.1", nullptr},
      {"1.1 to 0.5", kRelease05Length, "1.1", "vexa_full_0.5.cfg"},
  };
  // Per-game settings are on, the cfg folder is there and a game was selected:
  // still no copy, since the switch is read only after the rewrite.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh environment per case, so a file rewritten in one case is never read by the next;
    // AppPath points the window at its folder.
    test::TempEnv fresh;
    fresh.settings().Set("Settings", "AppPath", fresh.appPath());
    fresh.settings().Set("Settings", "GameSetting", "1");
    fresh.settings().Set("Settings", "LastUsedGame", "3");
    if (c.lastUsed) fresh.settings().Set("Settings", "LastUsedVersion", c.lastUsed);
    fresh.writeSized("Vexa.exe", c.exeLength);
    fresh.mkdir("cfg");
    // The old file: written by release 0.5 with every value away from its default.
    const QByteArray old = ";an older header\r\n" + test::AfterHeader(test::Golden("core/settings", "vexa_full_0.5.cfg"));
    fresh.write("vexa.cfg", old);

    formMain w(fresh.settings(), platform, Layout::Wide);
    const auto seen = test::CloseMessageBoxes([&] { w.Load(); });
    EXPECT_TRUE(seen.empty());
    if (c.expectedGolden) {
      EXPECT_EQ(test::AfterHeader(fresh.read("vexa.cfg")),
                test::WithRomsFolderAsRead(test::AfterHeader(test::Golden("core/settings", c.expectedGolden))));
      EXPECT_TRUE(fresh.read("vexa.cfg").startsWith(";Created with Tolvek's VeXa Front End "));
    } else {
      EXPECT_EQ(fresh.read("vexa.cfg"), old);
    }
    EXPECT_TRUE(QDir(fresh.appPath() + "cfg").isEmpty());
    EXPECT_EQ(w.UseGameSetting, 1);
  }
}

TEST_F(CommandsTest, TheRewriteAtStartUpStaysSilentWhenItCannotWrite) {
  // No emulator folder at all: the one message is the missing emulator's.
  env.settings().Set("Settings", "AppPath", env.appPath() + "gone");
  formMain w(env.settings(), platform, Layout::Wide);
  const auto seen = test::CloseMessageBoxes([&] { w.Load(); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].text.endsWith("Vexa.exe does not exist."));
  // The failed rewrite must not create the folder in order to write the file.
  EXPECT_FALSE(QFileInfo::exists(env.appPath() + "gone"));
}
