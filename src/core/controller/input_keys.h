#pragma once
// Which key list entry a key pressed on the keyboard, or a joystick's
// direction or button, stands for. The emulator's keyboard codes are
// DirectInput scan codes; the system reports its own scan codes, which a table
// turns into those.

#include "platform/joystick.h"

#include <cstdint>

namespace vexa {

// The scan codes a system reports with a key press.
enum class ScanCodeSet {
  Xkb,      // X11 and Wayland: the Linux input code plus 8
  Windows,  // the keyboard's set 1 code, plus 0x100 for the extended (E0) keys
};

// The set of the system the program is built for (input_keys_posix.cpp,
// input_keys_win32.cpp).
ScanCodeSet SystemScanCodeSet();

// The DirectInput code of a system scan code; 0 when the key has none.
int DirectInputCode(uint32_t scanCode, ScanCodeSet set);

// The first keyboard entry of the key list with that DirectInput code; -1 when
// none has it (and for 0).
int KeyOfDirectInputCode(int code);

// The key list entry of a system scan code; -1 when there is none.
int KeyOfScanCode(uint32_t scanCode, ScanCodeSet set);

// The joystick entry ("j1up", "j2b16") of a press on the first or second
// joystick; -1 for a release, a third joystick or a button past 16.
int KeyOfPadInput(const PadInput& input);

}  // namespace vexa
