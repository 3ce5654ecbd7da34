// Files on Linux and other POSIX systems.

#include "common/files.h"

#include "common/files_system.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vexa {

const QChar kSep = u'/';

// Folder names differ by case here; lower-casing would name another folder.
QString FoldFileNameCase(const QString& name) { return name; }

// A replace never waits for a reader here, and a file being replaced opens as
// the old one or the new one.
const int kBusyFileRetryMs = 0;

FileRead OpenRegularFile(const QString& path, QFile& file) {
  // Opened first and judged after: between a look at the path and a blocking
  // open, a fifo could take the file's place and hold the program for ever.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return folder ? FileRead::Folder : FileRead::NotRegularFile;
  }
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return FileRead::Failed;
  }
  return FileRead::Done;
}

WriterHold WriterHoldOn(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return WriterHold::Unknown;
  WriterHold hold = WriterHold::None;
  // flock for programs on this computer (also other threads of this one); a
  // POSIX lock for those that hold it over a network file system.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    hold = errno == EWOULDBLOCK ? WriterHold::Held : WriterHold::Unknown;
  } else if (::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
    hold = WriterHold::Held;
  }
  ::close(fd);  // lets go of the probe's flock too
  return hold;
}

void HoldWhileWriting(QFile& file) {
  // A file system without flock just leaves the file unheld.
  ::flock(file.handle(), LOCK_EX | LOCK_NB);
}

bool SyncToDisk(QFile& file) { return ::fsync(file.handle()) == 0; }

bool MoveOver(QFile& file, const QString& target, QString* reason) {
  // Renamed while still open, so that it stays held until it is in its place.
  if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(target).constData()) != 0) {
    *reason = qt_error_string(errno);
    return false;
  }
  file.close();
  return true;
}

QStringList FolderEntriesNamed(const QString& folder, const QSet<QString>& lowerCaseNames) {
  QStringList found;
  if (folder.isEmpty() || lowerCaseNames.isEmpty()) return found;
  DIR* dir = opendir(QFile::encodeName(folder).constData());
  if (!dir) return found;
  // Names of plain ASCII are compared without making a QString of each; only
  // the rare other name is decoded.
  qsizetype longest = 0;
  for (const QString& name : lowerCaseNames) longest = std::max(longest, name.size());
  QString lowered;
  while (const dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    const size_t length = std::strlen(name);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(name[i]) < 0x80;
    if (ascii) {
      if (static_cast<qsizetype>(length) > longest) continue;
      lowered.resize(static_cast<qsizetype>(length));
      for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        lowered[static_cast<qsizetype>(i)] = QLatin1Char(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
      }
      if (lowerCaseNames.contains(lowered)) found.append(QString::fromLatin1(name, static_cast<qsizetype>(length)));
    } else {
      const QString decoded = QFile::decodeName(name);
      if (lowerCaseNames.contains(decoded.toLower())) found.append(decoded);
    }
  }
  closedir(dir);
  return found;
}

}  // namespace vexa
