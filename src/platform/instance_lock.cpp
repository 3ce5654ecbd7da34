#include "platform/instance_lock.h"

#include <QDir>

#ifndef _WIN32
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vexa {

#ifdef _WIN32

QString InstanceLockPath(const QString& programName) {
  // The user's own temporary folder: Qt's runtime folder here is the user's
  // home folder, where a lock file is clutter.
  return QDir::tempPath() + QLatin1Char('/') + programName + QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& path) : lock_(path) {
  // A lock left by a crashed instance is taken over (QLockFile checks the PID).
  lock_.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryLock() {
  return lock_.tryLock(0);
}

#else

QString InstanceLockPath(const QString& programName) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QString user;
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
    user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
  }
  return folder + QLatin1Char('/') + programName + (user.isEmpty() ? QString() : QLatin1Char('-') + user) +
         QStringLiteral(".lock");
}

InstanceLock::InstanceLock(const QString& path) : path_(path) {}

InstanceLock::~InstanceLock() {
  // The file stays: removing it could let a start that opened it a moment
  // before lock a file nobody else can see any more.
  if (fd_ >= 0) close(fd_);
}

bool InstanceLock::TryLock() {
  if (fd_ >= 0) return true;
  // Not inherited: a game started from the front end must not keep it locked.
  const int fd = open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

#endif

}  // namespace vexa
