// The ROM check window under the offscreen platform: a real check over
// archives the test writes (a fifo among them), Cancel by the keyboard, closing
// while the check runs or is held up, and opening it the way the menu command does.
#include "dialogs/rom_check/form_rom_check.h"

#include "support/modal.h"
#include "support/rom_archives.h"
#include "support/temp_env.h"
#include "support/widgets.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace vexa;
using test::ZipMember;

namespace {

QByteArray GoodZip() {
  return test::ZipBytes({ZipMember{"a.bin", test::NoiseBytes(64 * 1024, 1), false},
                         ZipMember{"b.bin", QByteArray(400 * 1024, 'x'), true}});
}

// A check that reports the first game as missing, then runs until it is told
// to stop, as a long check over large archives does. A deaf one runs on until
// the test lets it go (or ten seconds pass), as one held up by the system
// would, and then still reports, to a window that may be gone.
struct HeldCheck {
  bool deaf = false;
  std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> letGo = std::make_shared<std::atomic<bool>>(false);

  formRomCheck::Check check() const {
    return [deaf = deaf, ended = ended, letGo = letGo](const std::vector<RomCheckItem>& items, RomCheckProgress& progress,
                                                       const std::function<void(size_t, const RomCheckResult&)>& onResult) {
      progress.ArchivesTotal = static_cast<int>(items.size());
      progress.BytesTotal = 1000;
      progress.BytesDone = 250;
      onResult(0, RomCheckResult{RomStatus::Missing, QString(), QStringLiteral("there is no such file")});
      QElapsedTimer held;
      held.start();
      while (!(deaf ? letGo->load() : progress.Cancel.load()) && held.elapsed() < 10000) QThread::msleep(1);
      if (deaf) {
        progress.BytesDone = 500;
        onResult(1, RomCheckResult{RomStatus::Missing, QString(), QStringLiteral("there is no such file")});
      }
      *ended = true;
      return false;
    };
  }
};

class RomCheckDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!RomCheckAvailable()) GTEST_SKIP() << "this build reads no zip archives";
    // Release "0.5": 26 games, the first two SFEXJ and SFEX, the third SFEXP.
    context.AppPath = env.appPath();
    context.VexaVer = QStringLiteral("0.5");
  }

  QStringList Row(const formRomCheck& d, int row) const {
    const QTreeWidgetItem* item = d.lstProblems->topLevelItem(row);
    return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList();
  }

  QTreeWidgetItem* RowOf(const formRomCheck& d, const QString& game) const {
    const auto found = d.lstProblems->findItems(game, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
  }

  test::TempEnv env;
  DialogContext context;
};

}  // namespace

TEST_F(RomCheckDialogTest, ListsTheGamesWithAProblemAndCountsTheFineOnes) {
  env.write("roms/sfex.zip", GoodZip());  // SFEX, and SFEXJ through its parent
  env.write("roms/SFEXP.ZIP", test::WithFlippedByte(GoodZip(), "a.bin", 1000));  // SFEXP, and SFEXPJ through it
  env.write("roms/sfex2.zip", "no zip at all");
  formRomCheck d(context);
  EXPECT_EQ(d.windowTitle(), "Check ROM Archives");
  EXPECT_TRUE(d.windowFlags().testFlag(Qt::Tool));
  EXPECT_EQ(d.Command1->text(), "Cancel");

  QSignalSpy ended(&d, &formRomCheck::CheckEnded);
  d.show();
  ASSERT_TRUE(ended.wait(20000));
  EXPECT_FALSE(d.Checking());
  EXPECT_EQ(d.Label1->text(), "26 games checked: 2 fine, 24 with a problem.");
  EXPECT_EQ(d.ProgressBar1->value(), d.ProgressBar1->maximum());
  EXPECT_EQ(d.Command1->text(), "Close");
  ASSERT_EQ(d.lstProblems->topLevelItemCount(), 24);

  // In the list's order, each with the archive it runs from.
  EXPECT_EQ(Row(d, 0), QStringList({"3 Street Fighter EX Plus (USA)", "SFEXP.ZIP", "Damaged: a.bin: its data does not match its CRC-32"}));
  EXPECT_EQ(Row(d, 1), QStringList({"4 Street Fighter EX Plus (JP)", "SFEXP.ZIP", "Damaged: a.bin: its data does not match its CRC-32"}));
  EXPECT_EQ(Row(d, 2), QStringList({"5 Street Fighter EX 2 (JP)", "sfex2.zip", "Not a zip archive: the file is no zip archive"}));
  EXPECT_EQ(Row(d, 3), QStringList({"6 Street Fighter EX 2 PLUS (JP)", "SFEX2P.zip", "Missing: there is no such file"}));
  EXPECT_EQ(RowOf(d, "1 Street Fighter EX (JP)"), nullptr);
  EXPECT_EQ(RowOf(d, "2 Street Fighter EX (ASIA)"), nullptr);
  // The archive's path, as the system writes paths.
  EXPECT_EQ(d.lstProblems->topLevelItem(0)->toolTip(1), QDir::toNativeSeparators(env.appPath() + "roms/SFEXP.ZIP"));

  // The keyboard is in the list, and Enter closes the window.
  EXPECT_EQ(QApplication::focusWidget(), d.lstProblems);
  QTest::keyClick(d.lstProblems, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(RomCheckDialogTest, CancelStopsTheCheckAndShowsWhatWasFound) {
  HeldCheck held;
  formRomCheck d(context, held.check());
  QSignalSpy ended(&d, &formRomCheck::CheckEnded);
  d.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return d.lstProblems->topLevelItemCount() == 1 && d.ProgressBar1->value() == 250; }));
  EXPECT_TRUE(d.Checking());
  EXPECT_FALSE(*held.ended);

  // Cancel has the keyboard, and Enter is its key.
  ASSERT_EQ(QApplication::focusWidget(), d.Command1);
  QTest::keyClick(d.Command1, Qt::Key_Return);
  ASSERT_TRUE(ended.wait(5000));
  EXPECT_TRUE(*held.ended);
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.Label1->text(), "Cancelled: 1 of 26 games checked: 0 fine, 1 with a problem.");
  EXPECT_EQ(Row(d, 0), QStringList({"1 Street Fighter EX (JP)", "SFEXJ.zip", "Missing: there is no such file"}));
  EXPECT_EQ(d.Command1->text(), "Close");

  test::Click(d.Command1);
  EXPECT_FALSE(d.isVisible());
}

TEST_F(RomCheckDialogTest, ClosingWhileCheckingStopsTheCheck) {
  struct Case { const char* how; std::function<void(formRomCheck&)> close; };
  const Case cases[] = {
      {"Escape", [](formRomCheck& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the window's close button", [](formRomCheck& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HeldCheck held;
    formRomCheck d(context, held.check());
    d.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.lstProblems->topLevelItemCount() == 1; }));
    c.close(d);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Told to stop, the check ends soon after; the window did not wait for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.ended->load(); }));
  }

  // Discarded while running, the window tells the check to stop too.
  HeldCheck held;
  auto d = std::make_unique<formRomCheck>(context, held.check());
  d->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return d->ProgressBar1->value() > 0; }));
  d.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return held.ended->load(); }));
}

TEST_F(RomCheckDialogTest, TheWindowNeverWaitsForACheckThatIsHeldUp) {
  struct Case { const char* how; std::function<void(std::unique_ptr<formRomCheck>&)> close; };
  const Case cases[] = {
      {"Escape", [](auto& d) { QTest::keyClick(d.get(), Qt::Key_Escape); }},
      {"the window's close button", [](auto& d) { d->close(); }},
      {"Cancel, then Escape",
       [](auto& d) {
         QTest::keyClick(d->Command1, Qt::Key_Return);
         EXPECT_TRUE(d->isVisible());
         QTest::keyClick(d.get(), Qt::Key_Escape);
       }},
      {"discarding the window", [](auto& d) { d.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    HeldCheck held{.deaf = true};
    auto d = std::make_unique<formRomCheck>(context, held.check());
    d->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->lstProblems->topLevelItemCount() == 1; }));
    QElapsedTimer closing;
    closing.start();
    c.close(d);
    EXPECT_LT(closing.elapsed(), 1000);
    EXPECT_TRUE(!d || !d->isVisible());
    // Let go, the check still reports; the window, gone or closed, takes nothing.
    *held.letGo = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return held.ended->load(); }));
    QTest::qWait(250);
    if (d) {
      EXPECT_EQ(d->lstProblems->topLevelItemCount(), 1);
    }
  }
}

#ifndef _WIN32
TEST_F(RomCheckDialogTest, AFifoInAnArchivesPlaceIsListedAsNoFile) {
  // SFEX's archive is a fifo with nobody writing; SFEXJ runs from nothing then.
  env.mkdir("roms");
  ASSERT_EQ(mkfifo(QFile::encodeName(env.appPath() + "roms/sfex.zip").constData(), 0600), 0);
  formRomCheck d(context);
  QSignalSpy ended(&d, &formRomCheck::CheckEnded);
  d.show();
  ASSERT_TRUE(ended.wait(20000));
  const QTreeWidgetItem* row = RowOf(d, "2 Street Fighter EX (ASIA)");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(1), "sfex.zip");
  EXPECT_EQ(row->text(2), "Not a zip archive: it is not a file but a fifo, socket or device");
  QTest::keyClick(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
}
#endif

TEST(RomCheckShow, OpensTheWindowOrSaysTheBuildCannotCheck) {
  test::TempEnv env;
  DialogContext context;
  context.AppPath = env.appPath();
  context.VexaVer = QStringLiteral("1.1");
  if (RomCheckAvailable()) {
    QString shown;
    test::WithModal([&] { formRomCheck::Show(context); },
                    [&](QWidget* modal) {
                      auto* d = qobject_cast<formRomCheck*>(modal);
                      ASSERT_NE(d, nullptr);
                      EXPECT_TRUE(QTest::qWaitFor([&] { return !d->Checking(); }, 20000));
                      shown = d->Label1->text();
                      QTest::keyClick(d, Qt::Key_Escape);
                    });
    // Release 1.1 has 71 games; the folder holds no archive.
    EXPECT_EQ(shown, "71 games checked: 0 fine, 71 with a problem.");
  } else {
    const auto seen = test::CloseMessageBoxes([&] { formRomCheck::Show(context); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen.front().text.contains("not available"));
  }
}
