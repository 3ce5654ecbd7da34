/*
 * Builds a player's preset key list from one table. Each slot takes its row, the preset picks a
 * column, and the resulting name is looked up with FindKeyByName. Keyboard reads its own column,
 * and HotRod uses its own names with the keyboard as fallback. The joystick presets put "j" and
 * the player's number before their text.
 */
#include "core/controller/presets.h"

#include <QString>

namespace vexa {

namespace {

// One slot of every layout; nullptr keeps the slot's keyboard entry. The
// joystick columns hold what follows "j" and the player's digit.
struct LayoutRow {
  // Indexed by player, 0 or 1, like hotRod.
  const char* keyboard[kControllerPlayers];
  const char* gravis;
  const char* sw;
  const char* pad;
  const char* hotRod[kControllerPlayers];
};

// Slots 0 to 15; the Tekken buttons 16 to 20 repeat slots 8 to 12.
constexpr LayoutRow kRows[] = {
    {{"5", "6"}, nullptr, "b7", nullptr, {"3", "4"}},                                // coin
    {{"F3", "F3"}, nullptr, nullptr, nullptr, {nullptr, nullptr}},                   // test
    {{"F2", "F2"}, nullptr, nullptr, nullptr, {nullptr, nullptr}},                   // service
    {{"1", "2"}, "b9", "b9", nullptr, {"1", "2"}},                                   // start
    {{"Right", "Numpad 6"}, "right", "right", "right", {"Numpad 6", "G"}},
    {{"Left", "Numpad 4"}, "left", "left", "left", {"Numpad 4", "D"}},
    {{"Down", "Numpad 2"}, "down", "down", "down", {"Numpad 2", "F"}},
    {{"Up", "Numpad 8"}, "up", "up", "up", {"Numpad 8", "R"}},
    {{"A", "H"}, "b1", "b4", "b1", {"Left Ctrl", "A"}},                              // btn1
    {{"S", "J"}, "b4", "b5", "b2", {"Left Alt", "S"}},
    {{"D", "K"}, "b5", "b6", "b3", {"Space", "Q"}},
    {{"Z", "N"}, "b2", "b1", "b4", {"Left Shift", "W"}},
    {{"X", "M"}, "b3", "b2", "b5", {"Z", "E"}},
    {{"C", ","}, "b7", "b3", "b6", {"X", "["}},                                      // btn6
    {{"Q", "Y"}, nullptr, nullptr, nullptr, {"null", "null"}},                       // btn7
    {{"W", "U"}, nullptr, nullptr, nullptr, {"null", "null"}},                       // btn8
};
constexpr int kFirstRepeatedSlot = 16;
constexpr int kRepeatOffset = 8;
// Keeps the table at exactly the sixteen rows that RowOf expects before the repeat.
static_assert(std::size(kRows) == kFirstRepeatedSlot);

const LayoutRow& RowOf(int slot) {
  // Slots from 16 on reuse an earlier row: slot 18 reads row 10.
  return kRows[slot < kFirstRepeatedSlot ? slot : slot - kRepeatOffset];
}

// The table's text for the slot; nullptr when the preset keeps the keyboard entry.
QString PresetName(LayoutPreset preset, int player, int slot) {
  const LayoutRow& row = RowOf(slot);
  const char* joystick = nullptr;
  switch (preset) {
    case LayoutPreset::Keyboard: return QString::fromLatin1(row.keyboard[player]);
    case LayoutPreset::HotRod:
      // HotRod text is used as a key name as it stands, with no joystick prefix.
      return row.hotRod[player] ? QString::fromLatin1(row.hotRod[player]) : QString::fromLatin1(row.keyboard[player]);
    case LayoutPreset::Gravis: joystick = row.gravis; break;
    case LayoutPreset::SW: joystick = row.sw; break;
    case LayoutPreset::Pad: joystick = row.pad; break;
  }
  // A joystick preset with no entry for the slot keeps the keyboard key: Pad on slot 0 gives "5"
  // for player 0.
  if (!joystick) return QString::fromLatin1(row.keyboard[player]);
  // Gravis, player 0, start slot: "j" + "1" + "b9" gives "j1b9".
  return QStringLiteral("j%1%2").arg(player + 1).arg(QLatin1String(joystick));
}

}  // namespace

PlayerKeys PresetLayout(LayoutPreset preset, int player) {
  PlayerKeys keys{};
  for (int slot = 0; slot < kKeySlots; ++slot) {
    keys[static_cast<size_t>(slot)] = FindKeyByName(PresetName(preset, player, slot));
  }
  return keys;
}

std::optional<int> SoulEdgeKey(const PlayerKeys& keys) {
  // Slot 18 is the btn11 key. A negative value gives none, and so does the last list entry,
  // kKeyListSize - 1, which has no entry after it.
  const int kick = keys[18];
  if (kick < 0 || kick + 1 >= kKeyListSize) return std::nullopt;
  return kick + 1;
}

}  // namespace vexa
