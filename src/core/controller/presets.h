#pragma once
// The fixed key layouts the controller dialog offers for one player: the
// keyboard layout (also what player 1 gets without a configuration file), the
// joystick layouts, the arcade-stick layout, and "Soul Edge"'s block key.

#include "core/controller/controller_settings.h"

#include <optional>

namespace vexa {

// In the order of the dialog's preset buttons.
enum class LayoutPreset { Keyboard = 0, Gravis = 1, HotRod = 2, SW = 3, Pad = 4 };
inline constexpr int kLayoutPresets = 5;

// The 21 keys a preset gives player 0 or 1. The joystick presets name the
// player's own joystick ("j1b9" for player 1, "j2b9" for player 2) and leave the
// slots they do not name on the keyboard layout.
PlayerKeys PresetLayout(LayoutPreset preset, int player);

// What "Soul Edge" puts on "btn12": the entry that follows the one on "btn11".
// None when "btn11" holds the last entry, or nothing.
std::optional<int> SoulEdgeKey(const PlayerKeys& keys);

}  // namespace vexa
