#pragma once
// "controller.cfg", the key assignments of the emulator's controller plug-in:
// the record the controller dialog edits, its reader, and its two formats
// (sectioned "key=value" and positional, one value a line for one player).

#include "common/files.h"
#include "common/text.h"
#include "core/controller/key_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace vexa {

// Players are indexed 0 (player 1) and 1 (player 2) everywhere in code.
inline constexpr int kControllerPlayers = 2;
inline constexpr int kKeySlots = 21;
// Auto-fire flags 0 to 12 belong to "btn1" to "btn13"; flag 13 means all buttons.
inline constexpr int kAutoFireFlags = 14;
inline constexpr int kAutoFireAll = 13;

// KeyList positions of one player's 21 key slots.
using PlayerKeys = std::array<int, kKeySlots>;

// The key of each slot in the file: "coin", "test", "services", "start", "right",
// "left", "down", "up", "btn1" to "btn13"; empty outside 0 to 20.
QString SlotKey(int slot);

struct ControllerSettings {
  static constexpr PlayerKeys Unassigned() {
    PlayerKeys keys{};
    keys.fill(kLastNullKey);
    return keys;
  }

  std::array<PlayerKeys, kControllerPlayers> KeyIndex{Unassigned(), Unassigned()};
  std::array<std::array<bool, kAutoFireFlags>, kControllerPlayers> AutoFire{};
  std::array<int16_t, kControllerPlayers> UseMM{};  // 0: the plug-in uses DirectX input
  int UseKaillera = 0;                              // check state 0, 1 or 2
  QString CombosText;                               // combo definitions, CR LF separated
  std::array<QString, kControllerPlayers> ComboAssign;  // "c<n>=<value>" lines per player
  bool KeyValueFormat = false;                      // the file read had a "key=value" line
  bool CombosSection = false;                       // the file read had a "[combos]" section

  // The encoding the file was read in; the writer keeps it.
  TextEncoding Encoding = NewFileEncoding();

  bool operator==(const ControllerSettings&) const = default;
};

// Plug-ins dated from this day on (local time) read the "[General]" block.
QDateTime GeneralSectionDate();

// The last-modified time of AppPath + "controller.vxp"; none when the file does
// not exist (or is empty). The name is matched without regard to case.
std::optional<QDateTime> ControllerPluginDate(const QString& appPath);

// Plug-ins dated before this day (local time) have no DirectX option.
QDateTime DirectXOptionDate();

// Whether the network-play client "kailleraclient.dll" lies in the emulator
// folder (FileExists), its name matched without regard to case.
bool KailleraClientExists(const QString& appPath);

// Whether the writer puts the "[General]" block in: a plug-in of no known date
// counts as a recent one.
bool WritesGeneralSection(const std::optional<QDateTime>& pluginDate);

// The first combo definition line (without its surrounding blanks) that holds
// "[": read back, it would end the "[combos]" section, and every definition
// after it would be lost. Empty when no line holds one.
QString DefinitionLineEndingCombos(const QString& combosText);

// Changes the fields the file names; everything else keeps its value. Never fails:
// lines it cannot use are skipped.
void ReadControllerSettings(const QByteArray& bytes, ControllerSettings& s);

// Reads the file only when it exists and is not empty; says whether it read
// it, and when not, whether something was there that could not be read.
ReadOutcome ReadControllerSettingsFile(const QString& path, ControllerSettings& s);

// The whole file. `currentPlayerKeys` are the keys the dialog shows; only the
// positional format (KeyValueFormat off) writes them. `pluginDate` is
// ControllerPluginDate(appPath).
QByteArray WriteControllerSettings(const ControllerSettings& s, const PlayerKeys& currentPlayerKeys,
                                   const QString& appPath, const QDateTime& now,
                                   const std::optional<QDateTime>& pluginDate);

// Writes AppPath + "controller.cfg" atomically, dating the plug-in from the
// same folder. On failure the old file stays and `error` gets the reason.
bool SaveControllerSettings(const ControllerSettings& s, const PlayerKeys& currentPlayerKeys,
                            const QString& appPath, const QDateTime& now, QString* error = nullptr);

}  // namespace vexa
