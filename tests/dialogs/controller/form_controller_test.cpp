// The controller dialog driven through its real controls under the offscreen
// platform: opening with and without a file, the plug-in's options, players
// and auto-fire, the presets, the combo editor, the keyboard, and Accept.
#include "dialogs/controller/form_controller.h"

#include "common/files.h"
#include "common/text.h"
#include "core/controller/presets.h"
#include "support/golden.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/widgets.h"
#include "widgets/click_label.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace vexa;

namespace {

// Modification times for the plug-in file. The cases use the first as a recent plug-in and the
// second as an old one, on either side of GeneralSectionDate(), which the [General] check at the
// end of the options test compares against.
const QDateTime kJuly2002(QDate(2002, 7, 1), QTime(12, 0));
const QDateTime kJune2002(QDate(2002, 6, 1), QTime(12, 0));

// The name of the entry a list shows.
std::string Shown(const formController& d, int slot) { return d.cmbKey[slot]->currentText().toStdString(); }

// Copies a player's keys into a vector so that EXPECT_EQ can compare two layouts and print both
// element by element when they differ.
std::vector<int> Keys(const PlayerKeys& keys) { return {keys.begin(), keys.end()}; }

// Each test starts a main window through MainWindowFixture and builds the dialog from its
// Context(). UseGameSetting is cleared so that the dialog reads and writes controller.cfg itself,
// not the per-game copy that CopyName names; AcceptKeepsTheGamesCopyAndCloseWritesNothing sets it
// to 1 to reach that path.
class ControllerDialogTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    main = Start();  // "Vexa.exe does not exist."
    main->UseGameSetting = 0;
  }

  // The per-game copy's relative path, built from the entry the main window has selected. It is
  // used only where UseGameSetting is 1.
  QString CopyName() const { return "cfg/" + main->SelectedEntryText() + "_controller.cfg"; }

  // A plug-in (or client) file of that name, last modified at `when`.
  void WriteDated(const QString& name, const QDateTime& when) {
    // writeSized returns the path of a 16-byte file. The file is reopened read-write only because
    // setFileTime needs an open file; its contents never matter.
    QFile file(env.writeSized(name, 16));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
  }

  // Golden files stand for the emulator folder with "{APP}"; the header line,
  // which carries the time of writing, is not compared.
  QByteArray Golden(const char* name) {
    // The replace acts on the returned array, so the comparison sees the app path where the golden
    // file had the placeholder, encoded as the dialog encodes text.
    return test::AfterHeader(test::Golden("dialogs/controller", name)).replace("{APP}", EncodeText(env.appPath()));
  }

  // A mnemonic presses its button with a short animation; the click comes after it.
  static void Mnemonic(QWidget* window, Qt::Key key) {
    QTest::keyClick(window, key, Qt::AltModifier);
    QTest::qWait(150);
  }

  static void Activate(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  }

  std::unique_ptr<formMain> main;
};

// A sectioned file used as the start of several tests. Test and service keys sit in [all], player
// 1 has every auto-fire flag and useMM=1, and player 2 has auto-fire on two buttons only.
const QByteArray kSectioned = test::CrLfLines(
    {"[all]", "test=k3D", "services=k3C", "[player1]", "autofire=all", "useMM=1", "coin=k6", "btn1=j1b1", "btn12=k1E",
     "[player2]", "autofire=b1b2", "coin=k7", "btn1=j2b1"});

}  // namespace

TEST_F(ControllerDialogTest, WithoutAFilePlayerOneGetsTheKeyboardAndAcceptWritesItsKeys) {
  formController d(main->Context());
  d.show();
  EXPECT_EQ(d.windowTitle(), "stonewhirl's Vexa Controller Configurator");
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_EQ(d.CurrentPlayer(), 0);
  EXPECT_TRUE(d.optPlayer[0]->isChecked());
  EXPECT_EQ(Keys(d.Settings().KeyIndex[0]), Keys(PresetLayout(LayoutPreset::Keyboard, 0)));
  // Without a file, only player 1 gets a preset; player 2 starts with every slot unassigned.
  EXPECT_EQ(Keys(d.Settings().KeyIndex[1]), Keys(ControllerSettings::Unassigned()));
  EXPECT_EQ(Shown(d, 0), "5");
  EXPECT_EQ(Shown(d, 4), "Right");
  // The combo editor's own list, slot 21, starts on the last null entry, not on a key.
  EXPECT_EQ(d.cmbKey[21]->currentIndex(), kLastNullKey);
  for (QComboBox* list : d.cmbKey) EXPECT_EQ(list->count(), kKeyListSize);
  EXPECT_EQ(d.frmCombos->cmbCID->count(), 32);
  EXPECT_EQ(d.frmCombos->cmbCID->currentText(), "1");
  EXPECT_EQ(d.frmCombos->cmbPlayer->currentText(), "1");
  EXPECT_FALSE(d.chkKaillera->isEnabled());
  EXPECT_FALSE(d.chkKaillera->isChecked());
  EXPECT_TRUE(d.chkDirectX->isHidden());
  EXPECT_FALSE(d.frmCombos->isVisible());
  EXPECT_EQ(d.Check1[5]->toolTip(), "Auto Fire");
  EXPECT_TRUE(d.cmbKey[8]->toolTip().startsWith("btn1\n"));
  EXPECT_TRUE(d.btnOK->isDefault());

  test::Click(d.btnOK);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // A file with no sections comes out positional. After the NOERROR line and a blank line come 21
  // codes, one for each key list outside the combo editor.
  EXPECT_TRUE(test::AfterHeader(env.read("controller.cfg"))
                  .endsWith(test::CrLfLines({"NOERROR = 1", "", "k6", "k3D", "k3C", "k2", "kCD", "kCB", "kD0", "kC8",
                                             "k1E", "k1F", "k20", "k2C", "k2D", "k2E", "k10", "k11", "k1E", "k1F",
                                             "k20", "k2C", "k2D"})));
}

TEST_F(ControllerDialogTest, AFileThatCannotBeReadIsSaidAndCountsAsNoFile) {
  const QString path = env.writeUnreadable("controller.cfg");
  // writeUnreadable returns an empty path where this platform cannot make a file unreadable, and
  // then the test is skipped rather than failed.
  if (path.isEmpty()) GTEST_SKIP() << "no unreadable file to be had here";
  formController d(main->Context());
  const auto seen = test::CloseMessageBoxes([&] {
    d.show();
    QTest::qWait(100);
  });
  // Exactly one box, and it names the file's full path.
  EXPECT_EQ(seen.size(), 1u);
  if (!seen.empty()) EXPECT_TRUE(seen[0].text.contains(path)) << seen[0].text.toStdString();
  EXPECT_EQ(Keys(d.Settings().KeyIndex[0]), Keys(PresetLayout(LayoutPreset::Keyboard, 0)));
  EXPECT_EQ(Shown(d, 0), "5");
  // Accepted once the file is gone, the dialog writes player 1's keyboard keys.
  ASSERT_TRUE(QFile::remove(path));
  test::Click(d.btnOK);
  EXPECT_TRUE(env.read("controller.cfg")
                  .endsWith(test::CrLfLines({"k6", "k3D", "k3C", "k2", "kCD", "kCB", "kD0", "kC8", "k1E", "k1F", "k20",
                                             "k2C", "k2D", "k2E", "k10", "k11", "k1E", "k1F", "k20", "k2C", "k2D"})))
      << "player 1's keyboard keys, not those of an empty record";
}

TEST_F(ControllerDialogTest, TheFileWrittenAfterAPlayerSwitchAndAPreset) {
  // Positional (no file): the keys player 2 shows when Accept is pressed.
  {
    formController d(main->Context());
    d.show();
    test::Click(d.optPlayer[1]);
    test::Click(d.btnDefault[1]);  // Gravis
    test::Click(d.btnOK);
    EXPECT_EQ(test::AfterHeader(env.read("controller.cfg")), Golden("gravis_player2_positional.cfg"));
  }
  // Sectioned: player 2 on Hot Rod, then back to player 1, whose keys stay.
  env.write("controller.cfg", test::Golden("core/controller", "sectioned_keyboard.cfg"));
  formController d(main->Context());
  d.show();
  test::Click(d.optPlayer[1]);
  test::Click(d.btnDefault[2]);  // Hot Rod
  test::Click(d.optPlayer[0]);
  test::Click(d.btnOK);
  const QByteArray written = env.read("controller.cfg");
  EXPECT_TRUE(written.startsWith(";Created with Tolvek's Vexa Front End "));
  EXPECT_EQ(test::AfterHeader(written), Golden("hot_rod_player2.cfg"));
}

// The table shows that the chkDirectX box appears only for a sectioned file with a recent plug-in.
// The chkKaillera box is enabled and checked only with an old or missing plug-in together with the
// client DLL, and it is unchecked and left out of the output otherwise, even when the file had
// usekaillera=1.
TEST_F(ControllerDialogTest, TheOptionsFollowThePluginsDateAndTheKailleraClient) {
  struct Case {
    const char* what;
    QByteArray file;
    std::optional<QDateTime> plugin;  // none: no controller.vxp
    bool client;                      // kailleraclient.dll present
    const char* pluginName;
    const char* clientName;
    bool directXShown, kailleraEnabled, kailleraChecked;
    const char* kailleraLine;  // in the file Accept writes; nullptr: none
  };
  const QByteArray kaillera = "usekaillera=1\r\n" + kSectioned;
  const Case cases[] = {
      {"recent plug-in", kaillera, kJuly2002, true, "controller.vxp", "kailleraclient.dll", true, false, false, nullptr},
      {"old plug-in with the client", kaillera, kJune2002, true, "controller.vxp", "kailleraclient.dll", false, true,
       true, "usekaillera=1"},
      {"old plug-in, names in capitals", kaillera, kJune2002, true, "Controller.VXP", "KailleraClient.DLL", false, true,
       true, "usekaillera=1"},
      {"old plug-in without the client", kaillera, kJune2002, false, "controller.vxp", "", false, false, false, nullptr},
      {"no plug-in counts as old", kaillera, std::nullopt, true, "", "kailleraclient.dll", false, true, true,
       "usekaillera=1"},
      {"positional file", "k6\r\nk3D\r\n", kJuly2002, true, "controller.vxp", "kailleraclient.dll", false, false,
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own TempEnv, and AppPath points at it, so a plug-in or client from one
    // case is gone in the next.
    test::TempEnv fresh;
    main->AppPath = fresh.appPath();
    fresh.write("controller.cfg", c.file);
    if (c.plugin) {
      QFile file(fresh.writeSized(c.pluginName, 16));
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(*c.plugin, QFileDevice::FileModificationTime));
    }
    if (c.client) fresh.writeSized(c.clientName, 16);
    formController d(main->Context());
    d.show();
    EXPECT_EQ(d.chkDirectX->isVisible(), c.directXShown);
    EXPECT_EQ(d.chkKaillera->isEnabled(), c.kailleraEnabled);
    EXPECT_EQ(d.chkKaillera->isChecked(), c.kailleraChecked);
    // Hidden "Use DirectX" is ticked and player 1's useMM goes; shown, it shows the file's.
    EXPECT_EQ(d.chkDirectX->isChecked(), !c.directXShown);
    test::Click(d.btnOK);
    const QByteArray written = fresh.read("controller.cfg");
    EXPECT_EQ(written.contains("usekaillera"), c.kailleraLine != nullptr);
    if (c.kailleraLine) EXPECT_TRUE(written.contains(QByteArray(c.kailleraLine) + "\r\n"));
    // Positional files carry no useMM line, so only files with '=' lines are checked.
    if (c.file.contains('=')) EXPECT_EQ(written.contains("useMM=1"), c.directXShown);
    // The "[General]" block goes with a recent plug-in, whatever the case of its name.
    EXPECT_EQ(written.contains("[General]"), !c.plugin || *c.plugin >= GeneralSectionDate());
  }
  // The user can change a Kaillera box that is enabled.
  main->AppPath = env.appPath();
  env.write("controller.cfg", kaillera);
  WriteDated("controller.vxp", kJune2002);
  env.writeSized("kailleraclient.dll", 16);
  formController d(main->Context());
  d.show();
  test::Click(d.chkKaillera);
  test::Click(d.btnOK);
  EXPECT_FALSE(env.read("controller.cfg").contains("usekaillera"));
}

TEST_F(ControllerDialogTest, PlayersShowTheirOwnAutoFireAndKeys) {
  env.write("controller.cfg", kSectioned);
  WriteDated("controller.vxp", kJuly2002);  // "Use DirectX" shown
  formController d(main->Context());
  d.show();
  const ControllerSettings read = d.Settings();
  const auto checkedBoxes = [&] {
    std::vector<int> on;
    for (int n = 0; n < 13; ++n) {
      if (d.Check1[n]->isChecked()) on.push_back(n);
    }
    return on;
  };
  EXPECT_TRUE(d.chkAutoFire->isChecked());
  // autofire=all ticks all 13 boxes.
  EXPECT_EQ(checkedBoxes().size(), 13u);
  EXPECT_FALSE(d.chkDirectX->isChecked());  // useMM=1
  EXPECT_EQ(Shown(d, 8), "j1b1");
  EXPECT_TRUE(d.cmbKey[1]->isEnabled());

  test::Click(d.optPlayer[1]);
  EXPECT_EQ(d.CurrentPlayer(), 1);
  EXPECT_FALSE(d.chkAutoFire->isChecked());
  // autofire=b1b2 ticks boxes 0 and 1 only.
  EXPECT_EQ(checkedBoxes(), (std::vector<int>{0, 1}));
  // Player 2's section has no useMM, and the box shows checked. This is the reverse of player 1's
  // useMM=1, which shows the box unchecked.
  EXPECT_TRUE(d.chkDirectX->isChecked());
  EXPECT_EQ(Shown(d, 0), "6");
  EXPECT_EQ(Shown(d, 8), "j2b1");
  EXPECT_EQ(Shown(d, 1), "F3");  // player 2's own copy of the shared slot, shown but not to be changed
  EXPECT_FALSE(d.cmbKey[1]->isEnabled());
  EXPECT_FALSE(d.cmbKey[2]->isEnabled());

  test::Click(d.optPlayer[0]);
  EXPECT_TRUE(d.chkAutoFire->isChecked());
  // Comparing the whole ControllerSettings shows that a round trip through player 2 touches no
  // key, flag or option.
  EXPECT_EQ(d.Settings(), read);  // switching and back changes nothing
}

// A useMM of 3 is held as it is until the box is clicked. Checking then sets 0 and clearing sets
// 1, so the value seen after each click follows the box, never the old 3.
TEST_F(ControllerDialogTest, UseDirectXKeepsAnotherValueOfTheFileUntilClicked) {
  env.write("controller.cfg", test::CrLfLines({"[player1]", "useMM=3", "coin=k6", "[player2]", "coin=k7"}));
  WriteDated("controller.vxp", kJuly2002);  // "Use DirectX" shown
  formController d(main->Context());
  d.show();
  EXPECT_FALSE(d.chkDirectX->isChecked());
  test::Click(d.optPlayer[1]);
  EXPECT_TRUE(d.chkDirectX->isChecked());
  test::Click(d.optPlayer[0]);
  EXPECT_EQ(d.Settings().UseMM[0], 3);
  test::Click(d.chkDirectX);
  EXPECT_EQ(d.Settings().UseMM[0], 0);
  test::Click(d.chkDirectX);  // cleared by a click: useMM 1
  EXPECT_EQ(d.Settings().UseMM[0], 1);
  test::Click(d.chkDirectX);
  EXPECT_EQ(d.Settings().UseMM[0], 0);
  test::Click(d.optPlayer[1]);
  test::Click(d.chkDirectX);
  // Player 2 had no useMM, so its box started checked; one click clears it to 1, while player 1
  // stays at 0.
  EXPECT_EQ(d.Settings().UseMM, (std::array<int16_t, 2>{0, 1}));
  test::Click(d.btnOK);
  EXPECT_TRUE(env.read("controller.cfg").contains("[player2]\r\nuseMM=1\r\n"));
  EXPECT_FALSE(env.read("controller.cfg").contains("useMM=3"));
}

TEST_F(ControllerDialogTest, AutoFireClicks) {
  env.write("controller.cfg", kSectioned);
  formController d(main->Context());
  d.show();
  // The flag array has an entry at index 13 beyond the 13 boxes; the checks below show that it
  // follows chkAutoFire.
  const auto flags = [&] { return d.Settings().AutoFire[0]; };

  // One box off under "Auto Fire All": the others stay on.
  test::Click(d.Check1[4]);
  EXPECT_FALSE(d.chkAutoFire->isChecked());
  for (int n = 0; n < 13; ++n) EXPECT_EQ(d.Check1[n]->isChecked(), n != 4) << n;
  // Clearing one box also clears the "all" flag at 13, though the other twelve boxes stay on.
  EXPECT_FALSE(flags()[13]);
  EXPECT_FALSE(flags()[4]);
  EXPECT_TRUE(flags()[5]);

  // A label toggles its box, with the box's own handling.
  QTest::mouseClick(d.lblAuto[4], Qt::LeftButton);
  EXPECT_TRUE(d.Check1[4]->isChecked());
  EXPECT_TRUE(flags()[4]);
  EXPECT_FALSE(d.chkAutoFire->isChecked());  // turning all back on by hand does not tick "all"
  QTest::mouseClick(d.lblAuto[0], Qt::LeftButton);
  // Box 0 was on, so a click on its label turns it off.
  EXPECT_FALSE(flags()[0]);

  // "Auto Fire All" sets every flag either way.
  test::Click(d.chkAutoFire);
  for (bool f : flags()) EXPECT_TRUE(f);
  for (QPushButton* box : d.Check1) EXPECT_TRUE(box->isChecked());
  test::Click(d.chkAutoFire);
  for (bool f : flags()) EXPECT_FALSE(f);
  test::Click(d.btnOK);
  // Player 1 ended with every flag off, so its autofire=all line is gone. Player 2's section is
  // written as it was read.
  EXPECT_FALSE(env.read("controller.cfg").contains("autofire=all"));
  EXPECT_TRUE(env.read("controller.cfg").contains("autofire=b1b2"));  // player 2's, untouched
}

TEST_F(ControllerDialogTest, PresetsChangeTheShownPlayersKeysOnly) {
  env.write("controller.cfg", kSectioned);
  formController d(main->Context());
  d.show();

  struct Case {
    const char* what;
    int player;
    int preset;
    std::vector<std::pair<int, const char*>> shown;  // slot, entry
  };
  const Case cases[] = {
      {"Keyboard, player 2", 1, 0, {{0, "6"}, {1, "F3"}, {3, "2"}, {4, "Numpad 6"}, {13, ","}, {20, "M"}}},
      {"Hot Rod, player 1", 0, 2, {{0, "3"}, {3, "1"}, {8, "Left Ctrl"}, {14, "null"}, {15, "null"}}},
      {"Hot Rod, player 2", 1, 2, {{0, "4"}, {3, "2"}, {4, "G"}, {14, "null"}, {15, "null"}}},
      {"Gravis, player 2", 1, 1, {{0, "6"}, {3, "j2b9"}, {7, "j2up"}, {13, "j2b7"}, {14, "Y"}}},
      {"SW, player 1", 0, 3, {{0, "j1b7"}, {8, "j1b4"}}},
      {"Pad, player 1", 0, 4, {{3, "1"}, {4, "j1right"}, {13, "j1b6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Click(d.optPlayer[c.player]);
    // Moving the editor's list off its start lets the check below show that a preset puts it back
    // on kLastNullKey.
    d.cmbKey[21]->setCurrentIndex(5);
    const ControllerSettings before = d.Settings();
    test::Click(d.btnDefault[c.preset]);
    for (const auto& [slot, name] : c.shown) EXPECT_EQ(Shown(d, slot), name) << slot;
    // PresetLayout takes the player too: the same preset gives player 1 and player 2 different
    // keys.
    EXPECT_EQ(Keys(d.Settings().KeyIndex[c.player]), Keys(PresetLayout(static_cast<LayoutPreset>(c.preset), c.player)));
    EXPECT_EQ(d.cmbKey[21]->currentIndex(), kLastNullKey);
    // Nothing else changes: the other player's keys, auto-fire, options, combos.
    ControllerSettings others = d.Settings();
    others.KeyIndex[c.player] = before.KeyIndex[c.player];
    EXPECT_EQ(others, before);
  }
}

TEST_F(ControllerDialogTest, SoulEdgeTakesTheEntryAfterTheKickAndMovesTheFocus) {
  formController d(main->Context());
  Activate(d);
  struct Case {
    int player;
    int preset;
    const char* block;
  };
  const Case cases[] = {{0, 0, "F"}, {1, 0, "L"}, {0, 1, "j1b6"}};
  for (const Case& c : cases) {
    test::Click(d.optPlayer[c.player]);
    test::Click(d.btnDefault[c.preset]);
    // The second click gives the same entry as the first, so slot 19's entry comes from slot 18
    // and not from its own last value.
    for (int twice = 0; twice < 2; ++twice) {
      d.btnSoulEdge->setFocus();
      test::Click(d.btnSoulEdge);
      EXPECT_EQ(Shown(d, 19), c.block) << c.block;
      EXPECT_EQ(d.Settings().KeyIndex[c.player][19], d.cmbKey[19]->currentIndex());
      // The click also moves the focus to slot 19's list.
      EXPECT_EQ(QApplication::focusWidget(), d.cmbKey[19]);
    }
  }
  // The last entry on "btn11" has no follower: nothing changes.
  ChooseItem(d.cmbKey[18], kLastNullKey);
  const ControllerSettings before = d.Settings();
  test::Click(d.btnSoulEdge);
  EXPECT_EQ(d.Settings(), before);
}

TEST_F(ControllerDialogTest, TheComboEditorOpensOverTheFaceAndGoesBack) {
  formController d(main->Context());
  Activate(d);
  test::Click(d.btnCombos);
  EXPECT_TRUE(d.frmCombos->isVisible());
  // The editor fills the whole client area, so the main face, btnOK among it, is hidden under it.
  EXPECT_EQ(d.frmCombos->geometry(), d.rect());
  EXPECT_FALSE(d.btnOK->isVisible());  // covered
  // Enter accepts nothing while the editor is open, and makes new lines in the text boxes.
  d.frmCombos->cmbCID->setFocus();
  // Return on the editor's list must not reach the default button; the dialog stays open.
  QTest::keyClick(d.frmCombos->cmbCID, Qt::Key_Return);
  EXPECT_TRUE(d.isVisible());
  d.frmCombos->txtCombos->setFocus();
  QTest::keyClicks(d.frmCombos->txtCombos, "1=d,,dr");
  QTest::keyClick(d.frmCombos->txtCombos, Qt::Key_Return);
  QTest::keyClicks(d.frmCombos->txtCombos, "2=u");
  EXPECT_TRUE(d.isVisible());
  // The box holds line feeds, and Settings() gives the text with CR LF line ends.
  EXPECT_EQ(d.Settings().CombosText, "1=d,,dr\r\n2=u");

  test::Click(d.frmCombos->btnBack);
  EXPECT_FALSE(d.frmCombos->isVisible());
  EXPECT_TRUE(d.btnOK->isVisible());
  d.cmbKey[0]->setFocus();
  EXPECT_TRUE(d.btnOK->isDefault());
  EXPECT_EQ(d.Settings().CombosText, "1=d,,dr\r\n2=u");  // kept until Accept or Close

  // The help box is the only box shown; its 18 lines are checked at fixed places below.
  const auto seen = test::CloseMessageBoxes([&] { test::Click(d.frmCombos->btnComboHlp); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Combo Definition");
  EXPECT_EQ(seen[0].icon, QMessageBox::Information);
  const QStringList help = seen[0].text.split('\n');
  ASSERT_EQ(help.size(), 18);
  EXPECT_EQ(help[0], "You can define up to 32 combos");
  EXPECT_EQ(help[4], " u   up");
  EXPECT_EQ(help[8], " b1  button 1");
  EXPECT_EQ(help[12], "");
  EXPECT_EQ(help[17], "2=d,,dl,,lb3");
}

// Add replaces a line for the same combo number, matched without regard to case, or else appends
// one. After a replacement the caret sits one character into the replaced line; for example,
// "c1=k2\n" is six characters, so 7 is one character into the third line. After an append the
// caret sits at the end, as at 21 for three 7-character lines.
TEST_F(ControllerDialogTest, AddReplacesTheNumbersLineOrAppendsOne) {
  struct Case {
    const char* what;
    const char* before;  // player 2's text, CR LF line ends
    int combo;
    const char* key;
    const char* after;
    int caret;  // in the box, which holds one line feed a line end
  };
  const Case cases[] = {
      {"empty text", "", 3, "A", "c3=k1E\r\n", 7},
      {"same number again", "c3=k1E\r\n", 3, "S", "c3=k1F\r\n", 1},
      {"typed in capitals", "c1=k2\r\nC3=K1E\r\nc4=k3\r\n", 3, "j2b2", "c1=k2\r\nc3=j2b2\r\nc4=k3\r\n", 7},
      {"c1= is not inside c11= or c21=", "c11=k2\r\nc21=k3\r\n", 1, "A", "c11=k2\r\nc21=k3\r\nc1=k1E\r\n", 21},
      {"a last line without a line end", "c3=k1e", 3, "S", "c3=k1e\r\nc3=k1F\r\n", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    formController d(main->Context());
    d.show();
    test::Click(d.btnCombos);
    d.frmCombos->txtCombo[1]->setPlainText(QString::fromLatin1(c.before).replace("\r\n", "\n"));
    d.frmCombos->cmbPlayer->setCurrentIndex(1);
    d.frmCombos->cmbCID->setCurrentIndex(c.combo - 1);
    d.cmbKey[21]->setCurrentIndex(FindKeyByName(c.key));
    test::Click(d.frmCombos->btnAdd);
    EXPECT_EQ(d.Settings().ComboAssign[1], c.after);
    EXPECT_EQ(d.frmCombos->txtCombo[1]->textCursor().position(), c.caret);
    // cmbPlayer chose player 2, so player 1's box stays empty.
    EXPECT_TRUE(d.frmCombos->txtCombo[0]->toPlainText().isEmpty());
  }

  // No key: a message, and no change.
  formController d(main->Context());
  d.show();
  d.frmCombos->cmbCID->setCurrentIndex(2);
  for (int none : {kFirstNullKey, kLastNullKey, -1}) {
    d.cmbKey[21]->setCurrentIndex(none);
    const auto seen = test::CloseMessageBoxes([&] { test::Click(d.frmCombos->btnAdd); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Please assign a key to the combo 3");
    EXPECT_EQ(seen[0].title, "VeXa Front End");
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_TRUE(d.frmCombos->txtCombo[0]->toPlainText().isEmpty());
  }
}

TEST_F(ControllerDialogTest, CombosComeFromTheFileAndGoBackWithTheirDefinitions) {
  env.write("controller.cfg", test::CrLfLines({"[combos]", "1=d,,dr,,rb3", "[player1]", "coin=k6", "C1=K1E",
                                               "[player2]", "c2=j2b3"}));
  formController d(main->Context());
  d.show();
  EXPECT_EQ(d.frmCombos->txtCombos->toPlainText(), "1=d,,dr,,rb3\n");
  EXPECT_EQ(d.frmCombos->txtCombo[0]->toPlainText(), "c1=k1e\n");  // the reader lowers the player sections
  EXPECT_EQ(d.frmCombos->txtCombo[1]->toPlainText(), "c2=j2b3\n");
  // Index 1 is combo 2, and cmbPlayer is still on player 1, so Add appends a c2 line to player 1's
  // text.
  d.frmCombos->cmbCID->setCurrentIndex(1);
  d.cmbKey[21]->setCurrentIndex(FindKeyByName("Z"));
  test::Click(d.frmCombos->btnAdd);
  test::Click(d.btnOK);
  const QByteArray written = env.read("controller.cfg");
  // [combos] is written before [all], with a blank line between.
  EXPECT_TRUE(written.contains("[combos]\r\n1=d,,dr,,rb3\r\n\r\n[all]"));
  EXPECT_TRUE(written.contains("coin=k6\r\nc1=k1e\r\nc2=k2c\r\n")) << written.toStdString();
  EXPECT_TRUE(written.contains("c2=j2b3\r\n"));

  // A file whose combos section the user empties keeps the section and the
  // assignments: nothing the user typed is lost.
  {
    formController emptied(main->Context());
    emptied.show();
    emptied.frmCombos->txtCombos->clear();
    test::Click(emptied.btnOK);
    EXPECT_TRUE(env.read("controller.cfg").contains("[combos]\r\n"));
    EXPECT_TRUE(env.read("controller.cfg").contains("c1=k1e\r\n"));
  }

  // Without a combos section and without definitions the assignments are not written.
  env.write("controller.cfg", test::CrLfLines({"[player1]", "coin=k6"}));
  formController again(main->Context());
  again.show();
  again.frmCombos->txtCombo[0]->setPlainText("c1=k1e\n");
  test::Click(again.btnOK);
  EXPECT_FALSE(env.read("controller.cfg").contains("c1="));
  EXPECT_FALSE(env.read("controller.cfg").contains("[combos]"));
}

// A definition line with "[" would end the combos section when the file is read,
// and the definitions after it would vanish: Accept names it and writes nothing.
TEST_F(ControllerDialogTest, ADefinitionThatWouldEndTheCombosSectionIsNamedAtAccept) {
  const QByteArray before = test::CrLfLines({"[combos]", "1=d,,dr,,rb3", "[player1]", "coin=k6"});
  env.write("controller.cfg", before);
  formController d(main->Context());
  Activate(d);
  test::Click(d.btnCombos);
  // The second line holds a "[" inside it, not at its start, and is still refused.
  d.frmCombos->txtCombos->setPlainText("1=d,,dr,,rb3\n;Ryu [SF2]\n2=d,,dl,,lb3\n");
  test::Click(d.frmCombos->btnBack);
  // Return on the dialog presses the default button, which is Accept.
  const auto messages = test::CloseMessageBoxes([&] { QTest::keyClick(&d, Qt::Key_Return); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages[0].text.contains("\";Ryu [SF2]\"")) << messages[0].text.toStdString();
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  // Nothing is written at all: the file is byte for byte as it was.
  EXPECT_EQ(env.read("controller.cfg"), before);
  // The editor is open on the line, ready for the fix.
  EXPECT_TRUE(d.frmCombos->isVisible());
  // The offending line is selected, so one Backspace removes it and the typed text takes its
  // place.
  EXPECT_EQ(d.frmCombos->txtCombos->textCursor().selectedText(), ";Ryu [SF2]");
  QTest::keyClick(d.frmCombos->txtCombos, Qt::Key_Backspace);
  QTest::keyClicks(d.frmCombos->txtCombos, ";Ryu SF2");
  test::Click(d.frmCombos->btnBack);
  QTest::keyClick(&d, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);

  // A fresh dialog reads the file back, which shows that Accept wrote the edited line among the
  // definitions.
  formController again(main->Context());
  EXPECT_EQ(again.frmCombos->txtCombos->toPlainText(), "1=d,,dr,,rb3\n;Ryu SF2\n2=d,,dl,,lb3\n");
}

TEST_F(ControllerDialogTest, TheKeyboardReachesEveryListAndFindsKeysByTyping) {
  std::set<QWidget*> reached;
  formController* seen = nullptr;
  // WithModal runs the modal Show and, while it waits, calls the second lambda with the modal
  // widget; the whole test drives the dialog from inside that call.
  test::WithModal([&] { formController::Show(main->Context()); },
                  [&](QWidget* modal) {
                    auto* d = static_cast<formController*>(modal);
                    seen = d;
                    EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                    const auto tabAround = [&] {
                      // Up to 80 Tab presses, stopping early if nothing has the focus; each widget
                      // that gets the focus on the way is recorded.
                      for (int i = 0; i < 80 && QApplication::focusWidget(); ++i) {
                        reached.insert(QApplication::focusWidget());
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                      }
                    };
                    tabAround();
                    for (int slot = 0; slot < 21; ++slot) EXPECT_TRUE(reached.count(d->cmbKey[slot])) << slot;
                    for (QWidget* w : std::initializer_list<QWidget*>{d->Check1[0], d->Check1[12], d->chkAutoFire,
                                                                      d->optPlayer[0], d->btnDefault[4], d->btnOK}) {
                      EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString();
                    }
                    EXPECT_FALSE(reached.count(d->frmCombos->cmbCID));  // the hidden editor is out of the way

                    // The players are one stop: the arrow keys move between them.
                    d->optPlayer[0]->setFocus();
                    // The player buttons form one tab stop, and Right and Left switch between
                    // them, changing CurrentPlayer as a click would.
                    QTest::keyClick(d->optPlayer[0], Qt::Key_Right);
                    EXPECT_EQ(d->CurrentPlayer(), 1);
                    QTest::keyClick(d->optPlayer[1], Qt::Key_Left);
                    EXPECT_EQ(d->CurrentPlayer(), 0);

                    // Mnemonics: players, the editor and its buttons.
                    Mnemonic(modal, Qt::Key_2);
                    EXPECT_EQ(d->CurrentPlayer(), 1);
                    Mnemonic(modal, Qt::Key_1);
                    EXPECT_EQ(d->CurrentPlayer(), 0);
                    // Alt+C opens the editor. Tabbing then stays inside it: its controls and slot
                    // 21 are reached, and slot 0 of the main face is not.
                    Mnemonic(modal, Qt::Key_C);
                    ASSERT_TRUE(d->frmCombos->isVisible());
                    reached.clear();
                    tabAround();
                    const ComboEditor* e = d->frmCombos;
                    for (QWidget* w : std::initializer_list<QWidget*>{e->cmbPlayer, e->cmbCID, d->cmbKey[21],
                                                                      e->txtCombos, e->txtCombo[0], e->txtCombo[1],
                                                                      e->btnAdd, e->btnBack, e->btnComboHlp}) {
                      EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString();
                    }
                    EXPECT_FALSE(reached.count(d->cmbKey[0]));
                    d->cmbKey[21]->setFocus();
                    // Typing "sp" finds Space in the editor's list.
                    QTest::keyClicks(d->cmbKey[21], "sp");
                    EXPECT_EQ(d->cmbKey[21]->currentText(), "Space");
                    // Alt+A is Add, with combo 1 and player 1 still chosen, so player 1's text
                    // gains a c1 line.
                    Mnemonic(modal, Qt::Key_A);
                    EXPECT_EQ(d->frmCombos->txtCombo[0]->toPlainText(), "c1=k39\n");
                    Mnemonic(modal, Qt::Key_B);
                    EXPECT_FALSE(d->frmCombos->isVisible());

                    // Type-to-find in a key list stores the key found.
                    d->cmbKey[8]->setFocus();
                    QTest::keyClicks(d->cmbKey[8], "f1");
                    EXPECT_EQ(d->cmbKey[8]->currentText(), "F1");
                    EXPECT_EQ(d->Settings().KeyIndex[0][8], FindKeyByName("F1"));
                    // Return closes the modal with Accept. With no file to start from, the output
                    // is positional.
                    QTest::keyClick(d->cmbKey[8], Qt::Key_Return);  // Enter accepts
                  });
  ASSERT_NE(seen, nullptr);
  const QByteArray written = env.read("controller.cfg");
  EXPECT_EQ(SplitLines(DecodeText(written)).at(17), "k3B");  // btn1, positional
}

TEST_F(ControllerDialogTest, AcceptKeepsTheGamesCopyAndCloseWritesNothing) {
  // With UseGameSetting on, the per-game copy is read instead of controller.cfg, which holds a
  // different single line.
  main->UseGameSetting = 1;
  env.mkdir("cfg");
  env.write(CopyName(), kSectioned);
  env.write("controller.cfg", "k1\r\n");
  {
    formController d(main->Context());  // the copy is read
    d.show();
    EXPECT_EQ(Shown(d, 8), "j1b1");
    // The Close button and Escape each reject. A preset is clicked before each, so unchanged files
    // below prove that the changes were thrown away.
    for (const auto& leave : std::initializer_list<std::function<void()>>{
             [&] { test::Click(d.btnClose); }, [&] { QTest::keyClick(&d, Qt::Key_Escape); }}) {
      d.show();
      test::Click(d.btnDefault[0]);
      leave();
      EXPECT_FALSE(d.isVisible());
      EXPECT_EQ(d.result(), QDialog::Rejected);
    }
  }
  EXPECT_EQ(env.read("controller.cfg"), "k1\r\n");
  EXPECT_EQ(env.read(CopyName()), kSectioned);

  // Accept writes controller.cfg from the copy's settings and writes the copy too, with the same
  // bytes.
  formController d(main->Context());
  d.show();
  test::Click(d.btnOK);
  EXPECT_TRUE(env.read("controller.cfg").contains("btn1=j1b1"));
  EXPECT_EQ(env.read(CopyName()), env.read("controller.cfg"));
}

TEST_F(ControllerDialogTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  // The dialog is opened on a folder that exists; removing the folder afterwards makes the write
  // at Accept fail.
  const QString gone = env.appPath() + "gone" + kSep;
  ASSERT_TRUE(QDir().mkdir(gone));
  main->AppPath = gone;
  formController d(main->Context());
  d.show();
  test::Click(d.btnDefault[2]);
  ASSERT_TRUE(QDir().rmdir(gone));  // the folder vanished while the dialog was open
  const auto messages = test::CloseMessageBoxes([&] { test::Click(d.btnOK); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  // The box names the full path of the file that could not be written.
  EXPECT_TRUE(messages[0].text.contains(gone + "controller.cfg"));
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  // The failed write did not create the folder again.
  EXPECT_FALSE(QFileInfo::exists(gone));
  // The layout is still there to be written once the folder is back.
  ASSERT_TRUE(QDir().mkdir(gone));
  test::Click(d.btnOK);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The preset chosen before the failure is still held, and its keys are written once the folder
  // is back.
  EXPECT_TRUE(ReadWholeFile(gone + "controller.cfg").contains("NOERROR = 1\r\n\r\nk4\r\n"));  // Hot Rod's coin
}

TEST_F(ControllerDialogTest, TheCreditsOpenTheHomePage) {
  formController d(main->Context());
  d.show();
  // Clicking the first credit opens its tooltip's address through the test platform, which records
  // each address it is asked to open.
  QTest::mouseClick(d.lblCredits[0], Qt::LeftButton);
  EXPECT_EQ(platform.opened, QStringList{d.lblCredits[0]->toolTip()});
  EXPECT_TRUE(d.lblCredits[0]->toolTip().startsWith("http"));
}
