// "Play" through the real main window, starting the stand-in emulator for real,
// with the wait's pass shortened.
#include "main_window/form_main.h"

#include "common/text.h"
#include "widgets/click_label.h"
#include "core/launcher/launch.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/modal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vexa;

namespace {

constexpr int kPassMs = 150;

class PlayTest : public test::MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    env.settings().Set("Settings", "LastUsedVersion", "0.9");
    ASSERT_TRUE(test::StandIn::InstallAs(Emulator()));
  }

  QString Emulator() const { return env.appPath() + "Vexa.exe"; }
  QString InApp(const QString& relative) const { return env.appPath() + QString(relative).replace('/', kSep); }

  // Start-up runs without closing message boxes: none may open here.
  std::unique_ptr<formMain> Start() {
    auto w = std::make_unique<formMain>(env.settings(), platform, Layout::Wide);
    w->Load();
    w->SetLaunchPassLength(kPassMs);
    w->show();
    return w;
  }

  // Runs the action; message boxes that open meanwhile are recorded and closed.
  std::vector<test::SeenMessage> Run(const std::function<void()>& action) {
    return test::CloseMessageBoxes(action);
  }

  static QString Canonical(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

  test::StandIn standIn;  // after the fixture's env: its stand-ins are killed before the folder goes
};

}  // namespace

TEST_F(PlayTest, PlayEnterAndThePreviewStartTheSelectedGame) {
  env.write("vexa.cfg", "x");
  env.write("renderer.cfg", "x");
  env.write("glide_renderer.cfg", "x");
  env.write("glide_renderer.vxp", "glide plug-in");
  standIn.SetOutput("running\n");
  auto w = Start();
  w->cmbGames->setCurrentRow(10);  // "11 ..."
  w->tmrImages->start();

  QTest::mouseClick(w->Command1, Qt::LeftButton);
  ASSERT_EQ(standIn.Runs().size(), 1);
  const test::StandInRun run = standIn.Runs().at(0);
  EXPECT_EQ(run.arguments, QStringList({"11", "--use-config-file=" + InApp("vexa.cfg"),
                                        "--use-renderer-cfg-file=" + InApp("renderer.cfg")}));
  EXPECT_EQ(Canonical(run.workingFolder), Canonical(env.appPath()));
  EXPECT_EQ(env.read("VexaFE.bat"), ("\"" + Emulator() + "\" 11 --use-config-file=\"" + InApp("vexa.cfg") +
                                     "\" --use-renderer-cfg-file=\"" + InApp("renderer.cfg") + "\" >output.txt\r\n")
                                        .toLocal8Bit());
  EXPECT_EQ(env.read("output.txt"), "running\n");
  EXPECT_FALSE(w->tmrImages->isActive());
  EXPECT_LT(w->LastLaunchPasses(), 11);
  EXPECT_TRUE(w->isVisible());

  // Enter in the list plays, with the Glide renderer's file once Glide is chosen.
  QTest::mouseClick(w->Option3, Qt::LeftButton);
  w->cmbGames->setCurrentRow(2);
  QTest::keyClick(w->cmbGames, Qt::Key_Return);
  ASSERT_EQ(standIn.Runs().size(), 2);
  EXPECT_EQ(standIn.Runs().at(1).arguments, QStringList({"3", "--use-config-file=" + InApp("vexa.cfg"),
                                                         "--use-renderer-cfg-file=" + InApp("glide_renderer.cfg")}));

  // The preview plays even while "Play" is disabled; Enter, like "Play", then does not.
  w->Command1->setEnabled(false);
  QTest::keyClick(w->cmbGames, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(standIn.Runs().size(), 2);
  QTest::mouseClick(w->Image1, Qt::LeftButton);
  EXPECT_EQ(standIn.Runs().size(), 3);
}

TEST_F(PlayTest, TheControllerCopyReplacesTheMainFileAndStaysForTheNextGame) {
  auto w = Start();
  ASSERT_EQ(w->UseGameSetting, 1);
  const QString a = w->cmbGames->item(0)->text();
  env.write("controller.cfg", "main controls");
  env.write("vexa.cfg", "main");
  env.write("cfg/" + a + "_controller.cfg", "controls of A");
  env.write("cfg/" + a + "_vexa.cfg", "settings of A");
  standIn.SetOutput("ok");

  w->cmbGames->setCurrentRow(0);
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_EQ(env.read("controller.cfg"), "controls of A");
  w->cmbGames->setCurrentRow(1);
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_EQ(env.read("controller.cfg"), "controls of A");
  EXPECT_EQ(env.read("cfg/" + a + "_controller.cfg"), "controls of A");

  const auto runs = standIn.Runs();
  ASSERT_EQ(runs.size(), 2);
  EXPECT_EQ(runs[0].arguments, QStringList({"1", "--use-config-file=" + InApp("cfg/" + a + "_vexa.cfg")}));
  EXPECT_EQ(runs[1].arguments, QStringList({"2", "--use-config-file=" + InApp("vexa.cfg")}));
}

TEST_F(PlayTest, UpperCaseErrorIsShownAndEndsTheAction) {
  struct Case {
    QByteArray output;
    bool reported;
  };
  const Case cases[] = {{"Loading...\r\nERROR: <b>rom</b> not found\r\n", true}, {"error: lower case\r\n", false}};
  for (const Case& c : cases) {
    env.settings().Set("Settings", "Close", "1");
    standIn.SetOutput(c.output);
    auto w = Start();
    const auto seen = Run([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); });
    if (c.reported) {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].title, "Vexa Front-End 2.2");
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
  EXPECT_GE(clock.elapsed(), 11 * kPassMs - 20);
  EXPECT_EQ(w->LastLaunchPasses(), 11);
  EXPECT_EQ(standIn.Runs().size(), 1);
  // Closing is the shut-down, which saves the state.
  EXPECT_FALSE(w->isVisible());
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
                    bezel = modal->objectName();
                    modal->close();
                  });
  EXPECT_EQ(bezel, "formBezel");
  EXPECT_EQ(standIn.Runs().size(), 1);
  EXPECT_TRUE(w->isVisible());
}

TEST_F(PlayTest, AGameListLineWithShellSyntaxRunsNothingButTheEmulator) {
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
  EXPECT_EQ(standIn.Runs().at(0).arguments,
            QStringList({"11", "--use-config-file=" + InApp("cfg/" + entry + "_vexa.cfg")}));
  QThread::msleep(100);
  for (const QString& folder : {env.appPath(), env.appPath() + "cfg", QDir::currentPath()}) {
    EXPECT_TRUE(QDir(folder).entryList({"pwned*"}).isEmpty()) << folder.toStdString();
  }
  // The batch file still holds the line as it is, for the user to read.
  EXPECT_TRUE(QString::fromLocal8Bit(env.read("VexaFE.bat")).contains(entry));
}

TEST_F(PlayTest, DuringTheWaitTheWindowTakesNoInputAndClosesOnlyAfterIt) {
  auto w = Start();
  w->cmbGames->setCurrentRow(5);
  bool timersRan = false;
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
  EXPECT_EQ(w->cmbGames->currentRow(), 5);
  EXPECT_FALSE(w->isVisible()) << "the close asked for during the wait comes after it";
  EXPECT_EQ(env.settings().Get("Settings", "LastUsedGame", "?"), "5");
}

TEST_F(PlayTest, WhatCannotStartCostsNoWaitAndNoHandOver) {
  env.settings().Set("Settings", "Close", "1");
  struct Case {
    const char* name;
    std::function<void()> breakIt;
  };
  const Case cases[] = {
      {"no emulator", [&] { QFile::remove(Emulator()); }},
      {"an emulator that is no program", [&] { env.write("Vexa.exe", "not a program"); }},
  };
  for (const Case& c : cases) {
    auto w = Start();
    c.breakIt();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 5 * kPassMs) << c.name;
    EXPECT_EQ(w->LastLaunchPasses(), 0) << c.name;
    EXPECT_TRUE(w->isVisible()) << c.name;
    EXPECT_TRUE(env.exists("VexaFE.bat")) << c.name;
    ASSERT_TRUE(test::StandIn::InstallAs(Emulator()));
  }
  EXPECT_TRUE(standIn.Runs().isEmpty());
}

TEST_F(PlayTest, WithoutTheBatchFileTheEmulatorStartsDirectlyAndHandsOverAtOnce) {
  env.settings().Set("Settings", "Close", "1");
  env.mkdir("VexaFE.bat");  // a folder in the way: the batch file cannot be written
  auto w = Start();
  QTest::mouseClick(w->Command1, Qt::LeftButton);
  EXPECT_EQ(w->LastLaunchPasses(), 0);
  EXPECT_FALSE(w->isVisible());
  ASSERT_TRUE(standIn.WaitForRuns(1));
  EXPECT_EQ(Canonical(standIn.Runs().at(0).workingFolder), Canonical(env.appPath()));
  EXPECT_FALSE(env.exists("output.txt"));
}
