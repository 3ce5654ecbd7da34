/*
 * Tests the game catalogue. Each release text selects a fixed table of "number title|romset" rows,
 * and BuildGameTable appends the lines of gamelist.txt, decoded by its own encoding, up to slot
 * 200 and a maximum line length. Helpers cut an entry at its first "|", read the game number from
 * its start, and give a slot's romset. FindRomsFolder takes the ROM folder from vexa.cfg or a
 * default under the app path, and GameListEntries lists entry texts, optionally only those whose
 * archive lies there. Each test builds its files in its own test::TempEnv.
 */
#include "core/catalogue/catalogue.h"

#include "common/files.h"
#include "common/text.h"
#include "support/golden.h"
#include "support/temp_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>

using namespace vexa;

namespace {

// kSep as a QString, so it can be appended to paths built with "+".
QString Sep() { return QString(kSep); }

QStringList Lines(const GameTable& table) {
  QStringList lines;
  // Slots are numbered from 1 to count, so index i of the result holds slot i + 1.
  for (int n = 1; n <= table.count; ++n) lines << table.Slot(n);
  return lines;
}

}  // namespace

// ---- release tables

TEST(ReleaseTable, EachReleaseHasItsTable) {
  struct Case { const char* release; int rows; const char* first; const char* last; };
  // "1.02" shares the 71-row table of "1.1". Any text that matches no release exactly, including
  // "" and "1.10", gets the 26-row table.
  const Case cases[] = {
      {"1.1", 71, "1 Star Gladiator (US 960627)|starglad", "71 Heaven's Gate|hvnsgate"},
      {"1.02", 71, "1 Star Gladiator (US 960627)|starglad", "71 Heaven's Gate|hvnsgate"},
      {"1.0", 70, "1 Star Gladiator (JP)|starglad", "70 Heaven 's Gate|hvnsgate"},
      {"1.01", 69, "1 Star Gladiator (JP)|starglad", "69 Heaven's Gate|hvnsgate"},
      {"0.9", 26, "1 Street Fighter EX (JP)|SFEXJ", "26 Kosodate Quiz My Angel 3 (JP) Ver. A|MYANGEL3"},
      {"0.5", 26, "1 Street Fighter EX (JP)|SFEXJ", "26 Kosodate Quiz My Angel 3 (JP) Ver. A|MYANGEL3"},
      // Release texts are compared exactly.
      {"", 26, "1 Street Fighter EX (JP)|SFEXJ", "26 Kosodate Quiz My Angel 3 (JP) Ver. A|MYANGEL3"},
      {"1.10", 26, "1 Street Fighter EX (JP)|SFEXJ", "26 Kosodate Quiz My Angel 3 (JP) Ver. A|MYANGEL3"},
  };
  for (const Case& c : cases) {
    const QStringList& table = ReleaseTable(QString::fromLatin1(c.release));
    ASSERT_EQ(table.size(), c.rows) << c.release;
    EXPECT_EQ(table.first(), c.first) << c.release;
    EXPECT_EQ(table.last(), c.last) << c.release;
  }
}

TEST(ReleaseTable, EveryRowSitsInTheSlotOfItsNumber) {
  for (const char* release : {"1.1", "1.0", "1.01", "0.9"}) {
    const QStringList& table = ReleaseTable(QString::fromLatin1(release));
    // Each row's number is its position plus one, it has exactly one "|", and the text before "|"
    // is already free of outer spaces, because EntryText leaves it unchanged.
    for (int i = 0; i < table.size(); ++i) {
      const QString& entry = table[i];
      EXPECT_EQ(GameNumber(EntryText(entry)), i + 1) << release << ": " << entry.toStdString();
      EXPECT_TRUE(entry.startsWith(QString::number(i + 1) + u' ')) << entry.toStdString();
      EXPECT_EQ(entry.count(u'|'), 1) << entry.toStdString();
      EXPECT_EQ(EntryText(entry), entry.section(u'|', 0, 0)) << "no padding: " << entry.toStdString();
    }
  }
}

TEST(ReleaseTable, DerivedTablesDifferWhereTheReleasesDiffer) {
  // Rows where the 70- and 69-row tables part from the 71-row one: renumbering
  // seams, dropped and added games, and the spelled-out exceptions.
  const std::map<int, const char*> rows71 = {
      {2, "2 Street Fighter EX (US 961219)|sfex"},
      {24, "24 Tetris The Grand Master (JP 980710)|tgmj"},
      {25, "25 Sonic Wings Limited (JP)|sncwgltd"},
      {26, "26 Beastorizer (US) *bootleg*|beastrzb"},
      {52, "52 Dunk Mania (US) DM2 Ver. C|dunkmnia"},
      {60, "60 Ehrgeiz (US) Ver. A|ehrgeiz"},
      {61, "61 Tekken 3 (JP) Ver. A|tekken3"},
      {62, "62 Mr Driller (JP) Ver. A|mrdrillr"},
      {64, "64 Paca Paca Passion (JP) Ver. A|pacapp"},
      {65, "65 Gallop Racer 3 (JP)|glpracr3"},
  };
  // The 69-row table leaves out Tekken 3 (checked at the end). Rows sit one slot lower than in the
  // 71-row table, e.g. Tetris 24 becomes 23, and two lower after that gap, e.g. Mr Driller 62
  // becomes 60.
  const std::map<int, const char*> rows69 = {
      {2, "2 Street Fighter EX (US)|sfex"},
      {6, "6 Street Fighter EX Plus (JP)|sfexpj"},
      {7, "7 Street Fighter EX 2 (US)|sfex2j"},
      {8, "8 Street Fighter EX 2 (JP)|sfex2j"},
      {23, "23 Tetris The Grand Master (JP)|tgmj"},
      {24, "24 Sonic Wings Limited (JP)|sncwgltd"},
      {25, "25 Beastorizer (US) *bootleg*|beastrzb"},
      {51, "51 Dunk Mania (US) DM2 Ver. C|dunkmnia"},
      {59, "59 Ehrgeiz (US) Ver. A|ehrgeiz"},
      {60, "60 Mr Driller (JP) Ver. A|mrdrillr"},
      {62, "62 Paca Paca Passion (JP) Ver. A|pacapp"},
      {63, "63 Gallop Racer 3 (JP)|glpracr3"},
  };
  // In the 70-row table Tetris moves from 24 to 22 and Paca Paca Passion from 64 to 62. Gallop
  // Racer 3 moves only from 65 to 64, because Super World Stadium 99 is added at 63.
  const std::map<int, const char*> rows70 = {
      {1, "1 Star Gladiator (JP)|starglad"},
      {2, "2 Street Fighter EX (JP)|sfexj"},
      {6, "6 Street Fighter EX 2 (US)|sfex2j"},
      {22, "22 Tetris The Grand Master (JP)|tgmj"},
      {23, "23 Sonic Wings Limited (JP)|sncwgltd"},
      {24, "24 Beastorizer (US) *bootleg*|beastrzb"},
      {49, "49 Soul Edge Ver. II (JP) SO4 Ver. C|souledge"},
      {50, "50 Dunk Mania (JP) DM2 Ver. C|dunkmnia"},
      {51, "51 Dunk Mania (JP) DM1 Ver. C|dunkmnic"},
      {57, "57 Fighting Layer (JP) Ver. B|fgtlayer"},
      {58, "58 Ehrgeiz (JP) Ver. A|ehrgeiz"},
      {59, "59 Tekken 3 (JP) Ver. A|tekken3"},
      {62, "62 Paca Paca Passion (JP) Ver. A|pacapp"},
      {63, "63 Super World Stadium 99 (JP) Ver. A|sws99"},
      {64, "64 Gallop Racer 3 (JP)|glpracr3"},
      {69, "69 Monster Farm Jump (JP)|mfjump"},
  };
  const std::pair<const char*, const std::map<int, const char*>*> tables[] = {
      {"1.1", &rows71}, {"1.01", &rows69}, {"1.0", &rows70}};
  // Only the listed rows are compared. ASSERT_LE stops the test before an index past the table's
  // end would be read.
  for (auto [release, rows] : tables) {
    const QStringList& table = ReleaseTable(QString::fromLatin1(release));
    for (auto [number, entry] : *rows) {
      ASSERT_LE(number, table.size());
      EXPECT_EQ(table[number - 1], entry) << release << " row " << number;
    }
  }
  // Joining every row with newlines lets one search cover the whole 1.01 table.
  EXPECT_FALSE(ReleaseTable(QStringLiteral("1.01")).join(u'\n').contains(QStringLiteral("tekken3")));
}

TEST(ReleaseTable, TheShortTableSpellsRomsetsAsGiven) {
  // Indices start at 0, so table[6] is row 7. This table keeps romsets in the case given, such as
  // "SG2J", and keeps the title "Psychic Force(JP)" without a space before "(".
  const QStringList& table = ReleaseTable(QStringLiteral("0.9"));
  EXPECT_EQ(table[6], "7 Star Gladiator 2 (JP)|SG2J");
  EXPECT_EQ(table[15], "16 Beastorizer (bootleg)|beastorizer");
  EXPECT_EQ(table[16], "17 Psychic Force(JP)|psyforce");
  EXPECT_EQ(table[19], "20 Soul Edge (JP) Ver. C|souledge");
}

// ---- game table

TEST(BuildGameTable, ReleaseRowsAlone) {
  test::TempEnv env;
  const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
  EXPECT_EQ(table.count, 71);
  EXPECT_EQ(Lines(table), ReleaseTable(QStringLiteral("1.1")));
  // Any slot outside 1..count gives an empty string: 0 below the range, 72 one past the 71 rows,
  // and 201 past the 200-slot limit.
  EXPECT_EQ(table.Slot(72), "");
  EXPECT_EQ(table.Slot(0), "");
  EXPECT_EQ(table.Slot(201), "");

  // An empty gamelist.txt adds no empty slot, so the count stays 71.
  env.write(QStringLiteral("gamelist.txt"), "");  // empty: adds nothing
  EXPECT_EQ(BuildGameTable(QStringLiteral("1.1"), env.appPath()).count, 71);
}

TEST(BuildGameTable, GameListLinesFollowUnchangedWhateverTheLineEnds) {
  test::TempEnv env;
  env.write(QStringLiteral("gamelist.txt"),
            "72 Own Game|own\r\n"
            "\r\n"
            "  74 Padded  | pad  \n"
            "lf only\n"
            "cr only\r"
            "last without end");
  // 26 rows of the 0.9 table plus 6 gamelist lines make 32. The lines are kept verbatim, with
  // their padding, the empty line and a last line with no end.
  const GameTable table = BuildGameTable(QStringLiteral("0.9"), env.appPath());
  EXPECT_EQ(table.count, 32);
  EXPECT_EQ(table.Slot(26), "26 Kosodate Quiz My Angel 3 (JP) Ver. A|MYANGEL3");
  // mid(26) skips the 26 release rows and starts at slot 27.
  const QStringList added = Lines(table).mid(26);
  EXPECT_EQ(added, QStringList({"72 Own Game|own", "", "  74 Padded  | pad  ", "lf only", "cr only",
                                "last without end"}));
}

TEST(BuildGameTable, GameListIsDecodedByItsOwnEncoding) {
  struct Case { QByteArray bytes; QStringList lines; };
  // Each file is decoded on its own: Windows-1252, plain UTF-8, UTF-8 with a mark, and UTF-16LE.
  // The UTF-16LE case is 16 bytes: a 2-byte mark plus 7 characters of 2 bytes each.
  const Case cases[] = {
      {"72 Pok\xe9mon|poke\r\n73 Caf\xe9\r\n", {u"72 Pok\u00e9mon|poke"_qs, u"73 Caf\u00e9"_qs}},
      {"72 Pok\xc3\xa9mon|poke\r\n", {u"72 Pok\u00e9mon|poke"_qs}},
      {"\xef\xbb\xbf" "72 Pok\xc3\xa9mon\n", {u"72 Pok\u00e9mon"_qs}},
      {QByteArray("\xff\xfe" "7\0" "2\0 \0\xe9\0\r\0\n\0" "x\0", 16), {u"72 \u00e9"_qs, "x"}},
      // Valid UTF-8 up to a long way in, then a byte that is not: the whole file is Windows-1252.
      {QByteArray("72 \xc3\xa9\n") + QByteArray(100000, 'a') + "\n\xe9", {u"72 \u00c3\u00a9"_qs, QString(100000, u'a'), u"\u00e9"_qs}},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    env.write(QStringLiteral("gamelist.txt"), c.bytes);
    const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
    // Only the first 300 characters of the added lines, joined by "/", are compared, so the
    // 100000-character line is checked only at its start.
    EXPECT_EQ(Lines(table).mid(71).join('/').left(300), c.lines.join('/').left(300)) << c.bytes.left(20).toHex().toStdString();
  }
}

TEST(FindRomsFolder, ReadsAWindows1252Path) {
  test::TempEnv env;
  // The path holds a byte that is not valid UTF-8, so vexa.cfg is read as Windows-1252, and kSep
  // is appended to the folder.
  env.write(QStringLiteral("vexa.cfg"), "--roms-directory=/roms/caf\xe9\r\n");
  EXPECT_EQ(FindRomsFolder(env.appPath()), u"/roms/caf\u00e9"_qs + kSep);
}

TEST(BuildGameTable, StopsAtSlot200) {
  test::TempEnv env;
  QByteArray text;
  for (int i = 1; i <= 100000; ++i) text += "line " + QByteArray::number(i) + "\r\n";
  env.write(QStringLiteral("gamelist.txt"), text);
  const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
  EXPECT_EQ(table.count, 200);
  EXPECT_EQ(table.Slot(72), "line 1");
  EXPECT_EQ(table.Slot(200), "line 129");
  // With the filter off, every slot gives one list line, 200 in all.
  EXPECT_EQ(GameListEntries(table, false, QString()).size(), 200);
}

TEST(BuildGameTable, BinaryFileIsBounded) {
  test::TempEnv env;
  QByteArray bytes(4 * 1024 * 1024, '\0');
  QRandomGenerator rng(42);
  // 4 MiB of random bytes from a fixed seed, so each run sees the same file. fillRange writes size
  // / 4 words of 32 bits.
  rng.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  env.write(QStringLiteral("gamelist.txt"), bytes);
  const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
  EXPECT_LE(table.count, 200);
  // The random bytes include line ends, so some lines are added, yet no more than 200 slots, and
  // each added line is cut to at most kMaxGameListLineLength.
  EXPECT_GT(table.count, 71);
  for (int n = 72; n <= table.count; ++n) EXPECT_LE(table.Slot(n).size(), kMaxGameListLineLength);
}

TEST(BuildGameTable, HugeFileWithoutLineEndsIsReadOnlyInPart) {
  test::TempEnv env;
  const QString path = env.write(QStringLiteral("gamelist.txt"), "x");
  // A sparse file of 8 GiB of zero bytes: one endless line.
  QFile file(path);
  // qint64(8) << 30 is 8589934592 bytes. The test is skipped where the file cannot be grown this
  // way.
  if (!file.resize(qint64(8) << 30)) GTEST_SKIP() << "no sparse file here";
  file.close();
  QElapsedTimer timer;
  timer.start();
  const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
  // Reading it all would take far longer than this.
  EXPECT_LT(timer.elapsed(), 5000);
  // The whole file is one line, so exactly one slot is added. It is cut to kMaxGameListLineLength
  // characters and still starts with the "x" written first.
  EXPECT_EQ(table.count, 72);
  EXPECT_EQ(table.Slot(72).size(), kMaxGameListLineLength);
  EXPECT_TRUE(table.Slot(72).startsWith(u'x'));
}

// ---- entry helpers

TEST(EntryHelpers, EntryTextAndTitlePart) {
  struct Case { const char* entry; const char* text; const char* title; };
  // EntryText keeps the text before the first "|" with outer spaces trimmed, and leaves text
  // without "|" unchanged. TitlePart drops everything up to and including the first space, so "1
  // Two" gives " Two" and "  free text  " gives " free text  ".
  const Case cases[] = {
      {"11 Street Fighter EX 2 PLUS (JP 990611)|sfex2pj", "11 Street Fighter EX 2 PLUS (JP 990611)",
       "Street Fighter EX 2 PLUS (JP 990611)"},
      {"  5 Spaced  | x", "5 Spaced", "Spaced"},
      {"a|b|c", "a", "a"},                        // no space: the whole text
      {"  free text  ", "  free text  ", " free text  "},  // without "|": unchanged
      {"\t7 Tab\t|x", "\t7 Tab\t", "Tab\t"},      // only spaces are trimmed
      {"1  Two|x", "1  Two", " Two"},
      {"|x", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const QString text = EntryText(QString::fromLatin1(c.entry));
    EXPECT_EQ(text, c.text) << c.entry;
    EXPECT_EQ(TitlePart(text), c.title) << c.entry;
  }
}

TEST(EntryHelpers, GameNumberFollowsTheNumberRule) {
  // The rule reads a leading number with blanks skipped, so "1 2" is 12 and "5 E3" is 5E3, or
  // 5000. It also reads "&H" hex, rounds halves to even, and gives 0 for free text or a value
  // beyond int.
  const std::pair<const char*, int> cases[] = {
      {"11 Street Fighter EX 2 PLUS (JP 990611)", 11},
      {"71 Heaven's Gate", 71},
      {"Free text", 0},
      {"", 0},
      {" 9 Lead", 9},
      {"2.5 Half", 2},  // half to even
      {"3.5 Half", 4},
      {"&H1F Hex", 31},
      {"-3 Minus", -3},
      {"1 2 Blanks", 12},  // blanks inside a number are ignored by the rule
      {"5 E3 Exponent", 5000},
      {"99999999999 Huge", 0},  // beyond int: no game number
      {"1e400 Overflow", 0},
  };
  for (auto [text, number] : cases) EXPECT_EQ(GameNumber(QString::fromLatin1(text)), number) << text;
}

TEST(EntryHelpers, RomsetOfSlot) {
  // The table is filled by hand: entries[0] is slot 1, and slot 3 is left empty.
  GameTable table;
  table.entries[0] = QStringLiteral("1 Game| sfex ");
  table.entries[1] = QStringLiteral("no bar");
  table.entries[3] = QStringLiteral("4 Two|a|b");
  table.count = 4;
  // RomsetOfSlot gives the text after the first "|" untrimmed, so "a|b" keeps its second bar. An
  // entry without "|" is returned whole, and a slot outside 1..count gives an empty string, even
  // 200 when count is 4.
  EXPECT_EQ(RomsetOfSlot(table, 1), " sfex ");
  EXPECT_EQ(RomsetOfSlot(table, 2), "no bar");
  EXPECT_EQ(RomsetOfSlot(table, 3), "");
  EXPECT_EQ(RomsetOfSlot(table, 4), "a|b");
  for (int n : {0, -1, 5, 200, 201}) EXPECT_EQ(RomsetOfSlot(table, n), "") << n;
}

TEST(EntryHelpers, AGameListLineFindsThePicturesOfTheSlotOfItsNumber) {
  test::TempEnv env;
  env.write(QStringLiteral("gamelist.txt"), "72 Own Game|own\r\n5 Numbered Otherwise|other\r\n");
  const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
  // Slot 72 holds a line numbered 72, so it names its own romset "own". Slot 73's line is numbered
  // 5, so it takes the romset of release row 5, "sfexp".
  EXPECT_EQ(RomsetOfSlot(table, GameNumber(EntryText(table.Slot(72)))), "own");
  EXPECT_EQ(RomsetOfSlot(table, GameNumber(EntryText(table.Slot(73)))), "sfexp");
}

// ---- ROM folder

TEST(FindRomsFolder, ReadsTheFirstRomsDirectoryLine) {
  // dflt is only a marker for "expect the default". Each case turns it into appPath + "roms" +
  // kSep for its own TempEnv.
  const QString dflt = QStringLiteral("<default>");
  struct Case { const char* cfg; QString folder; };
  // Only a line starting exactly with "--" counts. Its key is matched with spaces trimmed and case
  // ignored, only the first such line is used, quotes are removed only as a pair, and an empty
  // value keeps the default. A line with no dashes, one indented, and one without "=" are all
  // ignored.
  const Case cases[] = {
      {nullptr, dflt},  // no vexa.cfg
      {"", dflt},       // empty vexa.cfg
      {";Created with it\r\n--use-sound=yes\r\n", dflt},
      {";hdr\r\n--roms-directory=/data/Arcade ROMs\r\n--use-sound=yes\r\n", test::RomsFolderAsRead("/data/Arcade ROMs") + Sep()},
      {"--roms-directory=\"/data/Arcade ROMs\"\r\n", test::RomsFolderAsRead("/data/Arcade ROMs") + Sep()},
      {"--  Roms-Directory  =  /data/x  \r\n", test::RomsFolderAsRead("/data/x") + Sep()},
      {"--roms-directory=/first\r\n--roms-directory=/second\r\n", test::RomsFolderAsRead("/first") + Sep()},
      {"roms-directory=/no-dashes\r\n --roms-directory=/indented\r\n--roms-directory\r\n", dflt},
      {";hdr\n--use-sound=yes\n--roms-directory=/lf\n", test::RomsFolderAsRead("/lf") + Sep()},
      {";hdr\r--roms-directory=/cr\r", test::RomsFolderAsRead("/cr") + Sep()},
      {"--roms-directory=\r\n", dflt},      // empty: the default stands
      {"--roms-directory=\"\"\r\n", dflt},
      {"--roms-directory=\"/half\r\n", test::RomsFolderAsRead("\"/half") + Sep()},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    if (c.cfg) env.write(QStringLiteral("vexa.cfg"), c.cfg);
    const QString expected = c.folder == dflt ? env.appPath() + QStringLiteral("roms") + Sep() : c.folder;
    EXPECT_EQ(FindRomsFolder(env.appPath()), expected) << (c.cfg ? c.cfg : "(none)");
  }
}

TEST(FindRomsFolder, AFolderEndingInTheSeparatorGetsNoSecond) {
  test::TempEnv env;
  // The configured folder already ends in kSep, and the result must not get a second one.
  env.write(QStringLiteral("vexa.cfg"), EncodeText(QStringLiteral("--roms-directory=/data/roms") + Sep() + "\r\n"));
  EXPECT_EQ(FindRomsFolder(env.appPath()), QStringLiteral("/data/roms") + Sep());
}

// ---- list lines and the filter

TEST(GameListEntries, FilterOffListsEveryEntryText) {
  test::TempEnv env;
  env.write(QStringLiteral("gamelist.txt"), "  80 Padded  |  pad  \r\n\r\nfree text\r\n");
  const QStringList lines =
      GameListEntries(BuildGameTable(QStringLiteral("1.1"), env.appPath()), false, FindRomsFolder(env.appPath()));
  // 71 release rows plus 3 gamelist lines make 74. The padded line is shown trimmed, the empty
  // line stays empty, and the free text is unchanged.
  ASSERT_EQ(lines.size(), 74);
  EXPECT_EQ(lines.first(), "1 Star Gladiator (US 960627)");
  EXPECT_EQ(lines[70], "71 Heaven's Gate");
  EXPECT_EQ(lines.mid(71), QStringList({"80 Padded", "", "free text"}));
}

// An entry is listed when a non-empty "<romset>.zip" exists, with case ignored. A romset ending in
// "j" also accepts its name without the "j", so "sfexj" is served by "sfex.zip", but "sfexpu1" is
// not served by "sfexp.zip".
TEST(GameListEntries, FilterFindsArchivesWithTheJRuleWithoutRegardToCase) {
  const QString sfexj = QStringLiteral("3 Street Fighter EX (JP 961130)");      // 1.1, "sfexj"
  const QString sfex = QStringLiteral("2 Street Fighter EX (US 961219)");       // 1.1, "sfex"
  const QString sfexpu1 = QStringLiteral("6 Street Fighter EX Plus (US 970311)");  // 1.1, "sfexpu1"
  const QString oldSfexj = QStringLiteral("1 Street Fighter EX (JP)");          // 0.9, "SFEXJ"
  const QString oldSfex = QStringLiteral("2 Street Fighter EX (ASIA)");         // 0.9, "SFEX"
  const QString padded = QStringLiteral("90 Padded");                           // gamelist, " ts2j "

  struct Case {
    const char* release;
    QStringList files;      // non-empty archives in the ROM folder
    QStringList listed;     // of the watched entries, those listed
  };
  const Case cases[] = {
      {"1.1", {}, {}},
      {"1.1", {"sfexj.zip"}, {sfexj}},
      {"1.1", {"sfex.zip"}, {sfex, sfexj}},  // the parent's archive serves the "j" set
      {"1.1", {"SFEX.ZIP"}, {sfex, sfexj}},
      {"1.1", {"sfexp.zip"}, {}},            // sfexpu1 needs its own archive
      {"1.1", {"sfexpu1.zip"}, {sfexpu1}},
      {"1.1", {"sfexj.rar", "sfex"}, {}},
      {"1.1", {"ts2.zip"}, {padded}},        // romset trimmed, "j" rule on gamelist lines too
      {"0.9", {"sfexj.zip"}, {oldSfexj}},    // "SFEXJ" finds "sfexj.zip"
      {"0.9", {"sfex.zip"}, {oldSfexj, oldSfex}},
      {"0.9", {"Sfex.Zip"}, {oldSfexj, oldSfex}},
  };
  for (const Case& c : cases) {
    test::TempEnv env;
    // The gamelist romset " ts2j " is trimmed before the "j" rule, so "ts2.zip" lists it.
    env.write(QStringLiteral("gamelist.txt"), "90 Padded | ts2j \r\nfree text\r\n");
    // Each archive gets two bytes, so it counts as non-empty. The folder is also made for the case
    // with no files.
    for (const QString& f : c.files) env.write(QStringLiteral("roms/") + f, "PK");
    env.mkdir(QStringLiteral("roms"));
    const QStringList lines = GameListEntries(BuildGameTable(QString::fromLatin1(c.release), env.appPath()), true,
                                              FindRomsFolder(env.appPath()));
    const QString label = QString::fromLatin1(c.release) + u' ' + c.files.join(u',');
    // Only the six watched entries are checked in each case, not the full list.
    for (const QString& watched : {sfexj, sfex, sfexpu1, oldSfexj, oldSfex, padded}) {
      EXPECT_EQ(lines.contains(watched), c.listed.contains(watched))
          << label.toStdString() << ": " << watched.toStdString();
    }
    // Lines without "|" pass the filter untouched, in their place.
    EXPECT_EQ(lines.last(), "free text") << label.toStdString();
  }
}

TEST(GameListEntries, EmptyArchivesAndFoldersDoNotCount) {
  test::TempEnv env;
  // An empty archive, a folder named like an archive, and an empty upper-case name do not count.
  // Only the non-empty starglad.zip lists an entry.
  env.write(QStringLiteral("roms/sfexj.zip"), "");
  env.mkdir(QStringLiteral("roms/sfex.zip"));
  env.write(QStringLiteral("roms/STARGLAD.ZIP"), "");
  env.write(QStringLiteral("roms/starglad.zip"), "PK");  // a non-empty twin in another case
  const QStringList lines =
      GameListEntries(BuildGameTable(QStringLiteral("1.1"), env.appPath()), true, FindRomsFolder(env.appPath()));
  EXPECT_EQ(lines, QStringList({"1 Star Gladiator (US 960627)"}));
}

TEST(GameListEntries, RomFolderFromVexaCfgAndMissingFolder) {
  test::TempEnv env;
  // The ROM folder is given in quotes and holds a space. With no gamelist.txt, a missing folder
  // leaves no line at all.
  env.write(QStringLiteral("Other Roms/tgmj.zip"), "PK");
  env.write(QStringLiteral("vexa.cfg"),
            EncodeText(QStringLiteral("--roms-directory=\"") + env.appPath() + QStringLiteral("Other Roms\"\r\n")));
  const GameTable table = BuildGameTable(QStringLiteral("1.1"), env.appPath());
  EXPECT_EQ(GameListEntries(table, true, FindRomsFolder(env.appPath())),
            QStringList({"24 Tetris The Grand Master (JP 980710)"}));
  EXPECT_EQ(GameListEntries(table, true, env.appPath() + QStringLiteral("missing") + Sep()), QStringList());
}

TEST(ListAvailableGamesOn, AnyNonZeroNumberIsOn) {
  // The value is read as a number, and any non-zero value turns the filter on, even "0.5" and
  // "-1". A missing value, an empty one and non-numeric text such as "yes" leave it off.
  const std::pair<const char*, bool> cases[] = {
      {nullptr, false}, {"0", false}, {"1", true}, {"2", true}, {"-1", true},
      {" 1", true}, {"0.5", true}, {"yes", false}, {"", false},
  };
  for (auto [value, on] : cases) {
    test::TempEnv env;
    if (value) env.settings().Set(QStringLiteral("Settings"), QStringLiteral("ListAvailableGames"), value);
    EXPECT_EQ(ListAvailableGamesOn(env.settings()), on) << (value ? value : "(missing)");
  }
}
