#include "platform/joystick.h"


namespace vexa {

std::shared_ptr<void> Joysticks::KeepReading() {
  if (leases_++ == 0) StartReading();
  // A lease may outlive the joysticks (a window closed after them): it then ends
  // quietly. It points at them only so that a held lease tests true.
  return std::shared_ptr<void>(static_cast<void*>(this), [self = QPointer<Joysticks>(this)](void*) {
    if (self && --self->leases_ == 0) self->StopReading();
  });
}

}  // namespace vexa
