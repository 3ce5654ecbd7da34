/*
 * Clicks a button at its centre, and a check box eight pixels in, at half its height.
 */
#include "support/widgets.h"

#include <QCheckBox>
#include <QTest>

namespace vexa::test {

void Click(QAbstractButton* button) {
  const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
  QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(8, button->height() / 2) : QPoint());
}

}  // namespace vexa::test
