#include "common/dates.h"

#include <QLocale>

namespace vexa {

QString ShortDateText(const QDateTime& when) {
  // Some locales' short format has a two-digit year ("M/d/yy"); a dated file
  // header outlives the century, so the year is always written whole.
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return QLocale().toString(when.date(), format);
}

QString ShortDateTimeText(const QDateTime& when) {
  // The long time format carries seconds; drop the time-zone token it may hold.
  QString timeFormat = QLocale().timeFormat(QLocale::LongFormat);
  timeFormat.remove(QLatin1Char('t'));
  return ShortDateText(when) + QLatin1Char(' ') + QLocale().toString(when.time(), timeFormat.trimmed());
}

}  // namespace vexa
