#include "common/files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable
#endif
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace vexa {

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  return info.exists() && info.isFile() && info.size() > 0;
}

bool PathExists(const QString& path) {
  return !path.isEmpty() && QFileInfo::exists(path);
}

bool IsRegularFile(const QString& path) {
  return !path.isEmpty() && QFileInfo(path).isFile();
}

FileRead ReadRegularFile(const QString& path, QByteArray* bytes) {
  bytes->clear();
  if (path.isEmpty()) return FileRead::Missing;
  QFile file;
#ifdef _WIN32
  const QFileInfo info(path);
  if (!info.exists()) return FileRead::Missing;
  if (info.isDir()) return FileRead::Folder;
  if (!info.isFile()) return FileRead::NotRegularFile;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return FileRead::Failed;
#else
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
#endif
  *bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    bytes->clear();
    return FileRead::Failed;
  }
  return FileRead::Done;
}

QByteArray ReadFileBytes(const QString& path) {
  QByteArray bytes;
  ReadRegularFile(path, &bytes);
  return bytes;
}

ReadOutcome ReadExistingFile(const QString& path, QByteArray* bytes) {
  switch (ReadRegularFile(path, bytes)) {
    case FileRead::Done:
      return {bytes->isEmpty() ? ReadOutcome::Absent : ReadOutcome::Read};
    case FileRead::Missing:
      return {ReadOutcome::Absent};
    case FileRead::Folder:
    case FileRead::NotRegularFile:
    case FileRead::Failed:
      break;
  }
  return {ReadOutcome::Unreadable};
}

WriterHold WriterHoldOn(const QString& path) {
#ifdef _WIN32
  // A writer's handle shares no writing: one that would share none fails beside it.
  const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? WriterHold::Held : WriterHold::Unknown;
  }
  CloseHandle(handle);
  return WriterHold::None;
#else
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
#endif
}

namespace {

// The regular file a write to `path` should replace: the path itself, or the
// end of its chain of links, as editors do. Empty, with the reason, when the
// path or the link's end is something else (a folder, fifo, device) or a
// read-only file.
QString WriteTarget(const QString& path, QString* error) {
  const auto refuse = [&](const QString& reason) {
    if (error) *error = reason;
    return QString();
  };
  QString target = path;
  for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
    if (hops == 40) return refuse(QStringLiteral("%1: too many levels of symbolic links").arg(path));
    target = QFileInfo(target).symLinkTarget();
  }
  const QFileInfo info(target);
  if (!info.exists()) return target;  // a new file, or a link to a file yet to be made
  if (!info.isFile()) return refuse(QStringLiteral("%1 is not a regular file").arg(target));
  constexpr QFile::Permissions kAnyWrite =
      QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;  // the mode bits, whoever we are
  if (!(info.permissions() & kAnyWrite)) return refuse(QStringLiteral("%1 is read-only").arg(target));
  return target;
}

}  // namespace

namespace {

// How long a file of our temporary naming must have gone unwritten before it
// counts as left behind: a writer holds its file a moment after making it.
constexpr qint64 kLeftoverAgeSeconds = 10;

QString TempPathFor(const QString& target) {
  static std::atomic<unsigned> count{0};
  return target + QStringLiteral(".~%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(++count);
}

// Removes the temporary files of earlier writes of `target` whose programs were
// killed meanwhile: only names of our own pattern for this target, and only
// those no program holds and nobody wrote to for a while.
// "<name>.~<digits>-<digits>.tmp": a copy of `name` this program began to
// write. (Matched by hand, and the folder read without a name filter, which
// is a regular expression inside Qt: Qt's regular expressions in threads that
// end at the same moment crash Qt built with MinGW.)
bool IsLeftoverOf(const QString& candidate, const QString& name) {
  const QString head = name + QStringLiteral(".~");
  const QLatin1StringView tail(".tmp");
  if (candidate.size() <= head.size() + tail.size() || !candidate.startsWith(head) || !candidate.endsWith(tail)) {
    return false;
  }
  const QStringView middle = QStringView(candidate).mid(head.size(), candidate.size() - head.size() - tail.size());
  const qsizetype dash = middle.indexOf(u'-');
  const auto digits = [](QStringView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  return dash > 0 && digits(middle.left(dash)) && digits(middle.mid(dash + 1));
}

void RemoveLeftovers(const QString& target) {
  const QFileInfo info(target);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QDirIterator it(info.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!IsLeftoverOf(it.fileName(), info.fileName())) continue;
    const QFileInfo leftover = it.fileInfo();
    if (leftover.isSymLink() || qAbs(leftover.lastModified().toUTC().secsTo(now)) < kLeftoverAgeSeconds) continue;
    // On Windows the removal itself fails while its writer has it open.
    if (WriterHoldOn(path) != WriterHold::Held) QFile::remove(path);
  }
}

// Forces the written bytes onto the disk before the file takes the old one's place.
bool SyncToDisk(QFile& file) {
#ifdef _WIN32
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
  return ::fsync(file.handle()) == 0;
#endif
}

// Writes `bytes` to a new file beside `target` and puts it in the target's
// place. `replacing` tells whether it got as far as that last step.
bool WriteAndReplace(const QString& target, const QByteArray& bytes, QString* error, bool* replacing) {
  *replacing = false;
  const auto failWith = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  QFile file;
  // A name left by an earlier program of the same process id is passed over.
  for (int attempt = 0;; ++attempt) {
    file.setFileName(TempPathFor(target));
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) break;
    if (attempt == 20 || !QFileInfo::exists(file.fileName())) return failWith(file.errorString());
  }
  const QString temp = file.fileName();
  const auto discard = [&](const QString& reason) {
    file.close();
    QFile::remove(temp);
    return failWith(reason);
  };
#ifndef _WIN32
  // Held until the file is in its place, so that no other program takes it
  // for one left behind; a file system without flock just goes unheld.
  ::flock(file.handle(), LOCK_EX | LOCK_NB);
#endif
  // The replaced file's permissions stay; a new one gets the user's defaults.
  if (QFileInfo::exists(target)) file.setPermissions(QFileInfo(target).permissions());
  // A short write or a failed flush (a full disk) must not replace the file
  // with a cut-off copy.
  if (file.write(bytes) != bytes.size() || !file.flush() || !SyncToDisk(file)) return discard(file.errorString());
  *replacing = true;
#ifdef _WIN32
  file.close();
  if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(temp).utf16()),
                   reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const QString reason = qt_error_string(static_cast<int>(GetLastError()));
    QFile::remove(temp);
    return failWith(reason);
  }
#else
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
    return discard(qt_error_string(errno));
  }
  file.close();
#endif
  return true;
}

}  // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  const QString target = WriteTarget(path, error);
  if (target.isEmpty()) return false;
  RemoveLeftovers(target);
  bool replacing = false;
#ifdef _WIN32
  // Windows cannot replace a file while someone reads it (the other front end,
  // the emulator, a virus scanner); they hold it for moments: try again for a
  // while before giving up.
  QDeadlineTimer deadline(1000);
  while (!WriteAndReplace(target, bytes, error, &replacing)) {
    if (!replacing || deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
#else
  return WriteAndReplace(target, bytes, error, &replacing);
#endif
}

QStringList FolderEntriesNamed(const QString& folder, const QSet<QString>& lowerCaseNames) {
  QStringList found;
  if (folder.isEmpty() || lowerCaseNames.isEmpty()) return found;
#ifdef _WIN32
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (lowerCaseNames.contains(it.fileName().toLower())) found.append(it.fileName());
  }
#else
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
#endif
  return found;
}

bool CopyFileOver(const QString& source, const QString& target) {
  QFile in(source);
  if (!IsRegularFile(source) || target.isEmpty() || !in.open(QIODevice::ReadOnly)) return false;
  if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return true;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return false;
  return WriteFileAtomic(target, bytes);
}

bool DeleteFileQuiet(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return true;
  return QFile::remove(path);
}

}  // namespace vexa
