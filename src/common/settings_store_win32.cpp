// The settings file's checks on Windows.

#include "common/settings_store.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

namespace vexa {

// QLockFile names the computer by the COMPUTERNAME variable, whose names know
// no case (and the host name may be spelt otherwise).
bool IsThisComputer(const QString& host) {
  return host.compare(qEnvironmentVariable("COMPUTERNAME"), Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

IniSettingsStore::Stamp IniSettingsStore::StampOf(const QString& path) {
  Stamp stamp;
  const QFileInfo info(path);
  if (!info.exists()) return stamp;
  stamp.exists = true;
  stamp.size = info.size();
  stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
  return stamp;
}

}  // namespace vexa
