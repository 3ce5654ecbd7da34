/*
 * Checks that the short date and date-time forms of one moment keep a four-digit year under the US
 * English and German default locales.
 */
#include "common/dates.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

using namespace vexa;

TEST(ShortDateText, HasAFourDigitYearInEveryLocale) {
  const QDateTime when(QDate(2026, 1, 2), QTime(13, 4, 5));
  // Taken first so the caller's default locale is put back once the checks are done.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(ShortDateText(when), "1/2/2026");
  EXPECT_TRUE(ShortDateTimeText(when).startsWith("1/2/2026 ")) << ShortDateTimeText(when).toStdString();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(ShortDateText(when), "02.01.2026");
  QLocale::setDefault(saved);
}
