#pragma once
// A file opened for reading without ever waiting on something that is no file.
// A fifo with nobody writing holds a plain open for ever, and one can take a
// file's place between a look at the path and the open: so the path is opened
// first, without waiting, and what was opened is judged after.

#include <QString>

namespace vexa {

enum class OpenedKind {
  File,      // a regular file, open
  Missing,   // nothing by that name
  Folder,
  NotAFile,  // a fifo, socket or device
  Failed,    // the system would not open it (see error())
};

// A regular file open for reading, as a C runtime descriptor (what QFile and
// zip_fdopen take). Anything else is closed again at once and only its kind
// is kept. The descriptor is closed when this goes, unless handed on.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const QString& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  OpenedKind kind() const { return kind_; }
  // -1 unless the kind is File (and it was not handed on).
  int descriptor() const { return fd_; }
  // The length of the file opened, in bytes.
  qint64 size() const { return size_; }
  // The system's reason, when the kind is Failed.
  QString error() const { return error_; }
  // Hands the descriptor to an owner that closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  OpenedKind kind_ = OpenedKind::Failed;
  int fd_ = -1;
  qint64 size_ = 0;
  QString error_;
};

}  // namespace vexa
