#pragma once
// Names that screen readers announce for controls without a label of their own.

#include <QString>

class QWidget;

namespace vexa {

// Gives `control` the name a screen reader reads for it. Qt on Linux announces
// a combo box after its current item and takes its name from the label tied to
// it (the buddy), so a combo box also gets a label of its own that is never
// shown. Where a visible label stands beside a control, tie that one instead
// (QLabel::setBuddy).
void SetScreenReaderName(QWidget* control, const QString& name);

}  // namespace vexa
