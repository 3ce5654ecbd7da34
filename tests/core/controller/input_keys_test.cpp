// Keys pressed on the keyboard and a joystick's inputs turned into key list
// entries, and the value text the controller file gets for them.
#include "core/controller/input_keys.h"

#include "core/controller/key_list.h"

#include <gtest/gtest.h>

using namespace vexa;

namespace {

std::string NameOf(int position) {
  return position < 0 ? "(none)" : KeyList()[static_cast<size_t>(position)].name.toStdString();
}

struct ScanCase {
  uint32_t xkb;      // X11 / Wayland keycode (Linux input code + 8)
  uint32_t windows;  // set 1 code, 0x100 for the extended keys
  const char* name;
  const char* value;  // what the controller file gets
};

// The main block, the keypad, and every extended key a player might pick.
const ScanCase kScanCases[] = {
    {9, 0x01, "Escape", "k1"},           {10, 0x02, "1", "k2"},
    {38, 0x1E, "A", "k1E"},              {65, 0x39, "Space", "k39"},
    {36, 0x1C, "Enter", "k1C"},          {37, 0x1D, "Left Ctrl", "k1D"},
    {50, 0x2A, "Left Shift", "k2A"},     {62, 0x36, "Right Shift", "k36"},
    {64, 0x38, "Left Alt", "k38"},       {63, 0x37, "Gray *", "k37"},
    {79, 0x47, "Numpad 7", "k47"},       {91, 0x53, "Numpad .", "k53"},
    {94, 0x56, "< > Or \\ |", "k56"},    {95, 0x57, "F11", "k57"},
    {96, 0x58, "F12", "k58"},            {104, 0x11C, "Gray Enter", "k9C"},
    {105, 0x11D, "Rcontrol", "k9D"},     {106, 0x135, "Gray /", "kB5"},
    {107, 0x137, "Sysrq", "kB7"},        {108, 0x138, "Right Alt", "kB8"},
    {110, 0x147, "Home", "kC7"},         {111, 0x148, "Up", "kC8"},
    {112, 0x149, "Page Up", "kC9"},      {113, 0x14B, "Left", "kCB"},
    {114, 0x14D, "Right", "kCD"},        {115, 0x14F, "End", "kCF"},
    {116, 0x150, "Down", "kD0"},         {117, 0x151, "Page Down", "kD1"},
    {118, 0x152, "Insert", "kD2"},       {119, 0x153, "Delete", "kD3"},
    {133, 0x15B, "Left Windows", "kDB"}, {135, 0x15D, "AppMenu", "kDD"},
    {77, 0x145, "Numlock", "k45"},       {127, 0x45, "Pause", "kC5"},
    {121, 0x120, "Mute", "kA0"},         {191, 0x64, "F13 (Nec PC98)", "k64"},
};

TEST(InputKeysTest, ScanCodesOfBothSystemsGiveTheEntryAndValueTheEmulatorReads) {
  for (const ScanCase& c : kScanCases) {
    SCOPED_TRACE(c.name);
    const int xkb = KeyOfScanCode(c.xkb, ScanCodeSet::Xkb);
    const int windows = KeyOfScanCode(c.windows, ScanCodeSet::Windows);
    EXPECT_EQ(NameOf(xkb), c.name);
    EXPECT_EQ(NameOf(windows), c.name);
    EXPECT_EQ(KeyToValue(xkb).toStdString(), c.value);
  }
}

TEST(InputKeysTest, TheTwoSystemsAgreeOnEveryKeyOfTheMainBlockAndTheKeypad) {
  // Linux numbers these keys as the keyboard's set 1 does.
  for (uint32_t code = 1; code <= 88; ++code) {
    if (code >= 84 && code <= 85) continue;  // no keys there
    SCOPED_TRACE(code);
    const int windows = KeyOfScanCode(code == 0x45 ? 0x145 : code, ScanCodeSet::Windows);
    EXPECT_EQ(KeyOfScanCode(code + 8, ScanCodeSet::Xkb), windows);
    EXPECT_GE(windows, 0);
  }
}

TEST(InputKeysTest, KeysWithoutAnEntryGiveNone) {
  // No code, X11's codes below 8, a Linux key with no DirectInput code
  // ("macro"), codes past the table, and an extended code DirectInput lacks.
  for (uint32_t code : {0u, 3u, 112u + 8, 240u + 8, 100000u}) {
    EXPECT_EQ(KeyOfScanCode(code, ScanCodeSet::Xkb), -1) << code;
  }
  for (uint32_t code : {0u, 0x100u, 0x12Au, 0x5Fu, 0x1FFu}) {
    EXPECT_EQ(KeyOfScanCode(code, ScanCodeSet::Windows), -1) << code;
  }
  EXPECT_EQ(KeyOfDirectInputCode(0), -1);  // never one of the two "null" entries
}

TEST(InputKeysTest, JoystickPressesGiveTheFirstTwoJoysticksEntries) {
  const auto press = [](int joystick, PadInput::Kind kind, PadDirection direction, int button, bool pressed = true) {
    PadInput input;
    input.joystick = joystick;
    input.kind = kind;
    input.direction = direction;
    input.button = button;
    input.pressed = pressed;
    return NameOf(KeyOfPadInput(input));
  };
  using K = PadInput::Kind;
  EXPECT_EQ(press(1, K::Direction, PadDirection::Up, 0), "j1up");
  EXPECT_EQ(press(1, K::Direction, PadDirection::Left, 0), "j1left");
  EXPECT_EQ(press(2, K::Direction, PadDirection::Right, 0), "j2right");
  EXPECT_EQ(press(2, K::Direction, PadDirection::Down, 0), "j2down");
  EXPECT_EQ(press(1, K::Button, PadDirection::Up, 1), "j1b1");
  EXPECT_EQ(press(1, K::Button, PadDirection::Up, 7), "j1b7");
  EXPECT_EQ(press(2, K::Button, PadDirection::Up, 16), "j2b16");
  // The list has no third joystick, no button 17, and a release assigns nothing.
  EXPECT_EQ(press(3, K::Button, PadDirection::Up, 1), "(none)");
  EXPECT_EQ(press(1, K::Button, PadDirection::Up, 17), "(none)");
  EXPECT_EQ(press(1, K::Button, PadDirection::Up, 0), "(none)");
  EXPECT_EQ(press(1, K::Button, PadDirection::Up, 1, false), "(none)");
  EXPECT_EQ(press(0, K::Direction, PadDirection::Up, 0), "(none)");
}

}  // namespace
