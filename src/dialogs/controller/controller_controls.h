#pragma once
// Control builders that the controller dialog's face and its combo editor share.

#include <QColor>
#include <QPalette>
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace vexa {

// A label with the given objectName.
QLabel* NewLabel(const QString& name, const QString& caption, QWidget* parent);

// Sets the widget's colour for `role`, leaving its other colours alone.
void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& color);

// A key list in small type, as wide as its longest entry so that no name is cut.
void SetUpKeyList(QComboBox* list);

}  // namespace vexa
