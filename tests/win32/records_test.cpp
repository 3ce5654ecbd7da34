// What the player builds up, kept in the registry on Windows: a value per game
// under a key per section ([Favourites], [PlayCount], [PlayTime],
// [LastPlayed]) and the list's view under [GameList], each written the moment
// it changes, as text, and read back by the next start. Checked with reg.exe,
// as a user with regedit would see them.
#include "common/settings_store.h"
#include "core/records/game_records.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "support/modal.h"
#include "win32/registry_fixture.h"
#include "win32/win32_fixture.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vexa;
using test::WaitUntil;

namespace {

const QString kSfex2 = QStringLiteral("11 Street Fighter EX 2 PLUS (JP 990611)");

void Select(formMain& w, const QString& entry) {
  const QList<QListWidgetItem*> found = w.cmbGames->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << entry.toStdString();
  w.cmbGames->setCurrentItem(found.first());
}

// The program's settings in the registry (the user's store, as the program
// picks it when no VexaFE.ini lies beside it), pointing at the stand-in's folder.
class Win32RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emu.standIn().Install(test::kRelease11Length));
    ASSERT_EQ(test::RegAdd("Settings", "AppPath", emu.folder()), 0);
    ASSERT_EQ(test::RegAdd("Settings", "LastUsedVersion", "1.1"), 0);
  }

  std::unique_ptr<formMain> Start(SettingsStore& store) {
    auto w = std::make_unique<formMain>(store, emu.platform(), Layout::Wide);
    const auto seen = test::CloseMessageBoxes([&] { w->Load(); });
    EXPECT_TRUE(seen.empty()) << seen.front().text.toStdString();
    w->SetLaunchPassLength(200);
    w->show();
    return w;
  }

  test::RegistryBackup backup;  // first: the key is cleared before anything is set
  test::Win32Emulator emu{QStringLiteral("Vexa emulator folder")};
};

TEST_F(Win32RecordsTest, AFavouriteAPlayedGameAndTheOrderAreInTheRegistryAtOnceAndAfterARestart) {
  // The game plays in a window of its own for two seconds.
  ASSERT_TRUE(emu.standIn().Tell({"window=1.1", "lifetime_ms=2000"}));
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  {
    const std::unique_ptr<SettingsStore> store = CreateRegistrySettingsStore();
    auto w = Start(*store);
    Select(*w, kSfex2);
    w->mnuGamesFavourite->trigger();
    // Written at once: no Sync, no shut-down.
    EXPECT_EQ(test::RegQuery("Favourites", "sfex2pj"), "REG_SZ 1");
    w->mnuGamesSortOrder[2]->trigger();  // most played
    EXPECT_EQ(test::RegQuery("GameList", "Order"), "REG_SZ MostPlayed");

    EXPECT_TRUE(test::CloseMessageBoxes([&] { QTest::mouseClick(w->Command1, Qt::LeftButton); }).empty());
    ASSERT_EQ(emu.standIn().Runs().size(), 1);
    EXPECT_EQ(test::RegQuery("PlayCount", "sfex2pj"), "REG_SZ 1");
    const QString last = test::RegQuery("LastPlayed", "sfex2pj");
    ASSERT_TRUE(last.startsWith("REG_SZ ")) << last.toStdString();
    const QDateTime when = QDateTime::fromString(last.mid(7), Qt::ISODate);
    EXPECT_TRUE(when.isValid() && when >= before && when <= QDateTime::currentDateTimeUtc()) << last.toStdString();
    EXPECT_TRUE(last.endsWith(u'Z')) << "kept in UTC: " << last.toStdString();

    // The time played once the game has ended, while the window stays open.
    ASSERT_TRUE(WaitUntil([] { return !test::RegQuery("PlayTime", "sfex2pj").isEmpty(); }, 30000));
    bool ok = false;
    const int seconds = test::RegQuery("PlayTime", "sfex2pj").mid(7).toInt(&ok);
    EXPECT_TRUE(ok && seconds >= 1 && seconds <= 20) << seconds;
    EXPECT_EQ(w->cmbGames->item(0)->text(), kSfex2) << "the most played game comes first";
    w->close();
  }

  // A new start reads it all back from the registry.
  const std::unique_ptr<SettingsStore> store = CreateRegistrySettingsStore();
  auto w = Start(*store);
  EXPECT_TRUE(w->mnuGamesSortOrder[2]->isChecked());
  EXPECT_EQ(w->cmbGames->item(0)->text(), kSfex2);
  Select(*w, kSfex2);
  EXPECT_TRUE(w->mnuGamesFavourite->isChecked());
  const PlayRecord record = ReadPlayRecord(*store, "sfex2pj");
  EXPECT_TRUE(record.favourite);
  EXPECT_EQ(record.count, 1);
  EXPECT_GE(record.seconds, 1);
  EXPECT_TRUE(record.lastPlayed.isValid());
  w->mnuGamesFavourite->trigger();  // no longer a favourite: kept as "0", not removed
  EXPECT_EQ(test::RegQuery("Favourites", "sfex2pj"), "REG_SZ 0");
  w->close();
}

// Both programs of the front end may run at once, each with its own store over
// the same key: each start and each second counts, in either order.
TEST_F(Win32RecordsTest, TwoProgramsCountingAtOnceBothCount) {
  const std::unique_ptr<SettingsStore> wide = CreateRegistrySettingsStore();
  const std::unique_ptr<SettingsStore> compact = CreateRegistrySettingsStore();
  const QDateTime first(QDate(2026, 3, 1), QTime(20, 0), Qt::UTC);
  const QDateTime second(QDate(2026, 3, 1), QTime(20, 5), Qt::UTC);
  ASSERT_TRUE(RecordStart(*wide, "sfex", first));
  ASSERT_TRUE(RecordStart(*compact, "sfex", second));
  ASSERT_TRUE(RecordPlayTime(*compact, "sfex", 30));
  ASSERT_TRUE(RecordPlayTime(*wide, "sfex", 600));
  ASSERT_TRUE(RecordStart(*wide, "sfex", second.addSecs(60)));

  EXPECT_EQ(test::RegQuery("PlayCount", "sfex"), "REG_SZ 3");
  EXPECT_EQ(test::RegQuery("PlayTime", "sfex"), "REG_SZ 630");
  const PlayRecord record = ReadPlayRecord(*CreateRegistrySettingsStore(), "sfex");
  EXPECT_EQ(record.count, 3);
  EXPECT_EQ(record.seconds, 630);
  EXPECT_EQ(record.lastPlayed, second.addSecs(60));
}

// A value edited by hand into another type (regedit offers DWORD first) or
// into no number counts as missing for that game, and the next start writes
// text again; a REG_EXPAND_SZ holding a number is read as its text.
TEST_F(Win32RecordsTest, AValueEditedIntoAnotherTypeOrNoNumberCountsAsMissing) {
  struct Case {
    const char* type;
    const char* data;
    qint64 readCount;   // what the record says before the start
    const char* after;  // what reg.exe shows after one more start
  };
  const Case cases[] = {
      {"REG_DWORD", "5", 0, "REG_SZ 1"},
      {"REG_SZ", "five", 0, "REG_SZ 1"},
      {"REG_SZ", " 7 ", 7, "REG_SZ 8"},
      {"REG_EXPAND_SZ", "7", 7, "REG_SZ 8"},
      {"REG_BINARY", "0500", 0, "REG_SZ 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.data);
    ASSERT_EQ(test::RegAdd("PlayCount", "tgmj", c.data, c.type), 0);
    const std::unique_ptr<SettingsStore> store = CreateRegistrySettingsStore();
    EXPECT_EQ(ReadPlayRecord(*store, "tgmj").count, c.readCount);
    ASSERT_TRUE(RecordStart(*store, "tgmj", QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(test::RegQuery("PlayCount", "tgmj"), c.after);
  }
}

// A count stored negative is replaced by the next start, and one at the top
// stays there, as in the INI file.
TEST_F(Win32RecordsTest, ANegativeCountIsReplacedAndOneAtTheTopStaysThere) {
  struct Case {
    const char* data;
    const char* after;
  };
  const Case cases[] = {
      {"-5", "REG_SZ 1"},
      {"9223372036854775807", "REG_SZ 9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    ASSERT_EQ(test::RegAdd("PlayCount", "tgmj", c.data, "REG_SZ"), 0);
    const std::unique_ptr<SettingsStore> store = CreateRegistrySettingsStore();
    ASSERT_TRUE(RecordStart(*store, "tgmj", QDateTime::currentDateTimeUtc()));
    EXPECT_EQ(test::RegQuery("PlayCount", "tgmj"), c.after);
  }
}

}  // namespace
