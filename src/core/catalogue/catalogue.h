#pragma once
// The game catalogue: one built-in table per emulator release, extra entries from
// the user's "gamelist.txt", the ROM folder, and the list lines with the optional
// filter that hides games whose ROM archive is missing.
//
// A catalogue entry reads "N Title|romset"; the part before the first "|" (the
// entry text) is what the game list shows and what identifies the game everywhere.

#include <QString>
#include <QStringList>

#include <array>

namespace vexa {

class SettingsStore;

// The built-in entries of a release: "1.02" and "1.1" have 71, "1.0" 70, "1.01" 69,
// every other release 26. Row i is game number i.
const QStringList& ReleaseTable(const QString& vexaVer);

struct GameTable {
  static constexpr int kSlots = 200;

  // Slots 1..kSlots; slot n is entries[n - 1].
  std::array<QString, kSlots> entries;
  // The last slot filled.
  int count = 0;

  // The entry in slot n; empty outside 1..kSlots.
  QString Slot(int n) const;
};

// The release's rows in slots 1..n, then the lines of appPath + "gamelist.txt"
// (unchanged, in order) in the slots after them; lines past slot 200 are dropped.
// Only as much of the file is read as can fill the table, and a single line is
// kept to at most kMaxGameListLineLength characters, so a huge or binary file
// costs little.
inline constexpr qsizetype kMaxGameListLineLength = 64 * 1024;
GameTable BuildGameTable(const QString& vexaVer, const QString& appPath);

// The part before the first "|", trimmed of spaces; an entry without "|" unchanged.
QString EntryText(const QString& entry);

// The number at the start of the entry text (the leading-number rule), rounded
// half to even; 0 when the text does not begin with a number, and also when the
// number does not fit an int (no game has such a number, so treat it as none).
int GameNumber(const QString& entryText);

// The entry text after its first space; the whole text when it has no space.
QString TitlePart(const QString& entryText);

// The romset of slot n: the text after the first "|" as stored (not trimmed); the
// whole entry when it has no "|"; empty for an empty slot or n outside 1..200.
QString RomsetOfSlot(const GameTable& table, int n);

// The ROM folder, ending in the folder separator: the first "--roms-directory="
// line of appPath + "vexa.cfg" (quotes dropped), else appPath + "roms".
QString FindRomsFolder(const QString& appPath);

// The archive names (lower case) a romset runs from, its own first: romset +
// ".zip", and for a romset ending in "j" or "J" (a Japanese set) also the
// archive of the name without that letter, its parent set's.
QStringList RomArchiveNames(const QString& romset);

// One line of the catalogue as the list, the listing and --play see it: the
// entry text (before the first "|", trimmed; a line without "|" unchanged), the
// romset of its own entry (after the "|", trimmed; empty for an entry without
// one) and whether the ROM archive it runs from is in the ROM folder, by the
// rule below.
struct GameLine {
  QString entryText;
  QString romset;
  bool hasRomset = false;
  bool present = false;  // false too when the folder was not looked at

  // What the player's records of the game (favourite, play statistics) are
  // kept under: the romset in lower case, as the release tables spell one set
  // in either case; the entry text for a line without one. A game keeps it
  // when a release numbers the games anew. Empty for an empty line.
  QString Key() const;
  bool operator==(const GameLine&) const = default;
};
// Slots 1..count in order; the ROM folder is listed only when asked to.
QList<GameLine> CatalogueLines(const GameTable& table, const QString& romsFolder, bool lookForArchives);

// The game list lines for slots 1..count in order. With the filter on, an entry
// with a romset is listed only when romset + ".zip" is in the ROM folder (not
// empty, name compared without regard to case); a romset ending in "j" or "J" is
// also listed when the archive of the name without that letter is there.
// Entries without "|" are always listed, unchanged.
QList<GameLine> GameListLines(const GameTable& table, bool filterOn, const QString& romsFolder);
// Their entry texts.
QStringList GameListEntries(const GameTable& table, bool filterOn, const QString& romsFolder);

// The filter's setting (kListAvailableGames): any number but 0 is on; a value
// that is no number counts as off.
bool ListAvailableGamesOn(const SettingsStore& settings);

}  // namespace vexa
