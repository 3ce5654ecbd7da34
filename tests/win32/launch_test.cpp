// Play on Windows, for real: the batch file is written, run through the
// command interpreter in the emulator folder, its redirection fills
// "output.txt", an output with "ERROR" shows the box, and the emulator's
// window, found by its title, ends the wait.
#include "core/catalogue/emulator.h"
#include "main_window/form_main.h"
#include "support/modal.h"
#include "win32/win32_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

// Folder names that the command interpreter could take apart: blanks, "&"
// (a command separator), "%" and a variable's name between two (which cmd
// expands in its own command line), "(" and ")".
const char* const kFolderNames[] = {"emu", "Vexa emulator folder", "Vexa & Co (100%) %PATH%"};

class Win32PlayTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    emu.emplace(QString::fromUtf8(GetParam()));
    ASSERT_TRUE(emu->standIn().Install(test::kRelease11Length));
    ASSERT_TRUE(emu->Write("vexa.cfg", "--use-sound=yes\r\n"));
    ASSERT_TRUE(emu->Write("renderer.cfg", "Resolution=640x480\r\n"));
  }

  std::unique_ptr<formMain> Start() {
    auto w = std::make_unique<formMain>(emu->settings(), emu->platform(), Layout::Wide);
    const auto seen = test::CloseMessageBoxes([&] { w->Load(); });
    EXPECT_TRUE(seen.empty()) << seen.front().text.toStdString();
    w->show();
    return w;
  }

  std::optional<test::Win32Emulator> emu;
};

TEST_P(Win32PlayTest, PlayRunsTheBatchFileThroughTheCommandInterpreter) {
  ASSERT_TRUE(emu->standIn().Tell({"print=started"}));
  auto w = Start();
  const QString folder = emu->folder();
  const QString entry = w->SelectedEntryText();
  const QString number = entry.left(entry.indexOf(u' '));
  const auto seen = test::CloseMessageBoxes([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
  EXPECT_TRUE(seen.empty());

  QString line = '"' + folder + "Vexa.exe\" " + number + " --use-config-file=\"" + folder +
                 "vexa.cfg\" --use-renderer-cfg-file=\"" + folder + "renderer.cfg\" >output.txt";
  line.replace(u'%', QStringLiteral("%%"));
  EXPECT_EQ(QString::fromLocal8Bit(emu->Read("VexaFE.bat")), line + "\r\n");

  // The emulator got each argument whole, in its folder, and its output landed there.
  const auto runs = emu->standIn().Runs();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_EQ(runs[0].arguments, (QStringList{number, "--use-config-file=" + folder + "vexa.cfg",
                                            "--use-renderer-cfg-file=" + folder + "renderer.cfg"}));
  EXPECT_EQ(runs[0].workingFolder + u'\\', folder);
  EXPECT_EQ(emu->Read("output.txt"), "started\r\n");
  EXPECT_GE(w->LastLaunchPasses(), 1);
  EXPECT_LT(w->LastLaunchPasses(), 11) << "the output ends the wait";
}

TEST_P(Win32PlayTest, AnErrorInTheOutputShowsTheBoxAndNothingElse) {
  ASSERT_TRUE(emu->standIn().Tell({"print=ERROR: rom set not found", "print=second line"}));
  auto w = Start();
  w->UseBezel = 1;  // a bezel would open (and hang the test) if the error were missed
  const auto seen = test::CloseMessageBoxes([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].title, "Vexa Front-End 2.2");
  EXPECT_EQ(seen[0].icon, QMessageBox::Information);
  EXPECT_TRUE(seen[0].text.startsWith("ERROR: rom set not found")) << seen[0].text.toStdString();
  EXPECT_TRUE(w->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Folders, Win32PlayTest, ::testing::ValuesIn(kFolderNames));

// The wait ends at the first pass after the emulator's window appears, for
// either release's title; another title does not end it.
TEST(Win32Wait, TheEmulatorsWindowEndsTheWait) {
  struct Case {
    const char* window;  // the stand-in's "window=" line
    QString title;
    bool endsWait;
  };
  const Case cases[] = {
      {"1.1", QString(kEmulatorWindowTitle11), true},
      {"0.9", QString(kEmulatorWindowTitle09), true},
      {"Vexa 1.1", QStringLiteral("Vexa 1.1"), false},
  };
  for (const Case& c : cases) {
    test::Win32Emulator emu;
    ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
    // No output at all: only the window can end the wait.
    ASSERT_TRUE(emu.standIn().Tell({QStringLiteral("window=") + c.window, "window_delay_ms=1200"}));
    formMain w(emu.settings(), emu.platform(), Layout::Wide);
    w.Load();
    w.SetLaunchPassLength(c.endsWait ? 700 : 150);
    w.show();
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    if (c.endsWait) {
      // Shown after 1.2 s, plus however long the command interpreter and the
      // program take to start (seconds, under wine on a busy machine).
      EXPECT_GE(w.LastLaunchPasses(), 2) << c.window;
      EXPECT_LT(w.LastLaunchPasses(), 11) << c.window;
    } else {
      EXPECT_EQ(w.LastLaunchPasses(), 11) << c.window;
    }
    ASSERT_TRUE(emu.standIn().WaitFor("window")) << c.window;
    EXPECT_NE(emu.platform().FindTopLevelWindow(c.title), 0u) << c.window;
  }
}

// A batch file that cannot be written (a folder in its place) leaves a start of
// the emulator itself, its output not captured: nothing to wait for, so the
// front end hands over at once.
TEST(Win32Start, WithoutTheBatchFileTheEmulatorStartsItselfAndTheFrontEndHandsOverAtOnce) {
  test::Win32Emulator emu;
  ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
  ASSERT_TRUE(QDir().mkdir(emu.folder() + "VexaFE.bat"));
  emu.settings().Set("Settings", "Close", "1");
  formMain w(emu.settings(), emu.platform(), Layout::Wide);
  w.Load();
  w.show();
  QTest::mouseClick(w.Command1, Qt::LeftButton);
  EXPECT_EQ(w.LastLaunchPasses(), 0);
  EXPECT_FALSE(w.isVisible());
  ASSERT_TRUE(test::WaitUntil([&] { return emu.standIn().Runs().size() == 1; }, 10000));
  EXPECT_EQ(emu.standIn().Runs()[0].workingFolder + u'\\', emu.folder());
  EXPECT_FALSE(QFileInfo::exists(emu.folder() + "output.txt"));
  EXPECT_TRUE(QFileInfo(emu.folder() + "VexaFE.bat").isDir());
}

// A program that cannot start says why in the system's words, with nothing
// left of the message's placeholders.
TEST(Win32Start, WhatCannotStartSaysWhy) {
  test::Win32Emulator emu;
  ASSERT_TRUE(emu.Write("Vexa 0.9 Trainer.exe", "not a program"));
  for (const QString& name : {QStringLiteral("Vexa 0.9 Trainer.exe"), QStringLiteral("missing.exe")}) {
    EmulatorStart start;
    start.program = emu.folder() + name;
    start.workingFolder = emu.folder();
    QString error;
    EXPECT_FALSE(emu.platform().StartEmulator(start, &error)) << name.toStdString();
    EXPECT_FALSE(error.isEmpty()) << name.toStdString();
    EXPECT_FALSE(error.contains(u'%')) << error.toStdString();
    if (name.endsWith(QStringLiteral("Trainer.exe"))) EXPECT_TRUE(error.contains(name)) << error.toStdString();
  }
}

}  // namespace
