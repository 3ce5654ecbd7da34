#pragma once
// The keys the Glide renderer can bind to its toggles, in the order its key
// lists show them. Codes are Windows virtual-key codes; no two entries share one.

#include <QString>

#include <vector>

namespace vexa {

struct ToggleKey {
  QString name;
  int code;
};

// All 97 entries; the first is "none" with code 0.
const std::vector<ToggleKey>& ToggleKeys();

// Position of the first entry carrying the code, or -1 when none does.
int ToggleKeyIndexOfCode(int code);

bool IsToggleKeyCode(int code);

}  // namespace vexa
