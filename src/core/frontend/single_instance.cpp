/*
 * Holds a platform lock at the path InstanceLockPath gives for the program; TryAcquire reports
 * whether this process got it.
 */
#include "core/frontend/single_instance.h"

namespace vexa {

QString SingleInstance::LockPath(const QString& programName) {
  return InstanceLockPath(programName);
}

SingleInstance::SingleInstance(const QString& programName) : lock_(LockPath(programName)) {}

bool SingleInstance::TryAcquire() {
  return lock_.TryLock();
}

}  // namespace vexa
