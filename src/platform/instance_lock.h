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

// Where the lock of the program `programName` lives for this user: the user's
// runtime folder, or the temporary folder with the user's name in the file's;
// on Windows the user's own temporary folder.
QString InstanceLockPath(const QString& programName);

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
