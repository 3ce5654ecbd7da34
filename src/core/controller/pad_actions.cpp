/*
 * Turns a button change into a front-end action and ignores every other input kind. A known pad
 * role decides first; only inputs with no role fall through to the plain stick's button number.
 */
#include "core/controller/pad_actions.h"

namespace vexa {

PadAction PadActionOf(const PadInput& input) {
  if (input.kind != PadInput::Kind::Button) return PadAction::None;
  switch (input.role) {
    case PadRole::A: return PadAction::Play;
    case PadRole::B: return PadAction::Back;
    case PadRole::Y: return PadAction::Favourite;
    case PadRole::Start: return PadAction::Start;
    // X and Back give no action here instead of falling through, so a pad's X never opens the menu
    // the way button 4 does.
    case PadRole::X: case PadRole::Back: return PadAction::None;
    case PadRole::None: break;
  }
  switch (input.button) {
    case 1: return PadAction::Play;
    case 2: return PadAction::Back;
    case 3: return PadAction::Favourite;
    case 4: return PadAction::Menu;
    case 10: return PadAction::Start;
    default: return PadAction::None;
  }
}

}  // namespace vexa
