#include "core/controller/input_keys.h"

#include "core/controller/key_list.h"

#include <QString>

#include <array>
#include <utility>

namespace vexa {

namespace {

// Linux input codes whose DirectInput code is not the code itself (the codes
// 1 to 88 of the main block and the keypad are the same in both). What has no
// DirectInput code (the Linux "macro" and "scale" keys, ...) is absent.
constexpr std::pair<int, int> kLinuxToDirectInput[] = {
    {89, 0x73},   // RO: "/ ?" of Brazilian and Japanese keyboards
    {92, 0x79},   // Henkan: Convert
    {93, 0x70},   // Katakana/Hiragana: Kana
    {94, 0x7B},   // Muhenkan: No Convert
    {95, 0x7E},   // the keypad's Japanese comma: "." of the Brazilian keypad
    {96, 0x9C},   // keypad Enter
    {97, 0x9D},   // right Ctrl
    {98, 0xB5},   // keypad "/"
    {99, 0xB7},   // SysRq / Print Screen
    {100, 0xB8},  // right Alt (AltGr)
    {102, 0xC7},  // Home
    {103, 0xC8},  // Up
    {104, 0xC9},  // Page Up
    {105, 0xCB},  // Left
    {106, 0xCD},  // Right
    {107, 0xCF},  // End
    {108, 0xD0},  // Down
    {109, 0xD1},  // Page Down
    {110, 0xD2},  // Insert
    {111, 0xD3},  // Delete
    {113, 0xA0},  // Mute
    {114, 0xAE},  // Volume -
    {115, 0xB0},  // Volume +
    {116, 0xDE},  // Power
    {117, 0x8D},  // keypad "="
    {119, 0xC5},  // Pause
    {121, 0xB3},  // keypad ","
    {124, 0x7D},  // Yen
    {125, 0xDB},  // left Windows
    {126, 0xDC},  // right Windows
    {127, 0xDD},  // the menu key
    {128, 0xE8},  // Stop (of a browser)
    {140, 0xA1},  // Calculator
    {142, 0xDF},  // Sleep
    {143, 0xE3},  // Wake
    {155, 0xEC},  // Mail
    {156, 0xE6},  // Bookmarks: Web Favorites
    {157, 0xEB},  // My Computer
    {158, 0xEA},  // Back
    {159, 0xE9},  // Forward
    {163, 0x99},  // Next Track
    {164, 0xA2},  // Play / Pause
    {165, 0x90},  // Previous Track
    {166, 0xA4},  // Media Stop
    {172, 0xB2},  // Web Home
    {173, 0xE7},  // Refresh
    {183, 0x64},  // F13
    {184, 0x65},  // F14
    {185, 0x66},  // F15
    {217, 0xE5},  // Search
};

int LinuxToDirectInput(int code) {
  if (code >= 1 && code <= 83) return code;  // Escape to the keypad's "."
  if (code == 86 || code == 87 || code == 88) return code;  // "< >", F11, F12
  for (const auto& [from, to] : kLinuxToDirectInput) {
    if (from == code) return to;
  }
  return 0;
}

// DirectInput numbers the extended keys as their set 1 code with the high bit
// set. Two keys swap their places: Num Lock is reported as extended and Pause
// (E1 1D 45) is not, while DirectInput has Num Lock at 45 and Pause at C5.
int WindowsToDirectInput(uint32_t scanCode) {
  const bool extended = scanCode & 0x100;
  const int code = static_cast<int>(scanCode & 0xFF);
  if (code == 0 || code > 0x7F) return 0;
  if (code == 0x45) return extended ? 0x45 : 0xC5;
  if (code == 0x54 && !extended) return 0xB7;  // Alt+Print Screen
  return extended ? (code | 0x80) : code;
}

}  // namespace

int DirectInputCode(uint32_t scanCode, ScanCodeSet set) {
  if (set == ScanCodeSet::Windows) return WindowsToDirectInput(scanCode);
  if (scanCode < 8 || scanCode > 255 + 8) return 0;
  return LinuxToDirectInput(static_cast<int>(scanCode) - 8);
}

int KeyOfDirectInputCode(int code) {
  if (code <= 0) return -1;
  const auto& keys = KeyList();
  for (int position = 0; position < kKeyListSize; ++position) {
    if (keys[static_cast<size_t>(position)].code == code) return position;
  }
  return -1;
}

int KeyOfScanCode(uint32_t scanCode, ScanCodeSet set) { return KeyOfDirectInputCode(DirectInputCode(scanCode, set)); }

int KeyOfPadInput(const PadInput& input) {
  if (!input.pressed || input.joystick < 1 || input.joystick > 2) return -1;
  QString name = QStringLiteral("j%1").arg(input.joystick);
  if (input.kind == PadInput::Kind::Button) {
    if (input.button < 1 || input.button > 16) return -1;
    name += QStringLiteral("b%1").arg(input.button);
  } else {
    static const char* const kNames[] = {"up", "left", "right", "down"};
    name += QLatin1String(kNames[static_cast<int>(input.direction)]);
  }
  return FindKeyByName(name);
}

}  // namespace vexa
