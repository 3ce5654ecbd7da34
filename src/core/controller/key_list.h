#pragma once
// The keys a controller slot can hold: a fixed list whose positions are what every
// key slot stores, and the value texts the controller plug-in reads for them.

#include <QString>

#include <array>
#include <cstdint>

namespace vexa {

struct KeyListEntry {
  QString name;  // what the key lists show
  uint8_t code;  // keyboard scan code; 0 for "null" and the joystick entries
};

inline constexpr int kKeyListSize = 185;
// The empty assignment appears twice: the first is what "k00" reads back as,
// the last is what an unassigned slot starts with.
inline constexpr int kFirstNullKey = 143;
inline constexpr int kLastNullKey = 184;

// The 185 entries in their fixed order.
const std::array<KeyListEntry, kKeyListSize>& KeyList();

// The first position whose name equals `name`, ignoring case; -1 when none does.
int FindKeyByName(const QString& name);

// "k" + the code in upper-case hexadecimal for keyboard entries ("k1E"), "k00"
// for either "null" and for a position outside the list, the name for joystick
// entries ("j1b1").
QString KeyToValue(int position);

// The position a value text names: "k" + hexadecimal (0 to 7FFF) by code, else
// by name ignoring case, else 0 ("Escape"). The first match wins, so "k00" is 143.
int ValueToKey(const QString& text);

}  // namespace vexa
