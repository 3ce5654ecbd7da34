#pragma once
// What the player builds up about each game (favourite, how often and how long
// it was played, when last) and the ways of showing the game list that use it:
// orders, the favourites switch and the find field's text.
//
// Records live in the front end's settings, keyed by the game's key
// (GameLine::Key), and each is written the moment it changes. Counts and play
// time are added to what the store holds when it writes, so the two programs of
// the front end running at once both count. A stored value that is damaged or
// edited into something else is taken as missing for that game.

#include "core/catalogue/catalogue.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vexa {

class SettingsStore;

struct PlayRecord {
  bool favourite = false;
  qint64 count = 0;    // starts
  qint64 seconds = 0;  // time played in all
  QDateTime lastPlayed;  // the last start (UTC); invalid when never
  bool operator==(const PlayRecord&) const = default;
};

// A game's record; an empty key has none.
PlayRecord ReadPlayRecord(const SettingsStore& settings, const QString& gameKey);
// The records of the lines, in their order.
QList<PlayRecord> ReadPlayRecords(const SettingsStore& settings, const QList<GameLine>& lines);

// Each writes at once; false when the store could not write (it tries again at
// its next write).
bool SetFavourite(SettingsStore& settings, const QString& gameKey, bool favourite);
// A start of the game: one more start, and the time of this one.
bool RecordStart(SettingsStore& settings, const QString& gameKey, const QDateTime& when);
// Time played, added once the emulator has ended.
bool RecordPlayTime(SettingsStore& settings, const QString& gameKey, qint64 seconds);

// One line for the selected game: "Played 3 times, 1 h 05 min in all, last on
// 2026-12-14 11:05" (the date in local time), or "Never played".
QString PlayStatisticsText(const PlayRecord& record);

// The positions in `lines` of the last `max` games played, newest first; a
// game listed twice (one romset under two titles) once, at its first line.
QList<int> RecentlyPlayed(const QList<GameLine>& lines, const QList<PlayRecord>& records, int max = 10);

// The list's orders. Catalogue is the catalogue's own, the default.
enum class GameOrder { Catalogue, Title, MostPlayed, LastPlayed };
inline constexpr GameOrder kGameOrders[] = {GameOrder::Catalogue, GameOrder::Title, GameOrder::MostPlayed,
                                            GameOrder::LastPlayed};
// Its name in the settings; an unknown name reads as Catalogue.
QString GameOrderName(GameOrder order);
GameOrder ReadGameOrder(const SettingsStore& settings);
void WriteGameOrder(SettingsStore& settings, GameOrder order);

// The text as the find field compares it: compatibility-decomposed, accents
// and other combining marks dropped, case folded.
QString FoldForSearch(const QString& text);
// Whether the find field's text is in the line's title part or its romset
// (case and accents ignored). An empty text matches every line.
bool MatchesSearch(const GameLine& line, const QString& search);

// What the list shows: the positions in `lines` (the catalogue's order) of the
// lines shown, in the order shown. Ties of an order keep the catalogue's order.
struct ListView {
  GameOrder order = GameOrder::Catalogue;
  bool favouritesOnly = false;
  QString search;
};
QList<int> ShownLines(const QList<GameLine>& lines, const QList<PlayRecord>& records, const ListView& view);

}  // namespace vexa
