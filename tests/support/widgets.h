#pragma once
// Clicks on the dialogs' controls as a user makes them.

class QAbstractButton;

namespace vexa::test {

// Clicks the button in its middle, a check box on its box: a check box takes
// clicks on its box and caption only, and in a wide column it is wider than its caption.
void Click(QAbstractButton* button);

}  // namespace vexa::test
