#pragma once
// One running front end per program and per user: a second start ends at once.

#include "platform/instance_lock.h"

#include <QString>

namespace vexa {

class SingleInstance {
 public:
  // `programName` tells the two programs apart; the lock lives where
  // InstanceLockPath says.
  explicit SingleInstance(const QString& programName);
  // True when no other instance of this program runs for this user; the lock is
  // held until this object is destroyed.
  bool TryAcquire();

  static QString LockPath(const QString& programName);

 private:
  InstanceLock lock_;
};

}  // namespace vexa
