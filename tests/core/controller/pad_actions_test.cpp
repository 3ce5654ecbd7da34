// What each button does in the front end's windows: a known pad by its own
// layout, a plain stick by the button's number.
#include "core/controller/pad_actions.h"

#include <gtest/gtest.h>

using namespace vexa;

TEST(PadActions, AKnownPadGoesByItsLayoutAPlainStickByNumber) {
  struct Case {
    int button;
    PadRole role;
    PadAction action;
  } cases[] = {
      {1, PadRole::None, PadAction::Play},      {2, PadRole::None, PadAction::Back},
      {3, PadRole::None, PadAction::Favourite}, {4, PadRole::None, PadAction::Menu},
      {10, PadRole::None, PadAction::Start},    {9, PadRole::None, PadAction::None},
      {5, PadRole::None, PadAction::None},      {16, PadRole::None, PadAction::None},
      // A pad's buttons where its layout puts them, whatever their numbers.
      {1, PadRole::A, PadAction::Play},         {2, PadRole::A, PadAction::Play},
      {1, PadRole::B, PadAction::Back},         {4, PadRole::Y, PadAction::Favourite},
      {7, PadRole::Start, PadAction::Start},    {3, PadRole::X, PadAction::None},
      // Back only leaves, held with Start; button 1 on a pad is no longer "play" when the pad calls it B.
      {5, PadRole::Back, PadAction::None},      {3, PadRole::Back, PadAction::None},
  };
  for (const Case& c : cases) {
    PadInput input;
    input.kind = PadInput::Kind::Button;
    input.button = c.button;
    input.role = c.role;
    EXPECT_EQ(PadActionOf(input), c.action) << "button " << c.button << ", role " << static_cast<int>(c.role);
  }
  PadInput direction;
  direction.kind = PadInput::Kind::Direction;
  direction.button = 1;
  EXPECT_EQ(PadActionOf(direction), PadAction::None);
}
