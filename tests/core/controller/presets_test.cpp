/*
 * Checks the preset layouts and SoulEdgeKey against the entry names in KeyList. PresetLayout gives
 * 21 slot positions for a preset and a player, 0 or 1. The cases compare those positions by name
 * and require any "null" slot to be the first null entry. Every preset of either player must give
 * only non-negative positions. SoulEdgeKey returns the KeyList entry one after the key in slot 18,
 * and no value when there is none.
 */
#include "core/controller/presets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vexa;

namespace {

std::vector<std::string> Names(const PlayerKeys& keys) {
  std::vector<std::string> names;
  // A negative position shows as "?" instead of indexing KeyList, so a missing key shows up in the
  // failure message rather than reading out of range.
  for (int key : keys) names.push_back(key >= 0 ? KeyList()[static_cast<size_t>(key)].name.toStdString() : "?");
  return names;
}

}  // namespace

TEST(PresetLayout, EveryPresetForEitherPlayer) {
  struct Case {
    LayoutPreset preset;
    int player;
    std::vector<std::string> names;  // slots 0 to 20
  };
  const Case cases[] = {
      {LayoutPreset::Keyboard, 0, {"5", "F3", "F2", "1", "Right", "Left", "Down", "Up", "A", "S", "D",
                                   "Z", "X", "C", "Q", "W", "A", "S", "D", "Z", "X"}},
      {LayoutPreset::Keyboard, 1, {"6", "F3", "F2", "2", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8", "H", "J",
                                   "K", "N", "M", ",", "Y", "U", "H", "J", "K", "N", "M"}},
      {LayoutPreset::Gravis, 1, {"6", "F3", "F2", "j2b9", "j2right", "j2left", "j2down", "j2up", "j2b1", "j2b4",
                                 "j2b5", "j2b2", "j2b3", "j2b7", "Y", "U", "j2b1", "j2b4", "j2b5", "j2b2", "j2b3"}},
      {LayoutPreset::SW, 0, {"j1b7", "F3", "F2", "j1b9", "j1right", "j1left", "j1down", "j1up", "j1b4", "j1b5",
                             "j1b6", "j1b1", "j1b2", "j1b3", "Q", "W", "j1b4", "j1b5", "j1b6", "j1b1", "j1b2"}},
      {LayoutPreset::Pad, 1, {"6", "F3", "F2", "2", "j2right", "j2left", "j2down", "j2up", "j2b1", "j2b2", "j2b3",
                              "j2b4", "j2b5", "j2b6", "Y", "U", "j2b1", "j2b2", "j2b3", "j2b4", "j2b5"}},
      {LayoutPreset::HotRod, 0, {"3", "F3", "F2", "1", "Numpad 6", "Numpad 4", "Numpad 2", "Numpad 8", "Left Ctrl",
                                 "Left Alt", "Space", "Left Shift", "Z", "X", "null", "null", "Left Ctrl", "Left Alt",
                                 "Space", "Left Shift", "Z"}},
      {LayoutPreset::HotRod, 1, {"4", "F3", "F2", "2", "G", "D", "F", "R", "A", "S", "Q", "W", "E", "[", "null",
                                 "null", "A", "S", "Q", "W", "E"}},
  };
  for (const Case& c : cases) {
    const PlayerKeys keys = PresetLayout(c.preset, c.player);
    EXPECT_EQ(Names(keys), c.names) << "preset " << static_cast<int>(c.preset) << ", player " << c.player + 1;
    // "null" is the first of the two, the one "k00" reads back as.
    for (int key : keys) {
      // This indexes KeyList directly, so it relies on the non-negative positions that the loop
      // below checks for every preset.
      if (KeyList()[static_cast<size_t>(key)].name == "null") EXPECT_EQ(key, kFirstNullKey);
    }
  }
  // Every preset of either player names entries that exist.
  for (int preset = 0; preset < kLayoutPresets; ++preset) {
    for (int player : {0, 1}) {
      // Every integer below kLayoutPresets is cast to a preset, so presets absent from the table
      // above are covered too.
      for (int key : PresetLayout(static_cast<LayoutPreset>(preset), player)) EXPECT_GE(key, 0);
    }
  }
}

TEST(SoulEdgeKey, IsTheEntryAfterTheKickButtons) {
  struct Case {
    const char* what;
    LayoutPreset preset;
    int player;
    const char* block;
  };
  const Case cases[] = {
      {"keyboard, player 1", LayoutPreset::Keyboard, 0, "F"},
      {"keyboard, player 2", LayoutPreset::Keyboard, 1, "L"},
      {"Gravis", LayoutPreset::Gravis, 0, "j1b6"},
      {"Hot Rod, player 2", LayoutPreset::HotRod, 1, "W"},
  };
  for (const Case& c : cases) {
    PlayerKeys keys = PresetLayout(c.preset, c.player);
    const auto block = SoulEdgeKey(keys);
    ASSERT_TRUE(block.has_value()) << c.what;
    EXPECT_EQ(KeyList()[static_cast<size_t>(*block)].name, c.block) << c.what;
    // Again: the same key, since only "btn12" changes.
    keys[19] = *block;
    EXPECT_EQ(SoulEdgeKey(keys), block) << c.what;
  }

  PlayerKeys last = ControllerSettings::Unassigned();
  EXPECT_FALSE(SoulEdgeKey(last).has_value());  // the last entry has no follower
  // Slot 18 holds the entry just before the last null one, and the result is that last null entry:
  // a null entry is still a follower.
  last[18] = kLastNullKey - 1;
  EXPECT_EQ(SoulEdgeKey(last), kLastNullKey);
}
