#include "core/frontend/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace vexa {

QString SingleInstance::LockPath(const QString& programName) {
#ifdef _WIN32
  // The user's own temporary folder: Qt's runtime folder there is the user's
  // home folder, where a lock file is clutter.
  return QDir::tempPath() + QLatin1Char('/') + programName + QStringLiteral(".lock");
#else
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QString user;
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
    user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
  }
  return folder + QLatin1Char('/') + programName + (user.isEmpty() ? QString() : QLatin1Char('-') + user) +
         QStringLiteral(".lock");
#endif
}

SingleInstance::SingleInstance(const QString& programName) : lock_(LockPath(programName)) {}

bool SingleInstance::TryAcquire() {
  return lock_.TryLock();
}

}  // namespace vexa
