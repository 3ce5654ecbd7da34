// The player's side of the game list through the real main window: favourites
// and their star, the statistics of a game played with the stand-in emulator,
// "Recently Played", the find field and the orders, in both layouts.
#include "main_window/form_main.h"

#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "core/records/game_records.h"
#include "stand_in/stand_in_control.h"
#include "support/main_window.h"
#include "support/modal.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vexa;

namespace {

constexpr qint64 kRelease11Length = 664064;

QStringList ListTexts(const formMain& w) {
  QStringList texts;
  for (int row = 0; row < w.cmbGames->count(); ++row) texts << w.cmbGames->item(row)->text();
  return texts;
}

// Types the text into the widget a key at a time, accented letters included
// (QTest's own typing knows ASCII only).
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, c.isLetter() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown, Qt::NoModifier,
                    QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
  }
}

QString FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class GamesTest : public test::MainWindowFixture {
 protected:
  // The window shown and active, so that its shortcuts work.
  std::unique_ptr<formMain> Start(Layout layout = Layout::Wide) {
    auto w = std::make_unique<formMain>(env.settings(), platform, layout);
    messages = test::CloseMessageBoxes([&] { w->Load(); });
    w->SetLaunchPassLength(100);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    return w;
  }

  // Selects the line with this entry text.
  static void Select(formMain& w, const QString& entry) {
    const QList<QListWidgetItem*> found = w.cmbGames->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    w.cmbGames->setCurrentItem(found.first());
  }

  // What a program started later reads.
  PlayRecord Stored(const QString& key) const { return ReadPlayRecord(IniSettingsStore(env.settingsPath()), key); }
  QString StoredText(const char* section, const char* key) const {
    return IniSettingsStore(env.settingsPath()).Get(section, key, "missing");
  }
};

}  // namespace

// The favourite and the order are kept across a restart, and across a release
// that numbers the games otherwise; LastUsedGame keeps the catalogue's position
// whatever the list shows, so an earlier front end finds the same game.
TEST_F(GamesTest, FavouritesAndOrderAcrossARestartAndAReleaseChange) {
  {
    auto w = Start();  // no emulator: release 0.9's 26 games
    EXPECT_EQ(w->mnuGamesFavourite->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(w->mnuGamesFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(w->mnuGamesSortOrder[0]->isChecked());
    // Nothing marked: the list looks as it always did.
    EXPECT_TRUE(w->cmbGames->item(0)->icon().isNull());

    Select(*w, "1 Street Fighter EX (JP)");
    QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(w->mnuGamesFavourite->isChecked());
    EXPECT_EQ(StoredText("Favourites", "sfexj"), "1");  // written at once
    const QListWidgetItem* marked = w->cmbGames->item(0);
    EXPECT_FALSE(marked->icon().isNull());
    EXPECT_EQ(marked->data(Qt::AccessibleTextRole).toString(), "1 Street Fighter EX (JP), favourite");
    EXPECT_FALSE(w->cmbGames->item(1)->data(Qt::AccessibleTextRole).isValid());

    Select(*w, "14 Tetris The Grand Master (JP)");
    w->mnuGamesSortOrder[1]->trigger();  // by title
    EXPECT_EQ(w->SelectedEntryText(), "14 Tetris The Grand Master (JP)");  // the selection follows the game
    EXPECT_EQ(w->cmbGames->item(0)->text(), "13 Battle Arena Toshinden 2 (JP)");
    EXPECT_EQ(StoredText("GameList", "Order"), "Title");
    w->close();
  }
  EXPECT_EQ(StoredText("Settings", "LastUsedGame"), "13");  // game 14's line in the catalogue

  {
    auto w = Start();
    EXPECT_TRUE(w->mnuGamesSortOrder[1]->isChecked());
    EXPECT_EQ(w->cmbGames->item(0)->text(), "13 Battle Arena Toshinden 2 (JP)");
    EXPECT_EQ(w->SelectedEntryText(), "14 Tetris The Grand Master (JP)");
    // Favourites only: the switch changes nothing that LastUsedGame stores.
    w->mnuGamesFavouritesOnly->trigger();
    EXPECT_EQ(ListTexts(*w), QStringList{"1 Street Fighter EX (JP)"});
    w->close();
  }
  EXPECT_EQ(StoredText("Settings", "LastUsedGame"), "0");
  EXPECT_EQ(StoredText("GameList", "FavouritesOnly"), "1");

  // Release 1.1 numbers the same set 3 and spells it in lower case.
  env.writeSized("Vexa.exe", kRelease11Length);
  {
    auto w = std::make_unique<formMain>(env.settings(), platform, Layout::Wide);
    test::WithModal([&] { w->Load(); }, [](QWidget*) {});
    EXPECT_EQ(w->VexaVer, "1.1");
    EXPECT_EQ(ListTexts(*w), QStringList{"3 Street Fighter EX (JP 961130)"});
    EXPECT_TRUE(w->mnuGamesFavourite->isChecked());
    w->mnuGamesFavouritesOnly->trigger();  // off: the whole list by title
    EXPECT_EQ(w->cmbGames->count(), 71);
    EXPECT_EQ(w->SelectedEntryText(), "3 Street Fighter EX (JP 961130)");
    w->close();
  }
  EXPECT_EQ(StoredText("Settings", "LastUsedGame"), "2");
}

// Ctrl+F opens the find field; the list follows every key, case and accents
// ignored; Enter plays the match selected; Esc shows the whole list again with
// the selection kept. In both layouts.
TEST_F(GamesTest, FindFieldFiltersPlaysAndCloses) {
  test::StandIn standIn;
  ASSERT_TRUE(test::StandIn::InstallAs(env.appPath() + "Vexa.exe"));
  env.settings().Set("Settings", "LastUsedVersion", "0.9");
  standIn.SetOutput("running\n");
  for (Layout layout : {Layout::Wide, Layout::Compact}) {
    SCOPED_TRACE(layout == Layout::Wide ? "wide" : "compact");
    auto w = Start(layout);
    ASSERT_EQ(w->cmbGames->count(), 26);
    Select(*w, "5 Street Fighter EX 2 (JP)");
    const QRect listPlace = w->cmbGames->geometry();
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w->txtFind->isVisible());
    ASSERT_TRUE(w->txtFind->hasFocus());
    // At every key: "T" is in most titles or romsets, "Té" in those with "te", ...
    const struct { const char* typed; int shown; } steps[] = {
        {"T", 19}, {"\u00e9", 12}, {"K", 2}, {"K", 2}, {"\u00cb", 2}, {"n", 2}, {" 2", 1},
    };
    for (const auto& step : steps) {
      Type(w->txtFind, QString::fromUtf8(step.typed));
      EXPECT_EQ(w->cmbGames->count(), step.shown) << step.typed;
    }
    EXPECT_EQ(w->SelectedEntryText(), "22 Tekken 2 (JP) Ver. B");
    // The romset is searched too.
    w->txtFind->setText("sncwg");
    EXPECT_EQ(ListTexts(*w), QStringList{"15 Sonic Wings Limited (JP)"});
    w->txtFind->setText("tekken");
    QTest::keyClick(w->txtFind, Qt::Key_Down);
    EXPECT_EQ(w->SelectedEntryText(), "22 Tekken 2 (JP) Ver. B");

    const qsizetype runs = standIn.Runs().size();
    QTest::keyClick(w->txtFind, Qt::Key_Return);
    ASSERT_TRUE(standIn.WaitForRuns(runs + 1));
    EXPECT_EQ(standIn.Runs().last().arguments.value(0), "22");

    QTest::keyClick(w->txtFind, Qt::Key_Escape);
    EXPECT_FALSE(w->txtFind->isVisible());
    EXPECT_EQ(w->cmbGames->count(), 26);
    EXPECT_EQ(w->SelectedEntryText(), "22 Tekken 2 (JP) Ver. B");
    EXPECT_EQ(w->cmbGames->geometry(), listPlace);
    if (w->cmbGamesDropDown) EXPECT_EQ(w->cmbGamesDropDown->currentText(), "22 Tekken 2 (JP) Ver. B");
    w->close();
    // The find field changes nothing that LastUsedGame stores.
    EXPECT_EQ(StoredText("Settings", "LastUsedGame"), "21");
    standIn.KillAll();
  }
}

// A start counts when the emulator starts; the time runs until its process
// ends, however it ends; a front end that closes after the start still counts it.
TEST_F(GamesTest, PlayStatisticsWithTheStandInEmulator) {
  ASSERT_TRUE(test::StandIn::InstallAs(env.appPath() + "Vexa.exe"));
  env.settings().Set("Settings", "LastUsedVersion", "0.9");
  struct Case {
    const char* what;
    qint64 lifetimeMs;
    int killAfterMs;    // 0: not killed
    bool closeFrontend;
    qint64 minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"normal end", 2200, 0, false, 2, 3},
      {"killed", 60000, 1300, false, 1, 2},
      {"front end closed after the start", 1500, 0, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::StandIn standIn;
    standIn.SetOutput("running\n");
    standIn.SetLifetime(c.lifetimeMs);
    env.settings().Set("Settings", "Close", c.closeFrontend ? "1" : "0");
    env.settings().Sync();
    for (const char* section : {"PlayCount", "PlayTime", "LastPlayed"}) env.settings().Set(section, "tgmj", "");
    env.settings().Sync();
    auto w = Start();
    Select(*w, "14 Tetris The Grand Master (JP)");
    EXPECT_EQ(w->lblStats->text(), "Never played");
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    w->Play();
    ASSERT_TRUE(standIn.WaitForRuns(1));
    // Counted at the start, before the emulator ends.
    PlayRecord record = Stored("tgmj");
    EXPECT_EQ(record.count, 1);
    EXPECT_GE(record.lastPlayed, before);
    EXPECT_LE(record.lastPlayed, QDateTime::currentDateTimeUtc());
    if (c.closeFrontend) {
      EXPECT_FALSE(w->isVisible());
    } else {
      EXPECT_TRUE(w->lblStats->text().startsWith("Played once, ")) << w->lblStats->text().toStdString();
      if (c.killAfterMs) {
        QTest::qWait(c.killAfterMs);
        standIn.KillAll();
      }
      EXPECT_TRUE(QTest::qWaitFor([&] { return Stored("tgmj").seconds > 0; }, 10000));
      EXPECT_TRUE(w->lblStats->text().contains(" s in all")) << w->lblStats->text().toStdString();
    }
    record = Stored("tgmj");
    EXPECT_EQ(record.count, 1);
    EXPECT_GE(record.seconds, c.minSeconds);
    EXPECT_LE(record.seconds, c.maxSeconds);
    // The time is written once: nothing more comes later.
    QTest::qWait(c.closeFrontend ? c.lifetimeMs + 500 : 600);
    EXPECT_EQ(Stored("tgmj").seconds, record.seconds);
  }
}

// While a game runs its time so far is added every so often (about a minute;
// shortened here), through the same addition as every record, so a front end
// killed meanwhile loses at most that: the other program's additions stay,
// and the end adds only what the checkpoints did not.
TEST_F(GamesTest, PlayTimeIsKeptWhileTheGameRuns) {
  ASSERT_TRUE(test::StandIn::InstallAs(env.appPath() + "Vexa.exe"));
  env.settings().Set("Settings", "LastUsedVersion", "0.9");
  env.settings().Sync();
  test::StandIn standIn;
  standIn.SetOutput("running\n");
  standIn.SetLifetime(3500);
  auto w = Start();
  w->SetPlayTimeCheckpoint(300);
  Select(*w, "14 Tetris The Grand Master (JP)");
  w->Play();
  ASSERT_TRUE(standIn.WaitForRuns(1));
  // On disk while the game still runs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Stored("tgmj").seconds >= 2; }, 3000));
  EXPECT_EQ(Stored("tgmj").count, 1);
  {
    IniSettingsStore other(env.settingsPath());
    other.AddToNumber("PlayTime", "tgmj", 100);
    ASSERT_TRUE(other.Sync());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->lblStats->text().contains("min in all"); }, 5000))
      << w->lblStats->text().toStdString();
  // 3.5 seconds and the moment the end was seen: not a second counted twice.
  const qint64 seconds = Stored("tgmj").seconds;
  EXPECT_GE(seconds, 103);
  EXPECT_LE(seconds, 104);
}

// "Recently Played" lists the last ten games, newest first; choosing one
// selects it, showing the whole list when the favourites switch hid it.
TEST_F(GamesTest, RecentlyPlayedSelectsTheGame) {
  const QList<GameLine> lines = GameListLines(BuildGameTable("0.9", env.appPath()), false, QString());
  const QDateTime first = QDateTime::fromString("2026-12-01T10:00:00Z", Qt::ISODate);
  for (int i = 0; i < 12; ++i) {
    env.settings().Set("LastPlayed", lines[i].Key(), first.addSecs(60 * i).toString(Qt::ISODate));
  }
  ASSERT_TRUE(SetFavourite(env.settings(), lines[0].Key(), true));
  env.settings().Set("GameList", "FavouritesOnly", "1");
  env.settings().Sync();

  for (Layout layout : {Layout::Wide, Layout::Compact}) {
    auto w = Start(layout);
    EXPECT_EQ(ListTexts(*w), QStringList{"1 Street Fighter EX (JP)"});
    emit w->mnuGamesRecent->aboutToShow();
    const QList<QAction*> recent = w->mnuGamesRecent->actions();
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first()->text(), "12 Kikaioh (JP)");
    EXPECT_EQ(recent.last()->text(), "3 Street Fighter EX Plus (USA)");
    recent[1]->trigger();
    EXPECT_EQ(w->SelectedEntryText(), "11 Strider 2 (USA)");
    EXPECT_FALSE(w->mnuGamesFavouritesOnly->isChecked());
    EXPECT_EQ(w->cmbGames->count(), 26);
    w->mnuGamesSortOrder[3]->trigger();  // last played
    EXPECT_EQ(w->cmbGames->item(0)->text(), "12 Kikaioh (JP)");
    EXPECT_EQ(w->SelectedEntryText(), "11 Strider 2 (USA)");
    w->mnuGamesSortOrder[0]->trigger();
    env.settings().Set("GameList", "FavouritesOnly", "1");
    env.settings().Sync();
    w->close();
  }
}

// The compact window shows the selected game's statistics as the drop-down's
// tool tip, and its find field under the drop-down, which shows the match.
TEST_F(GamesTest, CompactLayoutShowsStatisticsAndFindsUnderTheDropDown) {
  env.settings().Set("PlayCount", "tk2b", "4");
  env.settings().Set("PlayTime", "tk2b", "3725");
  env.settings().Sync();
  auto w = Start(Layout::Compact);
  EXPECT_EQ(w->lblStats, nullptr);
  Select(*w, "22 Tekken 2 (JP) Ver. B");
  EXPECT_EQ(w->cmbGamesDropDown->toolTip(), "Played 4 times, 1 h 02 min in all");
  EXPECT_EQ(w->cmbGames->currentItem()->toolTip(), "Played 4 times, 1 h 02 min in all");
  QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(Stored("tk2b").favourite);
  w->OpenFind();
  EXPECT_GT(w->txtFind->geometry().top(), w->cmbGamesDropDown->geometry().bottom());
  QTest::keyClicks(w->txtFind, "sonic");
  EXPECT_EQ(w->cmbGamesDropDown->currentText(), "15 Sonic Wings Limited (JP)");
  QTest::keyClick(w->txtFind, Qt::Key_Escape);
  EXPECT_EQ(w->cmbGamesDropDown->currentText(), "15 Sonic Wings Limited (JP)");
  EXPECT_EQ(w->cmbGames->count(), 26);
}

#ifndef _WIN32  // (Windows makes a link on the desktop: tests/win32)
// "Create Desktop Shortcut" makes an entry among the user's applications that
// plays the selected game by its romset through this program, and says where.
TEST_F(GamesTest, ADesktopShortcutPlaysTheSelectedGameByItsRomset) {
  env.writeSized("Vexa.exe", kRelease11Length);
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  auto w = Start();
  Select(*w, "11 Street Fighter EX 2 PLUS (JP 990611)");
  const auto seen = test::CloseMessageBoxes([&] { w->mnuGamesShortcut->trigger(); });
  qunsetenv("XDG_DATA_HOME");
  const QString path = data.path() + "/applications/" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower() +
                       "-sfex2pj.desktop";
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].text.contains(path)) << seen[0].text.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(entry.contains("\nName=Street Fighter EX 2 PLUS (JP 990611)\n")) << entry.toStdString();
  EXPECT_TRUE(entry.contains(" --play sfex2pj\n")) << entry.toStdString();
}
// Two games whose names read alike once made plain for a file name ("a?b" and
// "a_b") get a shortcut each; one already there is not replaced unasked.
TEST_F(GamesTest, ShortcutsOfGamesNamedAlikeKeepApartAndNoneIsReplacedUnasked) {
  env.write("gamelist.txt", "72 Game Q|a?b\n73 Game U|a_b\n");
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  auto w = Start();
  QStringList made;
  for (const char* entry : {"72 Game Q", "73 Game U"}) {
    Select(*w, entry);
    const auto seen = test::CloseMessageBoxes([&] { w->mnuGamesShortcut->trigger(); });
    ASSERT_EQ(seen.size(), 1u) << entry;
    ASSERT_TRUE(seen[0].text.startsWith("A shortcut that plays ")) << seen[0].text.toStdString();
    made << seen[0].text.section(u'\n', 1);
  }
  ASSERT_NE(made[0], made[1]);
  EXPECT_TRUE(FileText(made[0]).contains(" --play \"a?b\"\n")) << FileText(made[0]).toStdString();
  EXPECT_TRUE(FileText(made[1]).contains(" --play a_b\n")) << FileText(made[1]).toStdString();

  // Made again: asked first; not replaced without a yes.
  test::WriteAll(made[1], "kept");
  QString asked;
  test::WithModal([&] { w->mnuGamesShortcut->trigger(); },
                  [&](QWidget* modal) {
                    auto* box = qobject_cast<QMessageBox*>(modal);
                    ASSERT_NE(box, nullptr);
                    asked = box->text();
                    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
                  });
  qunsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(asked.contains(made[1]) && asked.contains("Replace")) << asked.toStdString();
  EXPECT_EQ(FileText(made[1]), "kept");
}
#endif
