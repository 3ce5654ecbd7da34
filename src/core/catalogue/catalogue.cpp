/*
 * Builds the game catalogue: a built-in table of "N Title|romset" entries chosen by emulator
 * release, topped up from gamelist.txt into a fixed 200-slot GameTable, and turned into GameLine
 * rows that can record whether each romset's archive sits in the ROM folder. Release tables come
 * from constant row arrays, some derived from the 71-row one by skipping and renumbering rows, and
 * are cached as function-local statics. BuildGameTable comes first. EntryText, RomsetOfSlot and
 * CatalogueLines then split each entry at its first "|", and GameListLines filters CatalogueLines
 * by presence. FindRomsFolder reads vexa.cfg through the same bounded line reader used for
 * gamelist.txt.
 */
#include "core/catalogue/catalogue.h"

#include "common/settings_store.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "core/frontend/frontend_settings.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <climits>
#include <vector>

namespace vexa {

namespace {

struct Row {
  int number;
  const char* title;
  const char* romset;
};

// Releases "1.02" and "1.1"; the other long tables are derived from it below.
constexpr Row kRows71[] = {
    {1, "Star Gladiator (US 960627)", "starglad"},
    {2, "Street Fighter EX (US 961219)", "sfex"},
    {3, "Street Fighter EX (JP 961130)", "sfexj"},
    {4, "Street Fighter EX (ASIA 961219)", "sfexa"},
    {5, "Street Fighter EX Plus (US 970407)", "sfexp"},
    {6, "Street Fighter EX Plus (US 970311)", "sfexpu1"},
    {7, "Street Fighter EX Plus (JP 970311)", "sfexpj"},
    {8, "Street Fighter EX 2 (US 980526)", "sfex2"},
    {9, "Street Fighter EX 2 (JP 980312)", "sfex2j"},
    {10, "Street Fighter EX 2 PLUS (US 990611)", "sfex2p"},
    {11, "Street Fighter EX 2 PLUS (JP 990611)", "sfex2pj"},
    {12, "Street Fighter EX 2 PLUS (ASIA 990611)", "sfex2pa"},
    {13, "Plasma Sword (US 980316)", "plsmaswd"},
    {14, "Star Gladiator 2 (JP 980316)", "stargld2"},
    {15, "Rival Schools (ASIA 971117)", "rvschola"},
    {16, "Justice Gakuen (JP 991117)", "jgakuen"},
    {17, "Rival Schools (US 971117)", "rvschool"},
    {18, "Strider Hiryu 2 (JP 991213)", "shiryu2"},
    {19, "Strider 2 (ASIA 991213)", "strider2"},
    {20, "Kikaioh (JP 980914)", "kikaioh"},
    {21, "Tech Romancer (US 980914)", "techromn"},
    {22, "Battle Arena Toshinden 2 (US 951124)", "ts2"},
    {23, "Battle Arena Toshinden 2 (JP 951124)", "ts2j"},
    {24, "Tetris The Grand Master (JP 980710)", "tgmj"},
    {25, "Sonic Wings Limited (JP)", "sncwgltd"},
    {26, "Beastorizer (US) *bootleg*", "beastrzb"},
    {27, "Beastorizer (US)", "beastrzr"},
    {28, "Bloody Roar 2 (JP)", "bldyror2"},
    {29, "Brave Blade (JP)", "brvblade"},
    {30, "Psychic Force (JP 2.4J)", "psyforcj"},
    {31, "Psychic Force (World 2.4O)", "psyforce"},
    {32, "Psychic Force EX (JP 2.0J)", "psyfrcex"},
    {33, "Magical Date EX - sotsugyou kokuhaku daisakusen (JP 2.01J)", "mgcldtex"},
    {34, "Raystorm (JP 2.05J)", "raystorj"},
    {35, "Raystorm (US 2.06A)", "raystorm"},
    {36, "Fighters Impact A (JP 2.00J)", "ftimpcta"},
    {37, "G-Darius (JP 2.01J)", "gdarius"},
    {38, "G-Darius Ver.2 (JP 2.03J)", "gdarius2"},
    {39, "Dancing Eyes (JP) Ver. A", "danceyes"},
    {40, "Xevious 3D/G (JP) Ver. A", "xevi3dg"},
    {41, "Star Sweep (JP) Ver. A", "starswep"},
    {42, "Kosodate Quiz My Angel 3 (JP) Ver. A", "myangel3"},
    {43, "Tekken (JP) Ver. B", "tekkenb"},
    {44, "Tekken (WORLD) Ver. B", "tekkena"},
    {45, "Tekken (WORLD) Ver. C", "tekken"},
    {46, "Tekken 2 (JP) Ver. B", "tekken2a"},
    {47, "Tekken 2 (World) Ver. A", "tekken2b"},
    {48, "Tekken 2 (World) Ver. B", "tekken2"},
    {49, "Soul Edge (JP) SO3 Ver. A", "souledga"},
    {50, "Soul Edge (JP) SO1 Ver. A", "souledgb"},
    {51, "Soul Edge Ver. II (JP) SO4 Ver. C", "souledge"},
    {52, "Dunk Mania (US) DM2 Ver. C", "dunkmnia"},
    {53, "Dunk Mania (JP) DM1 Ver. C", "dunkmnic"},
    {54, "Prime Goal EX (JP) Ver. A", "primglex"},
    {55, "Wedding Rhapsody (JP) Ver. JAA", "weddingr"},
    {56, "Hyper Athlete (JP) Ver. 1.00", "hyperath"},
    {57, "Powerful Baseball 96 (JP) Ver. 1.03", "pbball96"},
    {58, "Susume! Taisen Puzzle-Dama (JP) Ver. 1.20", "susume"},
    {59, "Fighting Layer (JP) Ver. B", "fgtlayer"},
    {60, "Ehrgeiz (US) Ver. A", "ehrgeiz"},
    {61, "Tekken 3 (JP) Ver. A", "tekken3"},
    {62, "Mr Driller (JP) Ver. A", "mrdrillr"},
    {63, "Aqua Rush (JP) Ver. A", "aquarush"},
    {64, "Paca Paca Passion (JP) Ver. A", "pacapp"},
    {65, "Gallop Racer 3 (JP)", "glpracr3"},
    {66, "Shanghai Matekibuyuu (JP)", "shngmtkb"},
    {67, "Cool Boarders Arcade Jam (US)", "cbaj"},
    {68, "Dead or Alive++", "doapp"},
    {69, "Tondemo Crisis", "tondemo"},
    {70, "Monster Farm Jump (JP)", "mfjump"},
    {71, "Heaven's Gate", "hvnsgate"},
};

// The first 23 rows of release "1.01"; they differ from the 71-row table in their
// titles and in one romset, so they are given whole.
constexpr Row kRows69Head[] = {
    {1, "Star Gladiator (JP)", "starglad"},
    {2, "Street Fighter EX (US)", "sfex"},
    {3, "Street Fighter EX (JP)", "sfexj"},
    {4, "Street Fighter EX (ASIA)", "sfexa"},
    {5, "Street Fighter EX Plus (US)", "sfexp"},
    {6, "Street Fighter EX Plus (JP)", "sfexpj"},
    {7, "Street Fighter EX 2 (US)", "sfex2j"},
    {8, "Street Fighter EX 2 (JP)", "sfex2j"},
    {9, "Street Fighter EX 2 PLUS (US)", "sfex2p"},
    {10, "Street Fighter EX 2 PLUS (JP)", "sfex2pj"},
    {11, "Street Fighter EX 2 PLUS (ASIA)", "sfex2pa"},
    {12, "Plasma Sword (US)", "plsmaswd"},
    {13, "Star Gladiator 2 (JP)", "stargld2"},
    {14, "Rival Schools (ASIA)", "rvschola"},
    {15, "Justice Gakuen (JP)", "jgakuen"},
    {16, "Rival Schools (US)", "rvschool"},
    {17, "Strider Hiryu 2 (JP)", "shiryu2"},
    {18, "Strider 2 (ASIA)", "strider2"},
    {19, "Kikaioh (JP)", "kikaioh"},
    {20, "Tech Romancer (US)", "techromn"},
    {21, "Battle Arena Toshinden 2 (US)", "ts2"},
    {22, "Battle Arena Toshinden 2 (JP)", "ts2j"},
    {23, "Tetris The Grand Master (JP)", "tgmj"},
};

// Releases "0.5" and "0.9" (and any release not known).
constexpr Row kRows26[] = {
    {1, "Street Fighter EX (JP)", "SFEXJ"},
    {2, "Street Fighter EX (ASIA)", "SFEX"},
    {3, "Street Fighter EX Plus (USA)", "SFEXP"},
    {4, "Street Fighter EX Plus (JP)", "SFEXPJ"},
    {5, "Street Fighter EX 2 (JP)", "SFEX2"},
    {6, "Street Fighter EX 2 PLUS (JP)", "SFEX2P"},
    {7, "Star Gladiator 2 (JP)", "SG2J"},
    {8, "Rival Schools (ASIA)", "RVSCHOOL"},
    {9, "Justice Gakuen (JP)", "jgakuen"},
    {10, "Strider Hiryu 2 (JP)", "sr2j"},
    {11, "Strider 2 (USA)", "sr2"},
    {12, "Kikaioh (JP)", "KIKAIOH"},
    {13, "Battle Arena Toshinden 2 (JP)", "TS2J"},
    {14, "Tetris The Grand Master (JP)", "TGMJ"},
    {15, "Sonic Wings Limited (JP)", "SNCWGLTD"},
    {16, "Beastorizer (bootleg)", "beastorizer"},
    {17, "Psychic Force(JP)", "psyforce"},
    {18, "Magical Date EX (JP)", "MGCLDATE"},
    {19, "Soul Edge (JP) Ver. A", "souledge"},
    {20, "Soul Edge (JP) Ver. C", "souledge"},
    {21, "Tekken (JP) Ver. A", "tekken"},
    {22, "Tekken 2 (JP) Ver. B", "tk2b"},
    {23, "Dancing Eyes (JP) Ver. A", "danceyes"},
    {24, "Xevious 3D/G (JP) Ver. A", "xevi3dg"},
    {25, "Star Sweep (JP) Ver. A", "starswep"},
    {26, "Kosodate Quiz My Angel 3 (JP) Ver. A", "MYANGEL3"},
};

// Row i of the 71-row table sits at index i - 1, so number must be 1..71; nothing here checks it.
const Row& Row71(int number) { return kRows71[number - 1]; }

// Keeps the title and romset pointers under a new number, so the derived tables can close the gaps
// left by skipped rows.
Row Renumbered(const Row& row, int number) { return Row{number, row.title, row.romset}; }

// Release "1.01": the 71-row table without "Tekken 3", with its own first rows.
std::vector<Row> Rows69() {
  // Head rows 1..23, then table rows 25..60 as 24..59 and 62..71 as 60..69; row 24 (Tetris,
  // already head row 23) and 61 ("Tekken 3") are skipped: 23 + 36 + 10 = 69.
  std::vector<Row> rows(std::begin(kRows69Head), std::end(kRows69Head));
  for (int n = 25; n <= 60; ++n) rows.push_back(Renumbered(Row71(n), n - 1));
  for (int n = 62; n <= 71; ++n) rows.push_back(Renumbered(Row71(n), n - 2));
  return rows;
}

// Release "1.0": the 1.01 head without its "Street Fighter EX (US)", most of the
// 71-row table, and one game the later releases dropped.
std::vector<Row> Rows70() {
  std::vector<Row> rows;
  for (const Row& row : kRows69Head) {
    if (row.number == 2) continue;
    // Numbering by rows.size() + 1 closes the gap left by head row 2, so head row 3 "Street
    // Fighter EX (JP)" becomes game 2 and head row 23 game 22.
    rows.push_back(Renumbered(row, static_cast<int>(rows.size()) + 1));
  }
  // Table rows 25..64 become games 23..62, so table rows 52 and 60 arrive as 50 and 58 and get
  // this release's titles; "Tekken 3" (table row 61) stays, as 59.
  for (int n = 25; n <= 64; ++n) {
    Row row = Renumbered(Row71(n), n - 2);
    if (row.number == 50) row.title = "Dunk Mania (JP) DM2 Ver. C";
    if (row.number == 58) row.title = "Ehrgeiz (JP) Ver. A";
    rows.push_back(row);
  }
  // After game 63, table rows 65..71 take numbers 64..70, one below their own, giving 22 + 40 + 1
  // + 7 = 70 rows.
  rows.push_back(Row{63, "Super World Stadium 99 (JP) Ver. A", "sws99"});
  for (int n = 65; n <= 71; ++n) {
    Row row = Renumbered(Row71(n), n - 1);
    if (row.number == 70) row.title = "Heaven 's Gate";
    rows.push_back(row);
  }
  return rows;
}

// Row 1 of the 71-row table becomes "1 Star Gladiator (US 960627)|starglad"; titles and romsets
// are read as Latin-1.
template <typename Rows>
QStringList Entries(const Rows& rows) {
  QStringList entries;
  for (const Row& row : rows) {
    entries << QString::number(row.number) + u' ' + QLatin1StringView(row.title) + u'|' +
                   QLatin1StringView(row.romset);
  }
  return entries;
}

// Strips only U+0020, unlike QString::trimmed, so tabs stay; "  a b  " gives "a b" and an
// all-space text gives an empty string.
QString TrimSpaces(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.mid(begin, end - begin).toString();
}

// Reads a text file line by line (CR LF, CR alone and LF alone end a line) and
// hands each line to onLine until it returns false. Never holds more than one
// line, keeps at most maxLineChars of a line and reads at most maxTotalBytes, so
// a huge or binary file cannot exhaust memory or time. The file's encoding is
// found first (DetectEncoding), in a pass of its own over the same bytes.
template <typename OnLine>
void ForEachLine(const QString& path, qsizetype maxLineChars, qint64 maxTotalBytes, OnLine onLine) {
  QFile file(path);
  // A missing path, a folder or a file that will not open ends the read before onLine is ever
  // called.
  if (!IsRegularFile(path) || !file.open(QIODevice::ReadOnly)) return;
  TextDecoder decoder(DetectEncoding(file, maxTotalBytes));
  // DetectEncoding has read from the file, so it is rewound first; if that fails, no line is
  // handed on.
  if (!file.seek(0)) return;
  QString line;
  // afterCr survives from one buffer to the next, so a CR LF pair split across two reads still
  // ends just one line.
  bool afterCr = false;
  qint64 total = 0;
  char buffer[64 * 1024];
  while (total < maxTotalBytes) {
    // Each read is capped at the remaining budget, so total never passes maxTotalBytes; 16 MiB in
    // 64 KiB reads is at most 256 reads.
    const qint64 got = file.read(buffer, std::min<qint64>(sizeof buffer, maxTotalBytes - total));
    if (got <= 0) break;
    total += got;
    for (const QChar c : decoder.decode(QByteArrayView(buffer, got))) {
      if (afterCr) {
        afterCr = false;
        if (c == u'\n') continue;
      }
      if (c == u'\r' || c == u'\n') {
        // Every line end hands on the line as it stands, so two line ends in a row give an empty
        // line.
        if (!onLine(line)) return;
        line.clear();
        afterCr = c == u'\r';
      } else if (line.size() < maxLineChars) {
        line.append(c);
      }
    }
  }
  // A last line without a line end is still handed on, its return value unused; a file ending in a
  // line end adds nothing here.
  if (!line.isEmpty()) onLine(line);
}

// Far more than 200 lines of the longest kept length; a file beyond this is no game list.
constexpr qint64 kMaxGameListBytes = 16 * 1024 * 1024;

const QString kZip = QStringLiteral(".zip");

}  // namespace

// Function-local statics build each table once, on first request, with thread-safe initialisation,
// and the returned reference stays valid for the whole program; any release not matched below gets
// the 26-row table.
const QStringList& ReleaseTable(const QString& vexaVer) {
  // Each table is made when its release is first asked for: a start needs one.
  if (vexaVer == QLatin1StringView("1.02") || vexaVer == QLatin1StringView("1.1")) {
    static const QStringList table71 = Entries(kRows71);
    return table71;
  }
  if (vexaVer == QLatin1StringView("1.0")) {
    static const QStringList table70 = Entries(Rows70());
    return table70;
  }
  if (vexaVer == QLatin1StringView("1.01")) {
    static const QStringList table69 = Entries(Rows69());
    return table69;
  }
  static const QStringList table26 = Entries(kRows26);
  return table26;
}

QString GameTable::Slot(int n) const {
  // Zero, negative or above 200 gives an empty string instead of indexing outside entries;
  // unfilled slots are empty too.
  if (n < 1 || n > kSlots) return {};
  return entries[static_cast<size_t>(n - 1)];
}

GameTable BuildGameTable(const QString& vexaVer, const QString& appPath) {
  GameTable table;
  // Release rows fill slots from 1; with 71 of them, slots 72..200 leave room for 129 lines of
  // gamelist.txt.
  for (const QString& entry : ReleaseTable(vexaVer)) {
    if (table.count == GameTable::kSlots) break;
    table.entries[static_cast<size_t>(table.count++)] = entry;
  }
  const QString gameList = appPath + QStringLiteral("gamelist.txt");
  // The callback writes before it tests, so with the table already full it would write past
  // entries; its false on filling slot 200 stops the reading there.
  if (table.count < GameTable::kSlots && FileExists(gameList)) {
    ForEachLine(gameList, kMaxGameListLineLength, kMaxGameListBytes, [&table](const QString& line) {
      // Lines are stored as read, so each blank line of gamelist.txt takes a slot of its own.
      table.entries[static_cast<size_t>(table.count++)] = line;
      return table.count < GameTable::kSlots;
    });
  }
  return table;
}

QString EntryText(const QString& entry) {
  // Only the first "|" splits: "5 Foo | Bar|x" gives "5 Foo".
  const qsizetype bar = entry.indexOf(u'|');
  if (bar < 0) return entry;
  return TrimSpaces(QStringView(entry).left(bar));
}

int GameNumber(const QString& entryText) {
  const auto value = ParseLeadingNumber(entryText);
  if (!value) return 0;
  // Half to even: a leading 2.5 gives 2 and 3.5 gives 4; a text with no leading number gives 0,
  // the same as one starting with 0.
  const double rounded = RoundHalfEven(*value);
  // Checked before the cast, as converting an out-of-range double to int is undefined behaviour.
  if (rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX)) return 0;
  return static_cast<int>(rounded);
}

QString TitlePart(const QString& entryText) {
  // Splits at the first space only: "12 Kikaioh (JP)" gives "Kikaioh (JP)".
  const qsizetype space = entryText.indexOf(u' ');
  if (space < 0) return entryText;
  return entryText.mid(space + 1);
}

QString RomsetOfSlot(const GameTable& table, int n) {
  const QString entry = table.Slot(n);
  // Not trimmed, unlike CatalogueLines: "1 X| sfex " returns " sfex ".
  const qsizetype bar = entry.indexOf(u'|');
  if (bar < 0) return entry;
  return entry.mid(bar + 1);
}

QString FindRomsFolder(const QString& appPath) {
  // Stays the default unless a vexa.cfg line starts with "--", has an "=" and names
  // roms-directory, with the case of the name and spaces around it ignored.
  QString folder = appPath + QStringLiteral("roms");
  const QString cfg = appPath + QStringLiteral("vexa.cfg");
  if (FileExists(cfg)) {
    ForEachLine(cfg, kMaxGameListLineLength, kMaxGameListBytes, [&folder](const QString& line) {
      if (!line.startsWith(QLatin1StringView("--"))) return true;
      // The search for "=" starts after "--", so "--=x" has an empty name and is passed over.
      const qsizetype equals = line.indexOf(u'=', 2);
      if (equals < 0) return true;
      const QString name = TrimSpaces(QStringView(line).mid(2, equals - 2)).toLower();
      if (name != QLatin1StringView("roms-directory")) return true;
      QString value = FoldFileNameCase(TrimSpaces(QStringView(line).mid(equals + 1)));
      // Quotes go only when both ends have one and there are at least two characters, so a lone
      // quote mark stays.
      if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        value = value.mid(1, value.size() - 2);
      }
      // An empty value would make the drive's root the ROM folder; the emulator
      // and the setup dialog both keep the default then, and so do we.
      if (!value.isEmpty()) folder = value;
      // The first roms-directory line ends the search even when its value is empty, so no later
      // line replaces it.
      return false;
    });
  }
  if (!folder.endsWith(kSep)) folder += kSep;
  return folder;
}

QStringList RomArchiveNames(const QString& romset) {
  // Both names are lower case, like the set built from the folder: "SFEXPJ" gives "sfexpj.zip" and
  // "sfexp.zip", "sfex" only "sfex.zip".
  QStringList names{(romset + kZip).toLower()};
  if (romset.endsWith(u'j', Qt::CaseInsensitive)) names << (romset.chopped(1) + kZip).toLower();
  return names;
}

QList<GameLine> CatalogueLines(const GameTable& table, const QString& romsFolder, bool lookForArchives) {
  // Clamped to 200 so a count past the slots cannot index outside entries.
  const int count = std::min(table.count, GameTable::kSlots);
  // Trimmed here, unlike RomsetOfSlot, so "x| sfexj" looks for sfexj.zip.
  const auto romsetOf = [](const QString& entry, qsizetype bar) { return TrimSpaces(QStringView(entry).mid(bar + 1)); };

  // A roms folder may hold tens of thousands of files: it is listed once, for
  // the archive names the table asks for, without regard to case on every
  // platform. Only the few archives found are measured, as an empty one (or a
  // folder of that name) does not count.
  QSet<QString> present;
  // Without lookForArchives the folder is never listed and every present stays false.
  if (lookForArchives) {
    QSet<QString> wanted;
    for (int n = 1; n <= count; ++n) {
      const QString& entry = table.entries[static_cast<size_t>(n - 1)];
      const qsizetype bar = entry.indexOf(u'|');
      // Entries without "|" name no archive; a name wanted by several entries is kept once in the
      // set.
      if (bar < 0) continue;
      for (const QString& name : RomArchiveNames(romsetOf(entry, bar))) wanted.insert(name);
    }
    for (const QString& name : FolderEntriesNamed(romsFolder, wanted)) {
      // Stored in lower case so lookups match the lower-case names from RomArchiveNames whatever
      // case the folder uses.
      if (FileExists(romsFolder + name)) present.insert(name.toLower());
    }
  }

  QList<GameLine> rows;
  rows.reserve(count);
  for (int n = 1; n <= count; ++n) {
    const QString& entry = table.entries[static_cast<size_t>(n - 1)];
    const qsizetype bar = entry.indexOf(u'|');
    if (bar < 0) {
      // The whole untrimmed entry, with no romset and never present.
      rows.append(GameLine{entry, {}, false, false});
      continue;
    }
    GameLine row{TrimSpaces(QStringView(entry).left(bar)), romsetOf(entry, bar), true, false};
    const QStringList names = RomArchiveNames(row.romset);
    // Present when any name is found: "sfexj" counts with only sfex.zip in the folder.
    row.present = std::any_of(names.begin(), names.end(), [&present](const QString& name) { return present.contains(name); });
    rows.append(row);
  }
  return rows;
}

// Lower case makes "SFEX" and "sfex" share records; a line without "|" keys on its whole entry
// text.
QString GameLine::Key() const { return romset.isEmpty() ? entryText : romset.toLower(); }

QList<GameLine> GameListLines(const GameTable& table, bool filterOn, const QString& romsFolder) {
  QList<GameLine> lines;
  for (const GameLine& row : CatalogueLines(table, romsFolder, filterOn)) {
    // The folder is listed only with the filter on; with it off every row passes, with it on rows
    // without a romset always pass and the rest only when present.
    if (!filterOn || !row.hasRomset || row.present) lines << row;
  }
  return lines;
}

QStringList GameListEntries(const GameTable& table, bool filterOn, const QString& romsFolder) {
  QStringList entries;
  for (const GameLine& line : GameListLines(table, filterOn, romsFolder)) entries << line.entryText;
  return entries;
}

bool ListAvailableGamesOn(const SettingsStore& settings) {
  // A stored text that is no number leaves the filter at its default, off.
  return ReadOn(settings, kListAvailableGames).value_or(false);
}

}  // namespace vexa
