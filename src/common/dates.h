#pragma once
// Dates as the configuration files' headers write them.

#include <QDateTime>
#include <QString>

namespace vexa {

// The user's short date, always with a four-digit year ("12/13/2026" on a
// month-first system), and the short date with time.
QString ShortDateText(const QDateTime& when);
QString ShortDateTimeText(const QDateTime& when);

}  // namespace vexa
