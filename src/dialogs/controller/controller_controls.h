#pragma once
// Control builders that the controller dialog's face and its combo editor share
// (the ones all dialogs share are in widgets/dialog_controls).

#include <QColor>
#include <QPalette>
#include <QString>

class QComboBox;
class QWidget;

namespace vexa {

// Sets the widget's colour for `role`, leaving its other colours alone.
void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A key list in small type, as wide as its longest entry so that no name is cut.
void SetUpKeyList(QComboBox* list);

}  // namespace vexa
