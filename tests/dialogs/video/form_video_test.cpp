// The video dialog driven through its real controls under the offscreen
// platform: what it shows at opening, what Accept writes, the value boxes and
// lists, the per-game copy, Cancel and a write that fails.
#include "dialogs/video/form_video.h"

#include "dialogs/video/form_glide.h"

#include "common/files.h"
#include "common/text.h"
#include "support/golden.h"
#include "support/main_window.h"
#include "support/modal.h"
#include "support/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace vexa;

namespace {

// Returns the tick state of the box at that index in the video dialog's Check1 array.
Qt::CheckState State(const formVideo& d, int box) { return d.Check1[box]->checkState(); }

// The file's line of a setting, its blanks and tabs made one blank.
QString LineOf(const QByteArray& file, const QString& key) {
  // Returns the first line that starts with the key. If no line matches it returns an empty
  // string, so a comparison against a full line fails.
  for (const QString& line : SplitLines(DecodeText(file))) {
    if (line.startsWith(key)) return line.simplified();
  }
  return {};
}

class VideoDialogTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    main = Start();  // "Vexa.exe does not exist."
    main->UseGameSetting = 0;
  }

  // The per-game copy's path, relative to the app folder, built from the selected entry.
  QString CopyName() const { return "cfg/" + main->SelectedEntryText() + "_renderer.cfg"; }

  // Shows the dialog and gives it the keyboard, as the user would find it.
  static void Activate(QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    // Waits until the window is really active. Without that, focus and typed keys may not reach
    // its boxes under the offscreen platform.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  }

  std::unique_ptr<formMain> main;
};

}  // namespace

TEST_F(VideoDialogTest, WithoutAFileShowsTheDesignedValuesAndAcceptWritesTheDefaultFile) {
  formVideo d(main->Context());
  d.show();
  EXPECT_EQ(d.windowTitle(), "Texture Filtering");
  EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(d.minimumSize(), d.maximumSize());

  // Ticked: the designed ones and those the lists' first choices tick.
  for (int box : {0, 1, 5, 12, 6, 7, 9, 10, 11}) EXPECT_EQ(State(d, box), Qt::Checked) << box;
  // Boxes 2, 3, 4 and 8 open clear. Box 8 is the frame-rate box, so the default file has no
  // FramerateManual line.
  for (int box : {2, 3, 4, 8}) EXPECT_EQ(State(d, box), Qt::Unchecked) << box;
  EXPECT_EQ(d.Text1[2]->text(), "640");
  EXPECT_EQ(d.Text1[3]->text(), "480");
  EXPECT_EQ(d.Text1[0]->text(), "100");
  EXPECT_EQ(d.Combo1->currentText(), "640 x 480");
  EXPECT_EQ(d.cmbScanLines->currentText(), "none");
  EXPECT_EQ(d.cmbTextureType->currentText(), "8bit");
  for (QComboBox* list : {d.cmbFiltering, d.cmbCaching, d.cmbTurnDisplay, d.cmbBlending}) {
    EXPECT_EQ(list->currentText(), "0") << list->objectName().toStdString();
  }
  // The second depth button is the one chosen at first; the first one stands for 16 bit, as the
  // option test below shows.
  EXPECT_TRUE(d.Option1[1]->isChecked());
  EXPECT_FALSE(d.Option1[0]->isChecked());

  test::Click(d.Command1);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  const QByteArray written = env.read("renderer.cfg");
  // Only the start of the header line is compared. The body after the header must match the
  // default golden file.
  EXPECT_TRUE(written.startsWith(";Created with Tolvek's VeXa Front End "));
  EXPECT_EQ(test::AfterHeader(written), test::AfterHeader(test::Golden("core/video", "renderer_default.cfg")));
}

TEST_F(VideoDialogTest, EveryControlShowsItsFieldAndAcceptWritesItBack) {
  env.write("renderer.cfg", test::Golden("core/video", "renderer_full.cfg"));
  formVideo d(main->Context());
  d.show();
  EXPECT_EQ(State(d, 3), Qt::PartiallyChecked);  // Dithering = 2
  EXPECT_EQ(State(d, 12), Qt::Unchecked);        // EnableKeys = 0
  EXPECT_EQ(State(d, 8), Qt::Checked);
  // The frame rate, width and height are taken from the full golden file.
  EXPECT_EQ(d.Text1[0]->text(), "60");
  EXPECT_EQ(d.Text1[2]->text(), "1024");
  EXPECT_EQ(d.Text1[3]->text(), "768");
  EXPECT_EQ(d.Combo1->currentText(), "640 x 480");  // not matched to the size read
  EXPECT_EQ(d.cmbScanLines->currentText(), "bright");
  EXPECT_EQ(d.cmbTextureType->currentText(), "4 bit");
  // The file's colour depth chooses the first, 16-bit button.
  EXPECT_TRUE(d.Option1[0]->isChecked());

  test::Click(d.Command1);
  EXPECT_EQ(test::AfterHeader(env.read("renderer.cfg")), test::AfterHeader(test::Golden("core/video", "renderer_full.cfg")));
}

TEST_F(VideoDialogTest, UnusualValuesComeBackAsTheFileRulesSay) {
  env.write("renderer.cfg",
            test::CrLfLines({"; odd", "  SHOWFPS   =2", "XSize = 0800", "Blending = 7", "ScanLines = 9",
                             "ColorDepth = 16.0", "FramerateManual = 59.94", "Filtering = -1", "TurnDisplay = 2.5",
                             "EnableKeys = 1", "Dithering\t= 1", "YSize = 12345"}));
  formVideo d(main->Context());
  d.show();
  EXPECT_EQ(State(d, 1), Qt::PartiallyChecked);
  EXPECT_EQ(State(d, 3), Qt::Unchecked);  // a tab before "=" hides the key
  EXPECT_EQ(d.cmbFiltering->currentIndex(), -1);
  EXPECT_EQ(d.Text1[3]->text(), "12345");  // a longer value is kept whole
  test::Click(d.Command1);
  EXPECT_EQ(test::AfterHeader(env.read("renderer.cfg")),
            test::CrLfLines({"XSize = 800", "YSize = 12345", "FullScreen = 0", "ColorDepth = 16", "ScanLines = 0",
                             "Blending = 0", "Dithering = 0", "ShowFPS = 2", "FrameLimitation = 1", "FrameSkipping = 0",
                             "FramerateDetection = 1", "FramerateManual = 59.94", "Filtering = -1",
                             "TextureCaching = 0", "TextureType = 3", "TurnDisplay = 2"}));
}

// A file with ShowFPS = 2 makes box 1 open in its third state.
TEST_F(VideoDialogTest, TheUserOnlyTicksAndClearsAndTheDepthButtonsActAsOptions) {
  env.write("renderer.cfg", "ShowFPS = 2\r\n");
  formVideo d(main->Context());
  d.show();
  // User clicks only move between ticked and clear. From the third state the first click ticks the
  // box, and it never comes back to the third state.
  const Qt::CheckState afterClicks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked};
  for (Qt::CheckState expected : afterClicks) {
    test::Click(d.Check1[1]);
    EXPECT_EQ(State(d, 1), expected);
  }
  // Clicking a depth button that is already chosen leaves it chosen. Exactly one of the two
  // buttons is on after each click.
  const std::pair<int, bool> clicks[] = {{1, false}, {0, true}, {0, true}, {1, false}};
  for (auto [option, sixteen] : clicks) {
    test::Click(d.Option1[option]);
    EXPECT_EQ(d.Option1[0]->isChecked(), sixteen);
    EXPECT_EQ(d.Option1[1]->isChecked(), !sixteen);
  }
}

TEST_F(VideoDialogTest, ValueBoxesTakeTypedDigitsOnly) {
  formVideo d(main->Context());
  Activate(d);
  for (int i : {0, 2, 3}) {
    DigitBox* box = d.Text1[i];
    // Focus by Tab selects the whole text, so the first typed digit replaces it.
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->selectedText(), box->text()) << i;  // focus selects it all
    // Only the digit 7 is kept; the letter, the point and the minus sign are dropped.
    QTest::keyClicks(box, "7a.-");
    EXPECT_EQ(box->text(), "7") << i;
    QTest::keyClicks(box, "12345");
    EXPECT_EQ(box->text(), "7123") << i;  // four typed characters at most
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "712") << i;
  }
  // A click on a box selects its text too.
  QTest::mouseClick(d.Text1[0], Qt::LeftButton);
  // The short wait lets the click's selection settle before it is read.
  QTest::mouseClick(d.Text1[2], Qt::LeftButton);
  QTest::qWait(20);
  EXPECT_EQ(d.Text1[2]->selectedText(), "712");
}

TEST_F(VideoDialogTest, TypingTicksWindowSizeAndFrameRate) {
  formVideo d(main->Context());
  d.show();
  // Clears window size so that typing into Height has to tick it again.
  test::Click(d.Check1[6]);
  ASSERT_EQ(State(d, 6), Qt::Unchecked);
  ASSERT_EQ(State(d, 8), Qt::Unchecked);
  // Without focus or a selection the key is added to the end, so Height 480 becomes 4801 and the
  // width/height box is ticked.
  QTest::keyClick(d.Text1[3], Qt::Key_1);
  EXPECT_EQ(State(d, 6), Qt::Checked);

  // 100 becomes 1009, and the frame-rate box, clear until now, is ticked.
  QTest::keyClick(d.Text1[0], Qt::Key_9);
  EXPECT_EQ(State(d, 8), Qt::Checked);
  test::Click(d.Command1);
  EXPECT_TRUE(env.read("renderer.cfg").contains("FramerateManual = 1009\r\n"));
  EXPECT_TRUE(env.read("renderer.cfg").contains("YSize = 4801\r\n"));
}

TEST_F(VideoDialogTest, APresetFillsWidthAndHeightAndTicksWindowSize) {
  formVideo d(main->Context());
  d.show();
  const char* sizes[][2] = {{"320", "240"}, {"512", "384"}, {"640", "480"},
                            {"800", "600"}, {"1024", "768"}, {"1280", "1024"}};
  // Home takes the first preset. Each Down then walks the six presets in order, and each one fills
  // both width and height.
  QTest::keyClick(d.Combo1, Qt::Key_Home);
  for (int i = 0; i < 6; ++i) {
    if (i > 0) QTest::keyClick(d.Combo1, Qt::Key_Down);
    EXPECT_EQ(d.Text1[2]->text(), sizes[i][0]);
    EXPECT_EQ(d.Text1[3]->text(), sizes[i][1]);
  }
  // With window size cleared, Up from 1280x1024 to 1024x768 both fills the sizes and ticks box 6
  // again.
  test::Click(d.Check1[6]);
  QTest::keyClick(d.Combo1, Qt::Key_Up);
  EXPECT_EQ(State(d, 6), Qt::Checked);
  EXPECT_EQ(d.Text1[2]->text(), "1024");
}

TEST_F(VideoDialogTest, ListChoicesTickTheirBoxesEvenForTheShownItem) {
  formVideo d(main->Context());
  Activate(d);
  // Each list paired with the box it ticks.
  const std::pair<QComboBox*, int> lists[] = {
      {d.cmbFiltering, 11}, {d.cmbTextureType, 9}, {d.cmbScanLines, 7}, {d.cmbCaching, 10}};
  for (auto [list, box] : lists) {
    test::Click(d.Check1[box]);
    ASSERT_EQ(State(d, box), Qt::Unchecked);
    // Open the list and take the item it already shows.
    list->showPopup();
    QTest::keyClick(list->view(), Qt::Key_Return);
    EXPECT_EQ(State(d, box), Qt::Checked) << list->objectName().toStdString();
    EXPECT_FALSE(list->view()->isVisible());
  }
  // Box 2 opens clear, so this click ticks it. The two list changes that follow must not change
  // it.
  test::Click(d.Check1[2]);
  QTest::keyClick(d.cmbBlending, Qt::Key_Down);
  QTest::keyClick(d.cmbTurnDisplay, Qt::Key_Down);
  EXPECT_EQ(State(d, 2), Qt::Checked);  // only the user's click
}

TEST_F(VideoDialogTest, ClearedSwitchesDropTheirLinesAndAreTickedAgainAtTheNextOpening) {
  {
    formVideo d(main->Context());
    d.show();
    // Clears ScanLines, TextureType, TextureCaching and Filtering, whose lines are then left out
    // of the file.
    for (int box : {7, 9, 10, 11}) test::Click(d.Check1[box]);
    d.Text1[3]->selectAll();
    QTest::keyClick(d.Text1[3], Qt::Key_Backspace);  // an empty Height drops both sizes
    test::Click(d.Command1);
  }
  const QByteArray written = env.read("renderer.cfg");
  for (const char* key : {"XSize", "YSize", "ScanLines", "Filtering", "TextureCaching", "TextureType"}) {
    EXPECT_FALSE(written.contains(key)) << key;
  }
  formVideo again(main->Context());
  again.show();
  // Cleared switches are not remembered: the next opening ticks them again, and Height falls back
  // to 480.
  for (int box : {6, 7, 9, 10, 11}) EXPECT_EQ(State(again, box), Qt::Checked) << box;
  EXPECT_EQ(again.Text1[3]->text(), "480");
}

TEST_F(VideoDialogTest, ResetToDefaultBringsBackTheDefaultsAndTicksFrameRate) {
  env.write("renderer.cfg", test::Golden("core/video", "renderer_full.cfg"));
  formVideo d(main->Context());
  d.show();
  // Command3 is Reset to Default. Unlike the opening with no file, it ticks box 8 too, while only
  // the controls change.
  test::Click(d.Command3);
  for (int box : {0, 1, 5, 6, 7, 8, 9, 10, 11, 12}) EXPECT_EQ(State(d, box), Qt::Checked) << box;
  for (int box : {2, 3, 4}) EXPECT_EQ(State(d, box), Qt::Unchecked) << box;
  EXPECT_EQ(d.Text1[0]->text(), "100");
  EXPECT_EQ(d.cmbScanLines->currentText(), "none");
  EXPECT_TRUE(d.Option1[1]->isChecked());
  EXPECT_EQ(env.read("renderer.cfg"), test::Golden("core/video", "renderer_full.cfg"));  // nothing written yet

  test::Click(d.Command1);
  QByteArray expected = test::AfterHeader(test::Golden("core/video", "renderer_default.cfg"));
  // Because box 8 is ticked after Reset, Accept also writes FramerateManual = 100, placed right
  // after FramerateDetection.
  expected.replace("FramerateDetection = 1\r\n", "FramerateDetection = 1\r\nFramerateManual = 100\r\n");
  EXPECT_EQ(test::AfterHeader(env.read("renderer.cfg")), expected);
}

TEST_F(VideoDialogTest, PerGameCopyIsReadWhenPresentAndRefreshedOnAccept) {
  main->UseGameSetting = 1;
  env.mkdir("cfg");
  env.write("renderer.cfg", test::Golden("core/video", "renderer_default.cfg"));
  {
    formVideo d(main->Context());  // no copy yet: the main file
    d.show();
    EXPECT_FALSE(d.Option1[0]->isChecked());
    // Choosing 16 bit makes the change visible. Both the main file and the new copy must then hold
    // ColorDepth = 16.
    test::Click(d.Option1[0]);
    test::Click(d.Command1);
  }
  ASSERT_TRUE(env.read("renderer.cfg").contains("ColorDepth = 16"));
  EXPECT_EQ(env.read(CopyName()), env.read("renderer.cfg"));

  // Now the copy exists with other values. The dialog must read it (width 1024), and Accept writes
  // those values over the main file too.
  env.write(CopyName(), test::Golden("core/video", "renderer_full.cfg"));
  formVideo d(main->Context());
  d.show();
  EXPECT_EQ(d.Text1[2]->text(), "1024");
  test::Click(d.Command1);
  EXPECT_EQ(test::AfterHeader(env.read("renderer.cfg")), test::AfterHeader(test::Golden("core/video", "renderer_full.cfg")));
  EXPECT_EQ(env.read(CopyName()), env.read("renderer.cfg"));

  // With the setting back at 0, the dialog reads the main file (640). Accept leaves the copy as it
  // was.
  main->UseGameSetting = 0;  // the copy is neither read nor written
  env.write("renderer.cfg", test::Golden("core/video", "renderer_default.cfg"));
  formVideo off(main->Context());
  off.show();
  EXPECT_EQ(off.Text1[2]->text(), "640");
  test::Click(off.Command1);
  EXPECT_EQ(test::AfterHeader(env.read(CopyName())), test::AfterHeader(test::Golden("core/video", "renderer_full.cfg")));
}

TEST_F(VideoDialogTest, CancelEscAndTheCloseButtonWriteNothing) {
  main->UseGameSetting = 1;
  env.mkdir("cfg");
  env.write("renderer.cfg", "FullScreen = 1\r\n");
  env.write(CopyName(), "FullScreen = 2\r\n");
  const std::function<void(formVideo&)> ways[] = {
      [](formVideo& d) { test::Click(d.Command2); },
      [](formVideo& d) { QTest::keyClick(&d, Qt::Key_Escape); },
      [](formVideo& d) { d.close(); },
  };
  for (const auto& leave : ways) {
    formVideo d(main->Context());
    d.show();
    // Reset and a tick change the controls. Each way out must still give Rejected and leave both
    // files unchanged.
    test::Click(d.Command3);
    test::Click(d.Check1[2]);
    leave(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  EXPECT_EQ(env.read("renderer.cfg"), "FullScreen = 1\r\n");
  EXPECT_EQ(env.read(CopyName()), "FullScreen = 2\r\n");
}

TEST_F(VideoDialogTest, AFailedWriteIsReportedAndTheDialogStaysOpen) {
  // A folder that exists at opening and is gone by Accept, so the write is sure to fail.
  const QString gone = env.appPath() + "gone" + kSep;
  ASSERT_TRUE(QDir().mkdir(gone));
  main->AppPath = gone;
  formVideo d(main->Context());
  d.show();
  ASSERT_TRUE(QDir().rmdir(gone));  // the folder vanished while the dialog was open
  // Clicks OK while closing and collecting the message boxes it raises. Exactly one must appear,
  // naming the full path of the file.
  const auto messages = test::CloseMessageBoxes([&] { test::Click(d.Command1); });
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "VeXa Front End");
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_TRUE(messages[0].text.contains(gone + "renderer.cfg"));
  EXPECT_TRUE(d.isVisible());
  EXPECT_NE(d.result(), QDialog::Accepted);
  // The failed write must not create the folder again.
  EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(VideoDialogTest, TheKeyboardReachesEveryControlEnterAcceptsAndEscCancels) {
  std::set<QWidget*> reached;
  test::WithModal([&] { formVideo::Show(main->Context()); },
                  [&](QWidget* modal) {
                    EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
                    // Up to 40 Tab presses are recorded, stopping early if no widget holds focus.
                    for (int i = 0; i < 40 && QApplication::focusWidget(); ++i) {
                      reached.insert(QApplication::focusWidget());
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    }
                    auto* d = static_cast<formVideo*>(modal);
                    // Every control must be reached: all boxes, the three value boxes, the lists,
                    // both depth buttons and the three buttons.
                    std::vector<QWidget*> controls(d->Check1.begin(), d->Check1.end());
                    for (int i : {0, 2, 3}) controls.push_back(d->Text1[i]);
                    for (QWidget* w : std::initializer_list<QWidget*>{
                             d->Combo1, d->cmbFiltering, d->cmbTextureType, d->cmbCaching, d->cmbTurnDisplay,
                             d->cmbBlending, d->cmbScanLines, d->Option1[0], d->Option1[1], d->Command1, d->Command2,
                             d->Command3}) {
                      controls.push_back(w);
                    }
                    for (QWidget* w : controls) EXPECT_TRUE(reached.count(w)) << w->objectName().toStdString();
                    d->Check1[4]->setFocus();
                    // Space ticks box 4, which opens clear. Return on the box accepts, so
                    // FrameSkipping is written as 1.
                    QTest::keyClick(d->Check1[4], Qt::Key_Space);
                    QTest::keyClick(d->Check1[4], Qt::Key_Return);
                  });
  EXPECT_TRUE(env.read("renderer.cfg").contains("FrameSkipping = 1\r\n"));

  test::WithModal([&] { formVideo::Show(main->Context()); },
                  [&](QWidget* modal) {
                    auto* d = static_cast<formVideo*>(modal);
                    // Space clears box 4 again. Escape cancels, so the file keeps the 1 from the
                    // first round.
                    QTest::keyClick(d->Check1[4], Qt::Key_Space);
                    QTest::keyClick(d->Check1[4], Qt::Key_Escape);
                  });
  EXPECT_TRUE(env.read("renderer.cfg").contains("FrameSkipping = 1\r\n"));
}

TEST_F(VideoDialogTest, EnterPressesAFocusedButtonRatherThanAccept) {
  // No file exists, so any write would show up as a new file. Return on a focused button presses
  // that button instead of accepting.
  for (const char* name : {"Command3", "Command2"}) {  // Reset to Default, Cancel
    formVideo d(main->Context());
    d.show();
    auto* button = d.findChild<QPushButton*>(name);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(env.exists("renderer.cfg")) << name;
    EXPECT_EQ(d.isVisible(), name == QString("Command3")) << name;
  }
}

// The frame rate boxes of both renderer dialogs, written to their files: a
// dead key's or an input method's character, or a pasted one, never gets in.
TEST_F(VideoDialogTest, NoComposedOrPastedLetterReachesEitherDialogsFile) {
  // Each entry names a dialog's file and opens that dialog. It hands the frame-rate box to the
  // given typing function and then clicks OK.
  struct Dialog {
    const char* file;
    std::function<void(const DialogContext&, const std::function<void(DigitBox*)>&)> enter;
  };
  const Dialog dialogs[] = {
      {"renderer.cfg",
       [](const DialogContext& c, const auto& type) {
         formVideo d(c);
         d.show();
         type(d.Text1[0]);
         test::Click(d.Command1);
       }},
      {"glide_renderer.cfg",
       [](const DialogContext& c, const auto& type) {
         formGlide d(c);
         d.show();
         type(d.Text1[6]);
         test::Click(d.Command1);
       }},
  };
  for (const Dialog& dialog : dialogs) {
    SCOPED_TRACE(dialog.file);
    dialog.enter(main->Context(), [](DigitBox* box) {
      box->setFocus();
      box->selectAll();
      // The whole text is selected, so typing 6 leaves just "6".
      QTest::keyClick(box, Qt::Key_6);
      for (const QString& composed : {u"\u00e2"_qs, u"\u00f1"_qs}) {
        // Each character arrives as an input method's commit rather than as a key press, and must
        // be refused.
        QInputMethodEvent commit;
        commit.setCommitString(composed);
        QApplication::sendEvent(box, &commit);
      }
      // Pasting "7x" adds nothing. Only the typed 7 follows, giving "67", which both files must
      // then hold.
      QApplication::clipboard()->setText("7x");
      QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(box, Qt::Key_7);
      EXPECT_EQ(box->text(), "67");
    });
    EXPECT_EQ(LineOf(env.read(dialog.file), "FramerateManual"), "FramerateManual = 67");
  }
}

// Both renderer dialogs build their record afresh at Accept; the file and the
// game's copy still go back in the encoding the file was read in.
TEST_F(VideoDialogTest, BothRendererDialogsWriteTheFileBackInItsEncoding) {
  main->UseGameSetting = 1;
  env.mkdir("cfg");
  struct Dialog {
    const char* file;
    std::function<void(const DialogContext&)> accept;
  };
  const Dialog dialogs[] = {
      {"renderer.cfg",
       [](const DialogContext& c) {
         formVideo d(c);
         d.show();
         test::Click(d.Command1);
       }},
      {"glide_renderer.cfg",
       [](const DialogContext& c) {
         formGlide d(c);
         d.show();
         test::Click(d.Command1);
       }},
  };
  struct Case {
    const char* name;
    TextEncoding encoding;
  };
  const Case cases[] = {{"UTF-8 with its mark", TextEncoding::Utf8Bom},
                        {"UTF-16 LE", TextEncoding::Utf16LE},
                        {"UTF-16 BE", TextEncoding::Utf16BE}};
  for (const Dialog& dialog : dialogs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(dialog.file) + ", " + c.name);
      // The copy's name follows the same rule as CopyName for each dialog's file.
      const QString copy = "cfg/" + main->SelectedEntryText() + "_" + dialog.file;
      // Removing the copy makes each case open from the main file, in that case's encoding.
      QFile::remove(env.appPath() + copy);
      // A comment with a non-ASCII letter and a rate line, stored in the case's encoding.
      env.write(dialog.file, EncodeText(u"; caf\u00e9\r\nFramerateManual = 75\r\n"_qs, c.encoding));
      dialog.accept(main->Context());
      const QByteArray written = env.read(dialog.file);
      // The written file must be detected in the encoding it was read in. Its rate line must
      // survive, and the copy must match it byte for byte.
      EXPECT_EQ(DetectEncoding(written), c.encoding);
      EXPECT_EQ(LineOf(written, "FramerateManual"), "FramerateManual = 75");
      EXPECT_EQ(env.read(copy), written);
    }
  }
}
