#include "widgets/screen_reader_name.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace vexa {

void SetScreenReaderName(QWidget* control, const QString& name) {
  if (!control) return;
  control->setAccessibleName(name);
  if (!qobject_cast<QComboBox*>(control) || !control->parentWidget()) return;
  // A buddy must be the control's sibling. "&&" keeps the name from becoming
  // a mnemonic that would move the focus.
  auto* label = new QLabel(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")), control->parentWidget());
  label->setObjectName(control->objectName() + QStringLiteral("_name"));
  label->setBuddy(control);
  label->hide();
}

}  // namespace vexa
