// The settings file's checks on Linux and other POSIX systems.

#include "common/settings_store.h"

#include <QFile>
#include <QSysInfo>

#include <sys/stat.h>

namespace vexa {

// QLockFile names the computer by its host name.
bool IsThisComputer(const QString& host) { return host == QSysInfo::machineHostName(); }

IniSettingsStore::Stamp IniSettingsStore::StampOf(const QString& path) {
  Stamp stamp;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.size = st.st_size;
  stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.inode = st.st_ino;
  stamp.device = st.st_dev;
  return stamp;
}

}  // namespace vexa
