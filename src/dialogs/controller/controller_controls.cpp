/*
 * Helpers for the controller dialog's controls. Tint changes one palette role on a copy of the
 * widget's palette and sets the whole copy back. SetUpKeyList shrinks a combo box's font and fixes
 * the box's width to fit its widest key name.
 */
#include "dialogs/controller/controller_controls.h"

#include "core/controller/key_list.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace vexa {

void Tint(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

void SetUpKeyList(QComboBox* list) {
  QFont font = list->font();
  // A font sized in pixels reports a point size of -1, so only point-sized fonts shrink; for
  // example, 10 pt becomes 8.5 pt.
  if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * 0.85);
  list->setFont(font);
  list->setMaxVisibleItems(20);
  int widest = 0;
  const QFontMetrics metrics(font);
  for (const KeyListEntry& entry : KeyList()) widest = std::max(widest, metrics.horizontalAdvance(entry.name));
  QStyleOptionComboBox option;
  option.initFrom(list);
  const QSize size = list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, metrics.height()), list);
  list->setFixedWidth(size.width() + 4);
}

}  // namespace vexa
