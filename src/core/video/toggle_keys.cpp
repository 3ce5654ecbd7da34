/*
 * Builds the table of bindable toggle keys once and answers lookups by code. The table starts from
 * a fixed list, then generates the digit, letter, numeric-pad and function-key runs. ToggleKeys
 * hands out the same vector on every call, and the two lookups scan it in order.
 */
#include "core/video/toggle_keys.h"

namespace vexa {

namespace {

std::vector<ToggleKey> BuildToggleKeys() {
  std::vector<ToggleKey> keys = {
      {QStringLiteral("none"), 0},       {QStringLiteral("BackSpace "), 8},  // the plug-in's name has the blank
      {QStringLiteral("Tab"), 9},        {QStringLiteral("Clear"), 12},
      {QStringLiteral("Return"), 13},    {QStringLiteral("Shift"), 16},
      {QStringLiteral("Control"), 17},   {QStringLiteral("Menu"), 18},
      {QStringLiteral("Pause"), 19},     {QStringLiteral("Capital"), 20},
      {QStringLiteral("Escape"), 27},    {QStringLiteral("SpaceBar"), 32},
      {QStringLiteral("PageUp"), 33},    {QStringLiteral("PageDown"), 34},
      {QStringLiteral("End"), 35},       {QStringLiteral("Home"), 36},
      {QStringLiteral("LeftArrow"), 37}, {QStringLiteral("UpArrow"), 38},
      {QStringLiteral("RightArrow"), 39}, {QStringLiteral("DownArrow"), 40},
      {QStringLiteral("Select"), 41},    {QStringLiteral("Print"), 42},
      {QStringLiteral("Execute"), 43},   {QStringLiteral("PrintScreen"), 44},
      {QStringLiteral("Insert"), 45},    {QStringLiteral("Delete"), 46},
      {QStringLiteral("Help"), 47},
  };
  // Digit keys use their character code as the name and the code, so '0' to '9' cover 48 to 57.
  for (int code = '0'; code <= '9'; ++code) keys.push_back({QString(QChar(code)), code});
  // The letter keys are named by their capital, all but "y".
  for (int code = 'A'; code <= 'Z'; ++code) {
    // 'Y' (89) is stored under the lower-case name while keeping code 89; every other letter keeps
    // its capital.
    keys.push_back({QString(QChar(code == 'Y' ? 'y' : code)), code});
  }
  keys.push_back({QStringLiteral("LeftWin"), 91});
  keys.push_back({QStringLiteral("RightWin"), 92});
  keys.push_back({QStringLiteral("AppsWin"), 93});
  keys.push_back({QStringLiteral("Sleep"), 95});
  // NUMPAD0 gets 96 and NUMPAD9 gets 105, which leaves 106 for NP_MULTIPLY next.
  for (int i = 0; i <= 9; ++i) keys.push_back({QStringLiteral("NUMPAD%1").arg(i), 96 + i});
  keys.push_back({QStringLiteral("NP_MULTIPLY"), 106});
  keys.push_back({QStringLiteral("NP_ADD"), 107});
  keys.push_back({QStringLiteral("NP_SEPARATOR"), 108});
  keys.push_back({QStringLiteral("NP_SUBTRACT"), 109});
  keys.push_back({QStringLiteral("NP_DECIMAL"), 110});
  keys.push_back({QStringLiteral("NP_DIVIDE"), 111});
  // F1 gets 111 + 1 = 112 and F12 gets 123.
  for (int i = 1; i <= 12; ++i) keys.push_back({QStringLiteral("F%1").arg(i), 111 + i});
  keys.push_back({QStringLiteral("NumLock"), 144});
  keys.push_back({QStringLiteral("ScrollLock"), 145});
  return keys;
}

}  // namespace

const std::vector<ToggleKey>& ToggleKeys() {
  // A function-local static is built on the first call only, and its initialisation is thread-safe
  // under C++11. Later calls return the same vector, so a reference held by a caller stays valid.
  static const std::vector<ToggleKey> keys = BuildToggleKeys();
  return keys;
}

// Linear scan in table order. Since no code repeats, the first match is the only one, and an
// unknown code such as 200 returns -1.
int ToggleKeyIndexOfCode(int code) {
  const auto& keys = ToggleKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

bool IsToggleKeyCode(int code) {
  return ToggleKeyIndexOfCode(code) >= 0;
}

}  // namespace vexa
