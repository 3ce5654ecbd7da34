#pragma once
// A lock on a file that one process at a time holds, for as long as it runs:
// the system lets go of it when the process ends, however it ends, so a
// crashed program leaves nothing behind that keeps the next start out, and
// taking it writes nothing, so a start does not wait for the disk.

#include <QString>

#ifdef _WIN32
#include <QLockFile>
#endif

namespace vexa {

class InstanceLock {
 public:
  explicit InstanceLock(const QString& path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // True when this process holds the lock now; false while another one holds it.
  bool TryLock();

 private:
#ifdef _WIN32
  QLockFile lock_;
#else
  QString path_;
  int fd_ = -1;
#endif
};

}  // namespace vexa
