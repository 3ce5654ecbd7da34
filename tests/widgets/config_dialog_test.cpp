// The sequence every configuration dialog runs, on a small dialog of its own:
// the opening's steps around the file, and Accept's steps around the write.
#include "widgets/config_dialog.h"

#include "common/files.h"
#include "support/modal.h"
#include "support/temp_env.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vexa;

namespace {

struct Note {
  QString text;
};

// Passes on ReadExistingFile's outcome and sets the note's text only when the read succeeds, so a
// failed read leaves the note unchanged.
ReadOutcome ReadNote(const QString& path, Note& note) {
  QByteArray bytes;
  const ReadOutcome read = ReadExistingFile(path, &bytes);
  if (read) note.text = QString::fromUtf8(bytes);
  return read;
}

using Log = std::vector<std::string>;

// Edits "renderer.cfg" as one line of text, and logs each step the sequence runs.
class NoteDialog : public ConfigDialog<NoteDialog, Note> {
 public:
  explicit NoteDialog(const DialogContext& context)
      : ConfigDialog(context, ConfigFile::Renderer, &ReadNote, QStringLiteral("NoteDialog"), QStringLiteral("Note")) {
    box = new QLineEdit(QStringLiteral("designed"), this);
    // fields_ must be filled before Open(), because the opening shows the file's record through
    // it; it pairs the show step, which also logs, with the take step.
    fields_ = {{[this](const Note& n) {
                  log.push_back("show " + n.text.toStdString());
                  box->setText(n.text);
                },
                [this](Note& n) { n.text = box->text(); }}};
    Open();
  }

  // Makes the base class's ConnectAcceptCancel reachable from a test.
  void ConnectButtons(QPushButton* accept, QPushButton* cancel) { ConnectAcceptCancel(accept, cancel); }

  QLineEdit* box = nullptr;
  // ready decides what ReadyToSave answers, and writes decides whether Save writes the file or
  // fails with "disk full".
  bool ready = true;
  bool writes = true;
  Log log;

 private:
  void PrepareOpening() override {
    log.push_back("prepare");
    box->setText(box->text() + QStringLiteral(" and prepared"));
  }
  void FinishOpening() override { log.push_back("finish"); }
  bool ReadyToSave(const Note& note) override {
    log.push_back("ready? " + note.text.toStdString());
    return ready;
  }
  bool Save(const QString& path, const Note& note, const QDateTime&, QString* error) override {
    log.push_back("save");
    if (!writes) {
      *error = QStringLiteral("disk full");
      return false;
    }
    return WriteFileAtomic(path, note.text.toUtf8(), error);
  }
  void AfterSaving(bool silent) override { log.push_back(silent ? "after silently" : "after"); }
};

// Only AppPath is set, so the dialog's file is appPath() plus "renderer.cfg".
DialogContext InFolder(const test::TempEnv& env) {
  DialogContext context;
  context.AppPath = env.appPath();
  return context;
}

TEST(ConfigDialogTest, OpeningReadsTheFileOverThePreparedControlsAndShowsItOnlyWhenThereIsOne) {
  test::TempEnv env;
  {
    NoteDialog d(InFolder(env));
    // With no file there is nothing to show, so "show" is missing from the log and the box keeps
    // the text PrepareOpening added.
    EXPECT_EQ(d.log, (Log{"prepare", "finish"}));
    EXPECT_EQ(d.box->text(), "designed and prepared");
    EXPECT_EQ(d.objectName(), "NoteDialog");
    EXPECT_EQ(d.windowTitle(), "Note");
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // set up as a fixed-size tool window
  }
  env.write("renderer.cfg", "from the file");
  NoteDialog d(InFolder(env));
  // With a file, its record is shown between prepare and finish and replaces the prepared text.
  EXPECT_EQ(d.log, (Log{"prepare", "show from the file", "finish"}));
  EXPECT_EQ(d.box->text(), "from the file");
}

TEST(ConfigDialogTest, AFileThatCannotBeReadIsSaidOnceWhenTheDialogShows) {
  struct Case {
    const char* what;
    std::function<void(const test::TempEnv&)> place;
    bool said;
  };
  // Only a folder at the file's name makes the read fail; a missing file is no error.
  const Case cases[] = {
      {"nothing there", [](const test::TempEnv&) {}, false},
      {"a file", [](const test::TempEnv& env) { env.write("renderer.cfg", "from the file"); }, false},
      {"a folder", [](const test::TempEnv& env) { env.mkdir("renderer.cfg"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempEnv env;
    c.place(env);
    NoteDialog d(InFolder(env));
    const auto seen = test::CloseMessageBoxes([&] {
      QTest::qWait(50);  // never shown, as the start-up's rewrite: nothing said
      d.show();
      QTest::qWait(50);
      d.hide();
      // Hidden and shown again, the dialog still says nothing more, which is why one message is
      // expected at most.
      d.show();
      QTest::qWait(50);
    });
    ASSERT_EQ(seen.size(), c.said ? 1u : 0u);
    if (!c.said) continue;
    EXPECT_EQ(seen[0].title, "VeXa Front End");
    EXPECT_EQ(seen[0].icon, QMessageBox::Information);
    EXPECT_EQ(seen[0].text,
              "The file '" + env.appPath() + "renderer.cfg' could not be read, so the settings shown are not its own.");
    EXPECT_EQ(d.box->text(), "designed and prepared") << "nothing read";
  }
}

TEST(ConfigDialogTest, AcceptWritesTheTakenRecordThenRunsTheLastStepsAndCloses) {
  struct Case {
    const char* what;
    bool ready, writes;
    Log steps;
    bool written, closed;
  };
  // A refusal stops before Save, and a failed Save stops before AfterSaving; either way nothing is
  // written and the dialog stays open.
  const Case cases[] = {
      {"written", true, true, {"ready? typed", "save", "after silently"}, true, true},
      {"refused by the dialog", false, true, {"ready? typed"}, false, false},
      {"the file cannot be written", true, false, {"ready? typed", "save"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempEnv env;
    NoteDialog d(InFolder(env));
    d.ready = c.ready;
    d.writes = c.writes;
    d.box->setText(QStringLiteral("typed"));
    // Clearing the log leaves only the steps Accept runs.
    d.log.clear();
    // Silent, so a failed Save reports no message box here and the case is judged only by the
    // result and the log.
    EXPECT_EQ(d.Accept(/*silent=*/true), c.closed);
    EXPECT_EQ(d.log, c.steps);
    EXPECT_EQ(env.exists("renderer.cfg"), c.written);
    if (c.written) EXPECT_EQ(env.read("renderer.cfg"), "typed");
    EXPECT_EQ(d.result(), c.closed ? QDialog::Accepted : QDialog::Rejected);
  }
}

TEST(ConfigDialogTest, TheAcceptAndCancelButtonsRunAcceptAndClose) {
  test::TempEnv env;
  NoteDialog d(InFolder(env));
  auto* accept = new QPushButton(&d);
  auto* cancel = new QPushButton(&d);
  d.ConnectButtons(accept, cancel);
  // The write fails, so the click goes through Accept's failure path, and because the button's
  // Accept is not silent, the error is shown.
  d.writes = false;
  // Not silent: the failure is said in a message box that names the file.
  const auto seen = test::CloseMessageBoxes([&] { accept->click(); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].text.indexOf("renderer.cfg"), -1);
  EXPECT_NE(seen[0].text.indexOf("disk full"), -1);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  // The dialog is shown first so that the isVisible check shows the cancel click closed it.
  d.show();
  cancel->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_FALSE(env.exists("renderer.cfg"));
}

}  // namespace
