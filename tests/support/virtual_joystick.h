#pragma once
// Joysticks that exist only inside SDL (SDL_JoystickAttachVirtual): a test
// plugs them in and out, presses their buttons, pushes their stick and hat.
// SDL turns what is set into events the next time the joysticks are read, as
// it does for a device. Without SDL in the build the tests that need them skip.

#if __has_include(<SDL.h>)
#define VEXA_TEST_HAVE_SDL 1
#include <SDL.h>

#include "platform/sdl/sdl_joysticks.h"

namespace vexa::test {

class VirtualJoystick {
 public:
  // A plain joystick with 16 buttons, a stick and a hat; or a game pad, whose
  // layout SDL knows: A is button 1, Back button 5 and Start button 7.
  explicit VirtualJoystick(bool gamePad = false) {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const int index = SDL_JoystickAttachVirtual(
        gamePad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
    if (index >= 0) {
      handle_ = SDL_JoystickOpen(index);
      id_ = SDL_JoystickInstanceID(handle_);
    }
  }
  ~VirtualJoystick() {
    Unplug();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  VirtualJoystick(const VirtualJoystick&) = delete;
  VirtualJoystick& operator=(const VirtualJoystick&) = delete;

  bool Attached() const { return handle_ != nullptr; }

  // Buttons counted from 1, as the front end and the key list count them.
  void Button(int button, bool pressed) { SDL_JoystickSetVirtualButton(handle_, button - 1, pressed ? 1 : 0); }
  // Axis 0 is left (-) to right (+), axis 1 up (-) to down (+).
  void Axis(int axis, int value) { SDL_JoystickSetVirtualAxis(handle_, axis, static_cast<Sint16>(value)); }
  void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle_, 0, value); }

  void Unplug() {
    if (!handle_) return;
    SDL_JoystickClose(handle_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
    }
    handle_ = nullptr;
  }

 private:
  SDL_Joystick* handle_ = nullptr;
  SDL_JoystickID id_ = -1;
};

}  // namespace vexa::test

#define VEXA_NEEDS_SDL()
#else
#define VEXA_NEEDS_SDL() GTEST_SKIP() << "built without SDL"
#endif
