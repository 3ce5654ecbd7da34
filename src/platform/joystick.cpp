#include "platform/joystick.h"

#ifdef VEXA_HAVE_SDL2
#include "platform/sdl/sdl_joysticks.h"
#endif

namespace vexa {

std::shared_ptr<void> Joysticks::KeepReading() {
  if (leases_++ == 0) StartReading();
  // A lease may outlive the joysticks (a window closed after them): it then ends
  // quietly. It points at them only so that a held lease tests true.
  return std::shared_ptr<void>(static_cast<void*>(this), [self = QPointer<Joysticks>(this)](void*) {
    if (self && --self->leases_ == 0) self->StopReading();
  });
}

std::unique_ptr<Joysticks> CreateJoysticks() {
#ifdef VEXA_HAVE_SDL2
  return std::make_unique<SdlJoysticks>();
#else
  return std::make_unique<NullJoysticks>();
#endif
}

}  // namespace vexa
