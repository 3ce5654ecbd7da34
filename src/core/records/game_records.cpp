/*
 * Turns the settings store's per-game keys into PlayRecord values and back, and derives from those
 * records what the game list shows. Reading takes each stored text as a whole number or ISO date,
 * and anything else as missing. SetFavourite, RecordStart and RecordPlayTime each sync the store
 * at once and return whether it synced. ShownLines filters by favourite and folded search text,
 * then stable-sorts the kept positions, so ties keep catalogue order.
 */
#include "core/records/game_records.h"

#include "common/settings_store.h"
#include "core/frontend/frontend_settings.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace vexa {

namespace {

// A count or a time: a whole number of at least 0, blanks around it allowed.
std::optional<qint64> WholeNumber(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  bool ok = false;
  // Blanks are trimmed first: " 12 " reads as 12, while "-3", "1.5" or "abc" read as missing.
  const qint64 value = text->trimmed().toLongLong(&ok);
  if (!ok || value < 0) return std::nullopt;
  return value;
}

QString Duration(qint64 seconds) {
  // 45 gives "45 s"; 3930 gives 65 minutes, shown as "1 h 05 min" with the minutes padded to two
  // digits.
  if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
  return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool Synced(SettingsStore& settings) { return settings.Sync(); }

}  // namespace

PlayRecord ReadPlayRecord(const SettingsStore& settings, const QString& gameKey) {
  PlayRecord record;
  if (gameKey.isEmpty()) return record;
  // Any nonzero whole number counts as a favourite, so "2" is one; "yes" or "-1" reads as missing,
  // which means not one.
  record.favourite = WholeNumber(FindText(settings, GameRecordKey(kFavouritesSection, gameKey))).value_or(0) != 0;
  record.count = WholeNumber(FindText(settings, GameRecordKey(kPlayCountSection, gameKey))).value_or(0);
  record.seconds = WholeNumber(FindText(settings, GameRecordKey(kPlayTimeSection, gameKey))).value_or(0);
  if (const std::optional<QString> last = FindText(settings, GameRecordKey(kLastPlayedSection, gameKey))) {
    // A date that does not parse leaves lastPlayed invalid, so the game reads as never played.
    const QDateTime when = QDateTime::fromString(last->trimmed(), Qt::ISODate);
    if (when.isValid()) record.lastPlayed = when.toUTC();
  }
  return record;
}

QList<PlayRecord> ReadPlayRecords(const SettingsStore& settings, const QList<GameLine>& lines) {
  // Four keys a game: the store is looked at once for the whole list.
  const SettingsStore::ReadBatch batch(settings);
  QList<PlayRecord> records;
  records.reserve(lines.size());
  for (const GameLine& line : lines) records << ReadPlayRecord(settings, line.Key());
  return records;
}

bool SetFavourite(SettingsStore& settings, const QString& gameKey, bool favourite) {
  // With an empty key nothing is written and the call reports success.
  if (gameKey.isEmpty()) return true;
  WriteOn(settings, GameRecordKey(kFavouritesSection, gameKey), favourite);
  return Synced(settings);
}

bool RecordStart(SettingsStore& settings, const QString& gameKey, const QDateTime& when) {
  if (gameKey.isEmpty()) return true;
  AddTo(settings, GameRecordKey(kPlayCountSection, gameKey), 1);
  Write(settings, GameRecordKey(kLastPlayedSection, gameKey), when.toUTC().toString(Qt::ISODate));
  return Synced(settings);
}

bool RecordPlayTime(SettingsStore& settings, const QString& gameKey, qint64 seconds) {
  // Zero or negative seconds add nothing and also report success.
  if (gameKey.isEmpty() || seconds <= 0) return true;
  AddTo(settings, GameRecordKey(kPlayTimeSection, gameKey), seconds);
  return Synced(settings);
}

QString PlayStatisticsText(const PlayRecord& record) {
  // Only a record with no starts, no time and no date reads as never played; time with no starts
  // still gives "Played 0 times".
  if (record.count == 0 && record.seconds == 0 && !record.lastPlayed.isValid()) {
    return QStringLiteral("Never played");
  }
  QStringList parts;
  parts << (record.count == 1 ? QStringLiteral("Played once") : QStringLiteral("Played %1 times").arg(record.count));
  parts << QStringLiteral("%1 in all").arg(Duration(record.seconds));
  if (record.lastPlayed.isValid()) {
    parts << QStringLiteral("last on %1").arg(record.lastPlayed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  }
  return parts.join(QStringLiteral(", "));
}

QList<int> RecentlyPlayed(const QList<GameLine>& lines, const QList<PlayRecord>& records, int max) {
  QList<int> played;
  QSet<QString> keys;
  // The loop stops at the shorter of the two lists.
  for (int i = 0; i < lines.size() && i < records.size(); ++i) {
    if (!records[i].lastPlayed.isValid()) continue;
    const QString key = lines[i].Key();
    // Lines are scanned in ascending order, so a romset under two titles keeps its first line.
    if (keys.contains(key)) continue;
    keys.insert(key);
    played << i;
  }
  // The stable sort puts the newest first, and equal times keep line order.
  std::stable_sort(played.begin(), played.end(),
                   [&](int a, int b) { return records[a].lastPlayed > records[b].lastPlayed; });
  // With max 10 and 14 played, the 10 newest remain; a negative max leaves the list empty.
  if (played.size() > max) played.resize(std::max(max, 0));
  return played;
}

QString GameOrderName(GameOrder order) {
  switch (order) {
    // Catalogue falls through to the shared return, which also covers any value outside the enum.
    case GameOrder::Catalogue: break;
    case GameOrder::Title: return QStringLiteral("Title");
    case GameOrder::MostPlayed: return QStringLiteral("MostPlayed");
    case GameOrder::LastPlayed: return QStringLiteral("LastPlayed");
  }
  return QStringLiteral("Catalogue");
}

GameOrder ReadGameOrder(const SettingsStore& settings) {
  const QString name = ReadText(settings, kGameOrder).trimmed();
  for (GameOrder order : kGameOrders) {
    // The names compare case-insensitively, so "title" reads as Title; an unknown or empty name
    // falls through to Catalogue.
    if (name.compare(GameOrderName(order), Qt::CaseInsensitive) == 0) return order;
  }
  return GameOrder::Catalogue;
}

void WriteGameOrder(SettingsStore& settings, GameOrder order) {
  Write(settings, kGameOrder, GameOrderName(order));
  settings.Sync();
}

QString FoldForSearch(const QString& text) {
  // Compatibility decomposition splits "é" into "e" plus a combining accent, which the loop then
  // drops.
  const QString decomposed = text.normalized(QString::NormalizationForm_KD);
  QString out;
  out.reserve(decomposed.size());
  for (const QChar c : decomposed) {
    switch (c.category()) {
      case QChar::Mark_NonSpacing:
      case QChar::Mark_SpacingCombining:
      case QChar::Mark_Enclosing:
        continue;
      default:
        out += c;
    }
  }
  // Case folding comes last, so "É" and "e" end up the same.
  return out.toCaseFolded();
}

bool MatchesSearch(const GameLine& line, const QString& search) {
  const QString wanted = FoldForSearch(search);
  // A search made only of combining marks folds to empty and matches every line.
  if (wanted.isEmpty()) return true;
  return FoldForSearch(TitlePart(line.entryText)).contains(wanted) || FoldForSearch(line.romset).contains(wanted);
}

QList<int> ShownLines(const QList<GameLine>& lines, const QList<PlayRecord>& records, const ListView& view) {
  // Lines beyond the records read as default records: not favourite and never played.
  const auto record = [&records](int i) { return i < records.size() ? records[i] : PlayRecord{}; };
  QList<int> shown;
  for (int i = 0; i < lines.size(); ++i) {
    if (view.favouritesOnly && !record(i).favourite) continue;
    if (!MatchesSearch(lines[i], view.search)) continue;
    shown << i;
  }
  switch (view.order) {
    case GameOrder::Catalogue:
      break;
    case GameOrder::Title: {
      QList<QString> titles;
      titles.reserve(lines.size());
      // Titles are folded for every line and indexed by line position, because shown holds
      // positions.
      for (const GameLine& line : lines) titles << FoldForSearch(TitlePart(line.entryText));
      std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) { return titles[a] < titles[b]; });
      break;
    }
    case GameOrder::MostPlayed:
      std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        const PlayRecord ra = record(a), rb = record(b);
        // More starts sort first; equal starts sort by more seconds; equal on both keeps catalogue
        // order.
        return ra.count != rb.count ? ra.count > rb.count : ra.seconds > rb.seconds;
      });
      break;
    case GameOrder::LastPlayed:
      // Games never played keep the catalogue's order after the others.
      std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        const QDateTime ta = record(a).lastPlayed, tb = record(b).lastPlayed;
        // A played game sorts before an unplayed one, and two unplayed games compare false, so the
        // stable sort keeps them in place.
        if (ta.isValid() != tb.isValid()) return ta.isValid();
        return ta.isValid() && ta > tb;
      });
      break;
  }
  return shown;
}

}  // namespace vexa
