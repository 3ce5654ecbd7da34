// The Glide dialog driven through its real controls under the offscreen
// platform: opening values, the toggle-key lists, the off-screen drawing
// setting, Reset, the per-game copy, Cancel and a write that fails.
#include "dialogs/video/form_glide.h"

#include "common/files.h"
#include "support/golden.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/widgets.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

using namespace vexa;

namespace {

// Returns the tick state of the box at that index in the dialog's Check1 array. Boxes 0, 1, 2, 4,
// 5 and 6 open ticked and box 3 opens clear when there is no file.
Qt::CheckState State(const formGlide& d, int box) { return d.Check1[box]->checkState(); }

// Collects the shown texts of the five key lists. The lists are indexed from 1, so cmbKey[0] is
// never read here and is also skipped in the keyboard test.
QStringList KeyTexts(const formGlide& d) {
  QStringList texts;
  for (int i = 1; i <= 5; ++i) texts << d.cmbKey[i]->currentText();
  return texts;
}

class GlideDialogTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    main = Start();  // "Vexa.exe does not exist."
    // With 0 the dialogs read and write only the main file; the tests for the per-game copy set 1
    // themselves.
    main->UseGameSetting = 0;
  }

  // The dialog as the user finds it.
  std::unique_ptr<formGlide> Open() {
    // The dialog is shown without exec(), so the test goes on at once and drives its controls
    // directly. The unique_ptr lets a test end a dialog's life with a scope before it reads the
    // file again.
    auto d = std::make_unique<formGlide>(main->Context());
    d->show();
    return d;
  }

  // The per-game copy's path, relative to the app folder, built from the entry selected in the
  // main window.
  QString CopyName() const { return "cfg/" + main->SelectedEntryText() + "_glide_renderer.cfg"; }

  std::unique_ptr<formMain> main;
};

}  // namespace

TEST_F(GlideDialogTest, WithoutAFileShowsTheDesignedValuesAndAcceptWritesTheDefaultFile) {
  auto d = Open();
  EXPECT_EQ(d->windowTitle(), "Glide Video Configuration");
  // Tool window with a fixed size: the minimum and maximum sizes must be equal.
  EXPECT_TRUE(d->windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(d->minimumSize(), d->maximumSize());

  for (int box : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(State(*d, box), Qt::Checked) << box;
  EXPECT_EQ(State(*d, 3), Qt::Unchecked);
  EXPECT_EQ(d->cmbResolution->currentText(), "1024x768");
  EXPECT_EQ(d->cmbFiltering->currentText(), "Bilinear filtering, not sprites");
  EXPECT_EQ(d->Text1[6]->text(), "100");
  EXPECT_EQ(KeyTexts(*d), QStringList(5, "none"));
  // 97 key names, so the last one is at index 96. Any list holds them all, since the check on
  // cmbKey[5] uses the count read from cmbKey[1].
  ASSERT_EQ(d->cmbKey[1]->count(), 97);
  EXPECT_EQ(d->cmbKey[5]->itemText(96), "ScrollLock");
  // Both controls stay hidden because the file has no OffScreenDrawing line.
  EXPECT_FALSE(d->Check1[7]->isVisible());
  EXPECT_FALSE(d->cmbOffScreenDrawing->isVisible());

  test::Click(d->Command1);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  const QByteArray written = env.read("glide_renderer.cfg");
  // Only the start of the header line is checked. AfterHeader drops the header, and the rest must
  // match the default golden file byte for byte.
  EXPECT_TRUE(written.startsWith("; WinVeXa Glide Renderer settings - Created with Tolvek's VeXa Front End "));
  EXPECT_EQ(test::AfterHeader(written), test::AfterHeader(test::Golden("core/video", "glide_renderer_default.cfg")));
}

TEST_F(GlideDialogTest, EveryControlShowsItsFieldAndAcceptWritesItBack) {
  env.write("glide_renderer.cfg", test::Golden("core/video", "glide_renderer_full.cfg"));
  auto d = Open();
  EXPECT_EQ(d->cmbResolution->currentText(), "640x480");
  EXPECT_EQ(d->cmbFiltering->currentText(), "Bilinear filtering");
  // A box can hold a third state; here it comes from the full golden file.
  EXPECT_EQ(State(*d, 2), Qt::PartiallyChecked);
  EXPECT_EQ(State(*d, 3), Qt::Checked);
  EXPECT_EQ(State(*d, 4), Qt::Unchecked);
  EXPECT_EQ(d->Text1[6]->text(), "60");
  EXPECT_TRUE(d->Check1[7]->isVisible());
  EXPECT_TRUE(d->cmbOffScreenDrawing->isVisible());
  EXPECT_EQ(State(*d, 7), Qt::Checked);
  EXPECT_EQ(d->cmbOffScreenDrawing->currentText(), "Extra+FBR");
  // Filtering, ShowFPS, FrameSkipping, FrameLimitation, FramerateDetection.
  EXPECT_EQ(KeyTexts(*d), QStringList({"F1", "Escape", "BackSpace ", "y", "ScrollLock"}));

  // Accepting without changes must give back the golden file's body unchanged.
  test::Click(d->Command1);
  EXPECT_EQ(test::AfterHeader(env.read("glide_renderer.cfg")),
            test::AfterHeader(test::Golden("core/video", "glide_renderer_full.cfg")));
}

TEST_F(GlideDialogTest, UnusualValuesComeBackAsTheFileRulesSay) {
  env.write("glide_renderer.cfg",
            test::CrLfLines({"Resolution = 24", "Filtering = -1", "ShowFPS\t \t= 0", "FramerateManual = 59.94",
                             "Key_ShowFPS = 0x1b", "Key_Filtering = 112", "Key_FrameSkipping = 0x123",
                             "Key_FrameLimitation = 0x7"}));
  auto d = Open();
  EXPECT_EQ(d->cmbResolution->currentText(), "1024x768");
  EXPECT_EQ(d->cmbFiltering->currentIndex(), -1);
  EXPECT_EQ(d->Text1[6]->text(), "60");
  EXPECT_EQ(KeyTexts(*d), QStringList({"none", "Escape", "Menu", "none", "none"}));
  test::Click(d->Command1);
  EXPECT_EQ(test::AfterHeader(env.read("glide_renderer.cfg")),
            test::CrLfLines({"", "Resolution\t\t= 12", "Filtering\t\t= -1", "ShowFPS\t\t\t= 1",
                             "FrameLimitation\t\t= 1", "FrameSkipping\t\t= 0", "FramerateDetection\t= 1",
                             "FramerateManual\t\t= 60", "Key_Filtering\t\t= 0x0", "Key_ShowFPS\t\t= 0x1B",
                             "Key_FrameLimitation\t= 0x0", "Key_FrameSkipping\t= 0x12",
                             "Key_FramerateDetection\t= 0x0"}));
}

TEST_F(GlideDialogTest, TheUsersChoicesGoIntoTheFile) {
  auto d = Open();
  // Clears the Resolution box first. Picking an item then has to tick it again, which the next
  // assertion checks.
  test::Click(d->Check1[0]);
  QTest::keyClick(d->cmbResolution, Qt::Key_Home);  // "320x200" ticks "Resolution:" again
  EXPECT_EQ(State(*d, 0), Qt::Checked);
  // Clearing Filtering and then changing its list leaves the box clear, so the expected lines
  // below have no Filtering line.
  test::Click(d->Check1[1]);
  QTest::keyClick(d->cmbFiltering, Qt::Key_Home);  // no handler: stays clear
  EXPECT_EQ(State(*d, 1), Qt::Unchecked);
  // The same key in several lists is fine.
  for (int i : {2, 5}) QTest::keyClicks(d->cmbKey[i], "F");  // found by its first letter
  // End takes the last item, ScrollLock, written as 0x91. "F" in ShowFPS and FramerateDetection is
  // written as 0x46 in both.
  QTest::keyClick(d->cmbKey[3], Qt::Key_End);
  test::Click(d->Command1);
  EXPECT_EQ(test::AfterHeader(env.read("glide_renderer.cfg")),
            test::CrLfLines({"", "Resolution\t\t= 0", "ShowFPS\t\t\t= 1", "FrameLimitation\t\t= 1",
                             "FrameSkipping\t\t= 0", "FramerateDetection\t= 1", "FramerateManual\t\t= 100",
                             "Key_Filtering\t\t= 0x0", "Key_ShowFPS\t\t= 0x46", "Key_FrameLimitation\t= 0x0",
                             "Key_FrameSkipping\t= 0x91", "Key_FramerateDetection\t= 0x46"}));
}

TEST_F(GlideDialogTest, TheFrameRateBoxTakesTypedDigitsOnlyAndTicksItsBox) {
  auto d = Open();
  // The window must be active for focus and typed keys to reach the box.
  QApplication::setActiveWindow(d.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
  DigitBox* box = d->Text1[6];
  // Clears the frame-rate box first, so that the typing below has to tick it again.
  test::Click(d->Check1[6]);
  // Focus by Tab selects the whole text, so the first typed character replaces "100".
  box->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(box->selectedText(), "100");
  // The letter and the minus sign are dropped and the digits 6, 0 and 5 are kept, giving "605".
  QTest::keyClicks(box, "x6-05");
  EXPECT_EQ(box->text(), "605");
  EXPECT_EQ(State(*d, 6), Qt::Checked) << "a typed rate is meant to be written";
  // With the box ticked but its text empty, Accept leaves out the FramerateManual line altogether.
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  test::Click(d->Command1);
  EXPECT_FALSE(env.read("glide_renderer.cfg").contains("FramerateManual"));  // ticked but empty
}

TEST_F(GlideDialogTest, OffScreenDrawingIsShownOnlyWhileTheFileHasIt) {
  // A file holding only OffScreenDrawing = 4 shows the list with "Full" and makes box 7 visible.
  env.write("glide_renderer.cfg", "OffScreenDrawing = 4\r\n");
  {
    auto d = Open();
    ASSERT_TRUE(d->Check1[7]->isVisible());
    EXPECT_EQ(d->cmbOffScreenDrawing->currentText(), "Full");
    // Clearing box 7 before Accept drops the line. The next opening then finds no line and hides
    // both controls again.
    test::Click(d->Check1[7]);
    test::Click(d->Command1);
  }
  EXPECT_FALSE(env.read("glide_renderer.cfg").contains("OffScreenDrawing"));
  auto again = Open();
  EXPECT_FALSE(again->Check1[7]->isVisible());
  EXPECT_FALSE(again->cmbOffScreenDrawing->isVisible());
}

TEST_F(GlideDialogTest, ResetToDefaultLeavesFilteringOffScreenDrawingAndKeysAlone) {
  env.write("glide_renderer.cfg", test::Golden("core/video", "glide_renderer_full.cfg"));
  auto d = Open();
  // Clears two boxes so Reset has something to tick again.
  test::Click(d->Check1[0]);
  test::Click(d->Check1[1]);
  // Command3 is Reset to Default. It restores the boxes, the resolution and the rate, but keeps
  // the file's filtering, off-screen drawing and key choices.
  test::Click(d->Command3);
  for (int box : {0, 1, 2, 4, 5, 6, 7}) EXPECT_EQ(State(*d, box), Qt::Checked) << box;
  EXPECT_EQ(State(*d, 3), Qt::Unchecked);
  EXPECT_EQ(d->cmbResolution->currentText(), "1024x768");
  EXPECT_EQ(d->Text1[6]->text(), "100");
  EXPECT_EQ(d->cmbFiltering->currentText(), "Bilinear filtering");
  EXPECT_EQ(d->cmbOffScreenDrawing->currentText(), "Extra+FBR");
  EXPECT_EQ(KeyTexts(*d), QStringList({"F1", "Escape", "BackSpace ", "y", "ScrollLock"}));
  EXPECT_EQ(env.read("glide_renderer.cfg"), test::Golden("core/video", "glide_renderer_full.cfg"));  // nothing written yet
}

TEST_F(GlideDialogTest, PerGameCopyIsReadWhenPresentAndRefreshedOnAccept) {
  // With 1, the per-game copy is read when it exists and is written next to the main file.
  main->UseGameSetting = 1;
  env.mkdir("cfg");
  env.write("glide_renderer.cfg", test::Golden("core/video", "glide_renderer_default.cfg"));
  {
    // End on the Filtering key list writes Key_Filtering as 0x91, to both files.
    auto d = Open();  // no copy yet: the main file
    EXPECT_EQ(d->cmbKey[1]->currentText(), "none");
    QTest::keyClick(d->cmbKey[1], Qt::Key_End);
    test::Click(d->Command1);
  }
  ASSERT_TRUE(env.read("glide_renderer.cfg").contains("Key_Filtering\t\t= 0x91"));
  // Accept writes the copy with the same bytes as the main file.
  EXPECT_EQ(env.read(CopyName()), env.read("glide_renderer.cfg"));

  // Now the copy exists and differs from the main file. Opening must read the copy (F1), and
  // Accept writes its values over the main file too.
  env.write(CopyName(), test::Golden("core/video", "glide_renderer_full.cfg"));
  auto d = Open();
  EXPECT_EQ(d->cmbKey[1]->currentText(), "F1");
  test::Click(d->Command1);
  EXPECT_EQ(test::AfterHeader(env.read("glide_renderer.cfg")),
            test::AfterHeader(test::Golden("core/video", "glide_renderer_full.cfg")));
  EXPECT_EQ(env.read(CopyName()), env.read("glide_renderer.cfg"));
}

TEST_F(GlideDialogTest, CancelEscAndTheCloseButtonWriteNothing) {
  main->UseGameSetting = 1;
  env.mkdir("cfg");
  env.write("glide_renderer.cfg", "ShowFPS = 0\r\n");
  env.write(CopyName(), "ShowFPS = 2\r\n");
  // Three ways to leave the dialog: Cancel, Escape and closing the window.
  const std::function<void(formGlide&)> ways[] = {
      [](formGlide& d) { test::Click(d.Command2); },
      [](formGlide& d) { QTest::keyClick(&d, Qt::Key_Escape); },
      [](formGlide& d) { d.close(); },
  };
  for (const auto& leave : ways) {
    auto d = Open();
    // Reset and a tick change the controls. Leaving must still write neither file and give
    // Rejected.
    test::Click(d->Command3);
    test::Click(d->Check1[3]);
    leave(*d);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
  }
  EXPECT_EQ(env.read("glide_renderer.cfg"), "ShowFPS = 0\r\n");
  EXPECT_EQ(env.read(CopyName()), "ShowFPS = 2\r\n");
}

TEST_F(GlideDialogTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  // A folder that exists while the dialog opens and is removed before Accept, so the write is sure
  // to fail.
  const QString gone = env.appPath() + "gone" + kSep;
  ASSERT_TRUE(QDir().mkdir(gone));
  main->AppPath = gone;
  auto d = Open();
  ASSERT_TRUE(QDir().rmdir(gone));  // the folder vanished while the dialog was open
  // Clicks OK while closing and collecting any message boxes it raises. Exactly one must appear,
  // naming the full path of the file that could not be written.
  const auto messages = test::CloseMessageBoxes([&] { test::Click(d->Command1); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages[0].text.contains(gone + "glide_renderer.cfg"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_NE(d->result(), QDialog::Accepted);
  // The failed write must not create the folder again.
  EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(GlideDialogTest, TheKeyboardReachesEveryControlEnterAcceptsAndEscCancels) {
  // The OffScreenDrawing line makes box 7 and its list visible; only visible controls can take Tab
  // focus.
  env.write("glide_renderer.cfg", "OffScreenDrawing = 1\r\n");
  std::set<QWidget*> reached;
  test::WithModal([&] { formGlide::Show(main->Context()); },
                  [&](QWidget* modal) {
                    EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                    // Up to 40 Tab presses are recorded. The loop stops early if no widget holds
                    // focus.
                    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
                      reached.insert(QApplication::focusWidget());
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    }
                    auto* d = static_cast<formGlide*>(modal);
                    // Every control that must be reached: all boxes, key lists 1 to 5, the lists,
                    // the rate box and the three buttons.
                    std::vector<QWidget*> controls(d->Check1.begin(), d->Check1.end());
                    controls.insert(controls.end(), d->cmbKey.begin() + 1, d->cmbKey.end());
                    for (QWidget* w : std::initializer_list<QWidget*>{d->cmbResolution, d->cmbFiltering, d->Text1[6],
                                                                      d->cmbOffScreenDrawing, d->Command1,
                                                                      d->Command2, d->Command3}) {
                      controls.push_back(w);
                    }
                    for (QWidget* w : controls) EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString();
                    d->Check1[3]->setFocus();
                    // Space ticks box 3, which opens clear. Return on the box then accepts the
                    // dialog, so FrameSkipping is written as 1.
                    QTest::keyClick(d->Check1[3], Qt::Key_Space);
                    QTest::keyClick(d->Check1[3], Qt::Key_Return);
                  });
  EXPECT_TRUE(env.read("glide_renderer.cfg").contains("FrameSkipping\t\t= 1\r\n"));

  test::WithModal([&] { formGlide::Show(main->Context()); },
                  [&](QWidget* modal) {
                    auto* d = static_cast<formGlide*>(modal);
                    // Space clears box 3 again. Escape cancels, so the file must still hold the 1
                    // written by the first round.
                    QTest::keyClick(d->Check1[3], Qt::Key_Space);
                    QTest::keyClick(d->Check1[3], Qt::Key_Escape);
                  });
  EXPECT_TRUE(env.read("glide_renderer.cfg").contains("FrameSkipping\t\t= 1\r\n"));
}

TEST_F(GlideDialogTest, EnterPressesAFocusedButtonRatherThanAccept) {
  // No file exists in this test, so any write would show up as a new file.
  for (const char* name : {"Command3", "Command2"}) {  // Reset to Default, Cancel
    auto d = Open();
    auto* button = d->findChild<QPushButton*>(name);
    button->setFocus(Qt::TabFocusReason);
    // Return on a focused button presses that button. Reset keeps the dialog open and Cancel hides
    // it; neither writes the file.
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(env.exists("glide_renderer.cfg")) << name;
    EXPECT_EQ(d->isVisible(), name == QString("Command3")) << name;
  }
}
