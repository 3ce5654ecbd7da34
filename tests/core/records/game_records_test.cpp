/*
 * Tests the per-game records kept in the settings store (favourite, start count, play seconds,
 * last start) and the game list views built on them. Games are keyed by their trimmed, lower-cased
 * romset, so records written under one catalogue release are found through another. Each test
 * builds its lines with ListOf from a temporary environment, or from literal GameLine values, then
 * reads back through a fresh IniSettingsStore to see what reached the file. Other tests cover
 * damaged or extreme stored values, two writers on one file, the statistics text, recently played,
 * search folding, sorting and filtering, and the stored order name.
 */
#include "core/records/game_records.h"

#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "core/frontend/frontend_settings.h"
#include "support/temp_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace vexa;

namespace {

// Lines of the catalogue for the given release, read from the files under appPath; the middle
// argument is false in every call here.
QList<GameLine> ListOf(const QString& release, const QString& appPath) {
  return GameListLines(BuildGameTable(release, appPath), false, FindRomsFolder(appPath));
}

// Index of the first line with exactly this entry text, or -1 when no line has it.
int LineOf(const QList<GameLine>& lines, const QString& entryText) {
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].entryText == entryText) return i;
  }
  return -1;
}

// Maps the indices a view returns back to entry texts, keeping their order, so an ordering can be
// compared as readable strings; each index must lie within lines.
QStringList EntryTexts(const QList<GameLine>& lines, const QList<int>& shown) {
  QStringList texts;
  for (int i : shown) texts << lines[i].entryText;
  return texts;
}

// Parses an ISO date and time and converts it to UTC; a string it cannot parse gives an invalid
// QDateTime.
QDateTime Utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC(); }


}  // namespace

TEST(GameLine, KeyIsTheRomsetInLowerCaseElseTheEntryText) {
  test::TempEnv env;
  // Four lines follow the catalogue's own: spaces around the romset, no bar at all, a bar with
  // nothing after it, and a blank line.
  env.write(QStringLiteral("gamelist.txt"), "80 Padded | PadSet \r\n81 No Romset\r\n82 Empty Romset|\r\n\r\n");
  const QList<GameLine> lines = ListOf(QStringLiteral("1.1"), env.appPath());
  // 71 catalogue lines plus the four written, the blank one included, at index 74.
  ASSERT_EQ(lines.size(), 75);
  struct Case { int line; const char* key; };
  const Case cases[] = {
      {0, "starglad"}, {70, "hvnsgate"}, {71, "padset"}, {72, "81 No Romset"}, {73, "82 Empty Romset"}, {74, ""},
  };
  // A romset is trimmed and lower-cased, so " PadSet " gives "padset"; without one, or with an
  // empty one, the key falls back to the entry text, and the blank line's key is empty.
  for (const Case& c : cases) EXPECT_EQ(lines[c.line].Key(), c.key) << c.line;
  // The old table spells its sets in capitals: the same game, the same key.
  EXPECT_EQ(ListOf(QStringLiteral("0.9"), env.appPath()).first().Key(), "sfexj");
}

// Records are written at once and found again by a program started later,
// also when another release numbers the games otherwise.
TEST(GameRecords, KeptAcrossARestartAndAReleaseChange) {
  test::TempEnv env;
  const QList<GameLine> newer = ListOf(QStringLiteral("1.1"), env.appPath());
  const QString sfexj = newer[LineOf(newer, "3 Street Fighter EX (JP 961130)")].Key();
  const QDateTime started = Utc("2026-12-14T10:00:00Z");
  {
    // The store lives in its own scope, so it is destroyed before the second store reads the same
    // file.
    IniSettingsStore store(env.settingsPath());
    ASSERT_TRUE(SetFavourite(store, sfexj, true));
    ASSERT_TRUE(RecordStart(store, sfexj, started));
    ASSERT_TRUE(RecordPlayTime(store, sfexj, 754));
    ASSERT_TRUE(RecordStart(store, sfexj, started.addSecs(3600)));
    ASSERT_TRUE(RecordPlayTime(store, sfexj, 100));
    EXPECT_FALSE(store.HasChanges());  // each change is written as it is made
  }
  IniSettingsStore later(env.settingsPath());
  // Two starts and 754 + 100 = 854 seconds; the last start is the second one, an hour after the
  // first.
  const PlayRecord expected{true, 2, 854, started.addSecs(3600)};
  EXPECT_EQ(ReadPlayRecord(later, sfexj), expected);

  // Release 0.9 lists the same set as game 1, spelled "SFEXJ".
  const QList<GameLine> older = ListOf(QStringLiteral("0.9"), env.appPath());
  // One record per line of the older list, in the same order, matched through the key rather than
  // the game number.
  const QList<PlayRecord> records = ReadPlayRecords(later, older);
  const int line = LineOf(older, "1 Street Fighter EX (JP)");
  ASSERT_GE(line, 0);
  EXPECT_EQ(records[line], expected);
  for (int i = 0; i < older.size(); ++i) {
    if (i != line) EXPECT_EQ(records[i], PlayRecord{}) << i;
  }

  // No longer a favourite: the rest stays.
  ASSERT_TRUE(SetFavourite(later, sfexj, false));
  // A new store for each read shows that the change reached the file, not only this object.
  EXPECT_FALSE(ReadPlayRecord(IniSettingsStore(env.settingsPath()), sfexj).favourite);
  EXPECT_EQ(ReadPlayRecord(IniSettingsStore(env.settingsPath()), sfexj).count, 2);
  // The order is a setting of its own.
  WriteGameOrder(later, GameOrder::MostPlayed);
  EXPECT_EQ(ReadGameOrder(IniSettingsStore(env.settingsPath())), GameOrder::MostPlayed);
}

// A value damaged or edited by hand is ignored for that game and that kind of
// record; the game's other records and the other games' stay.
TEST(GameRecords, DamagedValuesAreIgnored) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  test::WriteAll(path,
           "[Favourites]\nsfex=yes\ntekken= 1 \nts2=\n"
           "[PlayCount]\nsfex=many\ntekken=-4\nts2=3\nsfexp=1e3\n"
           "[PlayTime]\nsfex=12:30\ntekken=99999999999999999999\nts2= 61 \n"
           "[LastPlayed]\nsfex=yesterday\ntekken=2026-13-40T25:00:00\nts2=2026-12-01T08:30:00Z\n"
           "[GameList]\nOrder=Shuffled\n");
  IniSettingsStore store(path);
  // Every value for sfex fails to parse, so it reads as the default record.
  EXPECT_EQ(ReadPlayRecord(store, "sfex"), PlayRecord{});
  // For tekken, " 1 " counts as a favourite, while -4, a time beyond qint64 and an impossible date
  // each read as none.
  EXPECT_EQ(ReadPlayRecord(store, "tekken"), (PlayRecord{true, 0, 0, {}}));
  // For ts2, an empty favourite is false and the spaces around 61 are ignored.
  EXPECT_EQ(ReadPlayRecord(store, "ts2"), (PlayRecord{false, 3, 61, Utc("2026-12-01T08:30:00Z")}));
  // A count written in exponent form is not taken as 1000.
  EXPECT_EQ(ReadPlayRecord(store, "sfexp").count, 0);
  // An order name it does not know falls back to the catalogue order.
  EXPECT_EQ(ReadGameOrder(store), GameOrder::Catalogue);

  // Counting on from a damaged count starts it afresh.
  ASSERT_TRUE(RecordStart(store, "sfex", Utc("2026-12-14T09:00:00Z")));
  ASSERT_TRUE(RecordPlayTime(store, "sfex", 30));
  // The count restarts at 1 from the unreadable "many", and the time at 30.
  EXPECT_EQ(ReadPlayRecord(IniSettingsStore(path), "sfex"), (PlayRecord{false, 1, 30, Utc("2026-12-14T09:00:00Z")}));
}

// A count or a time that was negative reads as none, and the next start or
// play replaces it, so the game shows as played again; one at the top stays
// there instead of turning negative.
TEST(GameRecords, CountsAndTimesHealAndStopAtTheTop) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/VexaFE.ini";
  // The largest qint64 as decimal digits, so any increment would overflow.
  const QByteArray top = QByteArray::number(std::numeric_limits<qint64>::max());
  test::WriteAll(path, "[PlayCount]\nsfex=-5\ntekken=" + top + "\n[PlayTime]\nsfex=-60\ntekken=" + top + "\n");
  IniSettingsStore store(path);
  // A negative count reads as zero, so the game shows as never played.
  EXPECT_EQ(PlayStatisticsText(ReadPlayRecord(store, "sfex")), "Never played");
  const QDateTime when = Utc("2026-12-14T09:00:00Z");
  for (const char* game : {"sfex", "tekken"}) {
    ASSERT_TRUE(RecordStart(store, game, when));
    ASSERT_TRUE(RecordPlayTime(store, game, 30));
  }
  IniSettingsStore later(path);
  EXPECT_EQ(ReadPlayRecord(later, "sfex"), (PlayRecord{false, 1, 30, when}));
  // Adding one start and 30 seconds to the maximum leaves both at the maximum.
  EXPECT_EQ(ReadPlayRecord(later, "tekken"), (PlayRecord{false, std::numeric_limits<qint64>::max(),
                                                         std::numeric_limits<qint64>::max(), when}));
}

// Both programs record the same game at once: no start and no second is lost.
TEST(GameRecords, TwoProgramsRecordingAtOnceLoseNothing) {
  QTemporaryDir dir;
  // The test does not make the VexaFE folder, yet every call must succeed, so writing has to
  // create it.
  const QString path = dir.path() + "/VexaFE/VexaFE.ini";
  constexpr int kStarts = 15;
  // Each thread opens its own store on the same file, as two separate programs would, and makes 15
  // starts of the same game.
  const auto program = [&path](int seconds) {
    IniSettingsStore store(path);
    for (int i = 0; i < kStarts; ++i) {
      EXPECT_TRUE(RecordStart(store, "tekken3", QDateTime::currentDateTimeUtc()));
      EXPECT_TRUE(RecordPlayTime(store, "tekken3", seconds));
      EXPECT_TRUE(SetFavourite(store, seconds == 1 ? "sfex" : "ts2", true));
    }
  };
  std::thread wide(program, 1);
  std::thread compact(program, 10);
  wide.join();
  compact.join();
  IniSettingsStore after(path);
  const PlayRecord record = ReadPlayRecord(after, "tekken3");
  // 2 × 15 = 30 starts and (1 + 10) × 15 = 165 seconds; an update read by both threads before
  // either wrote would leave fewer.
  EXPECT_EQ(record.count, 2 * kStarts);
  EXPECT_EQ(record.seconds, 11 * kStarts);
  // Each thread marks a different game, so a write that replaced the file with only its own view
  // would lose the other's favourite.
  EXPECT_TRUE(ReadPlayRecord(after, "sfex").favourite);
  EXPECT_TRUE(ReadPlayRecord(after, "ts2").favourite);
}

TEST(GameRecords, StatisticsText) {
  struct Case { PlayRecord record; QString text; };
  // Built in local time and stored as UTC; the text shows it back in local time, as 11:05.
  const QDateTime last = QDateTime(QDate(2026, 12, 14), QTime(11, 5)).toUTC();  // local time
  // A favourite never started is still never played; 3599 s shows as 59 min with the seconds
  // dropped, 11109 s as 3 h 05 min, and a null last start leaves out the "last on" part.
  const Case cases[] = {
      {{}, "Never played"},
      {{true, 0, 0, {}}, "Never played"},
      {{false, 1, 42, last}, "Played once, 42 s in all, last on 2026-12-14 11:05"},
      {{false, 3, 59 * 60 + 59, last}, "Played 3 times, 59 min in all, last on 2026-12-14 11:05"},
      {{false, 12, 3 * 3600 + 5 * 60 + 9, last}, "Played 12 times, 3 h 05 min in all, last on 2026-12-14 11:05"},
      {{false, 2, 0, {}}, "Played 2 times, 0 s in all"},  // its time was damaged
  };
  for (const Case& c : cases) EXPECT_EQ(PlayStatisticsText(c.record), c.text);
}

TEST(GameRecords, RecentlyPlayedNewestFirstTenAtMost) {
  test::TempEnv env;
  QList<GameLine> lines = ListOf(QStringLiteral("1.1"), env.appPath());
  lines << GameLine{"72 Street Fighter EX (JP again)", "SFEXJ"};  // a set listed twice
  QList<PlayRecord> records(lines.size());
  // Games 1..12 played in turn, an hour apart; the set listed twice last of all.
  const QDateTime first = Utc("2026-12-01T00:00:00Z");
  for (int i = 0; i < 12; ++i) records[i].lastPlayed = first.addSecs(3600 * i);
  records[2].lastPlayed = records[71].lastPlayed = first.addDays(2);  // "sfexj"
  const QList<int> recent = RecentlyPlayed(lines, records);
  EXPECT_EQ(recent, (QList<int>{2, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
  EXPECT_EQ(RecentlyPlayed(lines, records, 3), (QList<int>{2, 11, 10}));
  // Records with no last start are never listed.
  EXPECT_TRUE(RecentlyPlayed(lines, QList<PlayRecord>(lines.size())).isEmpty());
}

TEST(GameSearch, CaseAndAccentsAreIgnored) {
  struct Case { const char* entry; const char* romset; const char* search; bool matches; };
  // An empty search matches any line; "45" fails because the leading number is not searched, and
  // "mgcldtexx" fails because it is longer than the romset.
  const Case cases[] = {
      {"45 Tekken (WORLD) Ver. C", "tekken", "", true},
      {"45 Tekken (WORLD) Ver. C", "tekken", "TEKKEN", true},
      {"45 Tekken (WORLD) Ver. C", "tekken", "t\u00e9kk\u00ebn", true},           // accents typed
      {"45 T\u00e9kk\u00ebn (WORLD) Ver. C", "tekken", "TEKKEN (world", true},      // accents listed
      {"45 T\u00e9kk\u00ebn (WORLD)", "tk", "tekken", true},
      {"45 Tekken (WORLD)", "tk", "\uff34\uff45\uff4b\uff4b\uff45\uff4e", true},   // full-width letters
      {"33 Magical Date EX - sotsugyou", "mgcldtex", "MGCLD", true},               // the romset
      {"33 Magical Date EX - sotsugyou", "mgcldtex", "mgcldtexx", false},
      {"45 Tekken (WORLD)", "tekken", "45", false},                                // not the number
      {"45 Tekken (WORLD)", "tekken", "tekken 3", false},
      {"71 Heaven's Gate", "hvnsgate", "heaven's", true},
      {"free text", "", "TEXT", true},                                              // a line without romset
      {"", "", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesSearch(GameLine{QString::fromUtf8(c.entry), QString::fromUtf8(c.romset)},
                            QString::fromUtf8(c.search)),
              c.matches)
        << c.entry << " / " << c.search;
  }
  // Folding lowers the case and drops accents: "Café ÅNGSTRÖM" becomes "cafe angstrom".
  EXPECT_EQ(FoldForSearch(QStringLiteral("Caf\u00e9 \u00c5NGSTR\u00d6M")), QStringLiteral("cafe angstrom"));
}

// Each order, with the favourites switch and the find field; ties keep the
// catalogue's order.
TEST(GameList, OrdersAndFilters) {
  const QList<GameLine> lines = {
      {"1 Zeta", "zeta"}, {"2 alpha", "alpha"}, {"3 \u00c9clair", "eclair"}, {"4 Beta", "beta"},
      {"5 Delta", "delta"}, {"6 alpha", "alpha2"},
  };
  QList<PlayRecord> records(lines.size());
  records[0] = {true, 2, 100, Utc("2026-12-10T10:00:00Z")};
  records[1] = {false, 5, 10, Utc("2026-12-01T10:00:00Z")};
  records[3] = {true, 2, 300, Utc("2026-12-12T10:00:00Z")};
  records[4] = {false, 0, 0, {}};
  records[5] = {true, 0, 0, {}};
  struct Case { ListView view; QStringList shown; };
  // Title sorts the folded text, so Éclair falls between Delta and Zeta, and the two alphas keep
  // catalogue order. MostPlayed puts Beta before Zeta: both have two starts, and Beta has more
  // seconds and a later start. LastPlayed puts lines never started last, in catalogue order.
  const Case cases[] = {
      {{}, {"1 Zeta", "2 alpha", "3 \u00c9clair", "4 Beta", "5 Delta", "6 alpha"}},
      {{GameOrder::Title}, {"2 alpha", "6 alpha", "4 Beta", "5 Delta", "3 \u00c9clair", "1 Zeta"}},
      {{GameOrder::MostPlayed}, {"2 alpha", "4 Beta", "1 Zeta", "3 \u00c9clair", "5 Delta", "6 alpha"}},
      {{GameOrder::LastPlayed}, {"4 Beta", "1 Zeta", "2 alpha", "3 \u00c9clair", "5 Delta", "6 alpha"}},
      {{GameOrder::Catalogue, true}, {"1 Zeta", "4 Beta", "6 alpha"}},
      {{GameOrder::Title, true}, {"6 alpha", "4 Beta", "1 Zeta"}},
      {{GameOrder::Catalogue, false, "ALPHA"}, {"2 alpha", "6 alpha"}},
      {{GameOrder::MostPlayed, true, "a"}, {"4 Beta", "1 Zeta", "6 alpha"}},
      {{GameOrder::Title, false, "ecl"}, {"3 \u00c9clair"}},
      {{GameOrder::Catalogue, false, "nothing"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryTexts(lines, ShownLines(lines, records, c.view)), c.shown)
        << GameOrderName(c.view.order).toStdString() << " " << c.view.favouritesOnly << " "
        << c.view.search.toStdString();
  }
}

TEST(GameList, OrderNames) {
  // Each order gets a fresh environment, so a value left by the previous order cannot pass the
  // read.
  for (GameOrder order : kGameOrders) {
    test::TempEnv env;
    WriteGameOrder(env.settings(), order);
    EXPECT_EQ(ReadGameOrder(env.settings()), order);
  }
  test::TempEnv env;
  // With nothing written, the order reads as the catalogue order.
  EXPECT_EQ(ReadGameOrder(env.settings()), GameOrder::Catalogue);
  // Case and surrounding spaces are ignored when the name is read.
  env.settings().Set("GameList", "Order", " lastplayed ");
  EXPECT_EQ(ReadGameOrder(env.settings()), GameOrder::LastPlayed);
}
