#pragma once
// What a joystick's buttons do in the front end's windows (the desktop window
// plays with the first; the cabinet window uses them all): by the game
// pad's own layout where the device library knows the pad, else by the
// button's number, which is what a plain arcade stick has.
//
//   game pad   plain stick   does
//   A          1             plays the selected game (chooses in the menu)
//   B          2             goes back (closes the menu or a message)
//   Y          3             toggles the favourite
//   -          4             opens the menu
//   Start      10            opens the menu when released without another held
//   Back+Start 9+10          held together, leaves the cabinet

#include "platform/joystick.h"

namespace vexa {

enum class PadAction { None, Play, Back, Favourite, Menu, Start };

PadAction PadActionOf(const PadInput& input);

}  // namespace vexa
