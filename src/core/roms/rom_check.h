#pragma once
// "Check ROM Archives": finds the archive each game of the catalogue runs from
// and reads every member of it through, so that a missing archive, a file that
// is no zip, and a damaged or cut-short download show before the emulator
// trips over them. Nothing is written.

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace vexa {

struct GameTable;

// Whether this build can check archives (it reads them with libzip, which a
// Windows build may go without).
bool RomCheckAvailable();

// One game to check and the archive it runs from.
struct RomCheckItem {
  QString EntryText;    // what the game list shows, which identifies the game
  QString Romset;
  QString ArchivePath;  // the archive the game runs from; its own archive's path when there is none
};

// The games of slots 1..count that have a romset, in order, each with its
// archive found as the game list's filter finds it: in the ROM folder, the name
// compared without regard to case, an empty file not counting; a "...j" set
// whose own archive is not there runs from its parent's.
std::vector<RomCheckItem> RomCheckItems(const GameTable& table, const QString& romsFolder);

enum class RomStatus {
  Fine,        // every member read through and matched its CRC-32
  Missing,     // no archive
  Empty,       // a file of no bytes, or a zip without members
  NotAZip,     // a file, but no zip archive (or no regular file at all)
  Damaged,     // a zip whose table of contents or a member's data is damaged, that ends early, or
               // whose members share bytes or claim more than their bytes can hold (a zip bomb)
  Unreadable,  // the system would not let it be read
};

struct RomCheckResult {
  RomStatus Status = RomStatus::Fine;
  QString Member;  // the damaged member, when the damage lies in one
  QString Reason;  // what is wrong, in words; empty when fine
};

// What the caller shares with a running check: the flag that stops it, and
// its progress, in bytes of the archives' files and in archives. Each field
// is set by the check and may be read from any thread while it runs.
struct RomCheckProgress {
  std::atomic<bool> Cancel{false};
  std::atomic<qint64> BytesDone{0};
  std::atomic<qint64> BytesTotal{0};
  std::atomic<int> ArchivesDone{0};
  std::atomic<int> ArchivesTotal{0};
};

// Checks one archive: opens it (never waiting on a fifo or device in its
// place: what was opened is judged, not the path) and reads each member's data
// to its end, which checks it against its stored CRC-32 and size, reading no
// more than the member can honestly hold. Nothing when cancelled on the way;
// `progress` (when given) gets BytesDone raised as the archive's bytes are read.
std::optional<RomCheckResult> CheckRomArchive(const QString& path, RomCheckProgress* progress = nullptr);

// Checks the items' archives in order, each archive once however many games
// share it, and hands each game's result to `onResult` (with the item's index)
// on the calling thread as soon as it is known. Sets the totals first. Returns
// false when cancelled: the games not yet reported were not checked.
bool CheckRomArchives(const std::vector<RomCheckItem>& items, RomCheckProgress& progress,
                      const std::function<void(size_t index, const RomCheckResult& result)>& onResult);

// What is wrong, in a line for the user ("Damaged: a.bin: the data does not
// match its CRC-32"); "Fine" for a fine archive.
QString DescribeRomCheckResult(const RomCheckResult& result);

}  // namespace vexa
