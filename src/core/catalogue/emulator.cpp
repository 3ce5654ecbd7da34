#include "core/catalogue/emulator.h"

#include "common/files.h"
#include "common/names.h"
#include "core/frontend/frontend_settings.h"

#include <QDir>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QTime>

namespace vexa {

QString EmulatorFolder(const SettingsStore& settings, const QString& programFolder, bool portable) {
  // The emulator runs in it, so no path handed to it may stay relative.
  const QString folder = ReadText(settings, kAppPath, programFolder);
  const QDir base = portable ? QDir(programFolder) : QDir::current();
  QString absolute = QDir::toNativeSeparators(QDir::cleanPath(base.absoluteFilePath(folder)));
  if (!absolute.endsWith(kSep)) absolute += kSep;
  return absolute;
}

QString IdentifyRelease(const QString& emulatorPath) {
  if (!FileExists(emulatorPath)) return QStringLiteral("0.9");
  const QFileInfo info(emulatorPath);
  switch (info.size()) {
    case 434176: return QStringLiteral("0.5");
    case 651264: return QStringLiteral("1.02");
    case 664064: return QStringLiteral("1.1");
    case 647168: {
      // 1.0 and 1.01 share the length; 1.01 was built after this moment. File times
      // count in whole seconds here, so a stamp within the boundary second is still 1.0.
      const QDateTime boundary(QDate(2004, 10, 24), QTime(7, 19, 0), Qt::LocalTime);
      QDateTime stamp = info.lastModified();
      stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
      return stamp > boundary ? QStringLiteral("1.01") : QStringLiteral("1.0");
    }
    default: return QStringLiteral("0.9");
  }
}

QString EmulatorCreditLine(const QString& vexaVer) {
  const QString makers = QString(kEmulatorMakers) + QStringLiteral(" (") + kEmulatorWebAddress + u')';
  if (vexaVer.startsWith(QLatin1StringView("1.1"))) {
    return QStringLiteral("VeXa ") + vexaVer + QStringLiteral(" - (c) 1997-2005 ") + makers;
  }
  if (vexaVer.startsWith(QLatin1StringView("1.0"))) {
    return QStringLiteral("VeXa ") + vexaVer + QStringLiteral(" - (c) 1997-2004 ") + makers;
  }
  return QStringLiteral("Vexa 2002 ") + vexaVer + QStringLiteral("-beta - (c) 1997-2002 ") + makers;
}

QString FrontEndCreditLine() {
  return QStringLiteral("(c) ") + QString::number(kFrontEndCreditYear) + u' ' + kFrontEndAuthor;
}

}  // namespace vexa
