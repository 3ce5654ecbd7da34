#include "platform/read_only_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

ReadOnlyFile::ReadOnlyFile(const QString& path) {
  // Without waiting: a fifo opens at once, with or without a writer, and is
  // then refused below. Not inherited by a program started meanwhile.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    kind_ = error == ENOENT || error == ENOTDIR ? OpenedKind::Missing : OpenedKind::Failed;
    error_ = qt_error_string(error);
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error_ = qt_error_string(errno);
    ::close(fd);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    kind_ = S_ISDIR(st.st_mode) ? OpenedKind::Folder : OpenedKind::NotAFile;
    ::close(fd);
    return;
  }
  kind_ = OpenedKind::File;
  fd_ = fd;
  size_ = static_cast<qint64>(st.st_size);
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vexa
