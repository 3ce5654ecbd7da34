/*
 * Tracks which buttons and pad roles are down on each joystick, and emits Held when Back+Start or
 * 9+10 stay down together on one joystick for the single-shot interval. Feed starts the timer as
 * the pair forms and stops it as the pair breaks.
 */
#include "core/controller/pad_exit_hold.h"

namespace vexa {

PadExitHold::PadExitHold(QObject* parent, int holdMs) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(holdMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (Holding()) emit Held();
  });
}

void PadExitHold::Feed(const PadInput& input) {
  if (input.kind != PadInput::Kind::Button) return;
  // operator[] creates an empty entry the first time a joystick is seen.
  Pressed& pressed = pressed_[input.joystick];
  if (input.pressed) {
    pressed.buttons.insert(input.button);
    if (input.role != PadRole::None) pressed.roles.insert(input.role);
  } else {
    pressed.buttons.erase(input.button);
    if (input.role != PadRole::None) pressed.roles.erase(input.role);
  }
  if (!Holding()) {
    timer_.stop();
  } else if (!timer_.isActive()) {
    timer_.start();
  }
}

bool PadExitHold::Holding() const {
  for (const auto& [joystick, pressed] : pressed_) {
    const bool pad = pressed.roles.count(PadRole::Back) && pressed.roles.count(PadRole::Start);
    const bool plain = pressed.buttons.count(9) && pressed.buttons.count(10);
    if (pad || plain) return true;
  }
  return false;
}

}  // namespace vexa
