#include "common/files.h"

#include "common/files_system.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>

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
  if (const FileRead opened = OpenRegularFile(path, file); opened != FileRead::Done) return opened;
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
  // Held until the file is in its place, so that no other program takes it
  // for one left behind.
  HoldWhileWriting(file);
  // The replaced file's permissions stay; a new one gets the user's defaults.
  if (QFileInfo::exists(target)) file.setPermissions(QFileInfo(target).permissions());
  // A short write or a failed flush (a full disk) must not replace the file
  // with a cut-off copy; the bytes are on the disk before the file takes the
  // old one's place.
  if (file.write(bytes) != bytes.size() || !file.flush() || !SyncToDisk(file)) return discard(file.errorString());
  *replacing = true;
  if (QString reason; !MoveOver(file, target, &reason)) return discard(reason);
  return true;
}

}  // namespace

bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  const QString target = WriteTarget(path, error);
  if (target.isEmpty()) return false;
  RemoveLeftovers(target);
  bool replacing = false;
  // A file that cannot be replaced because another program reads it (the
  // other front end, the emulator, a virus scanner) is held for moments: try
  // again for a while before giving up.
  QDeadlineTimer deadline(kBusyFileRetryMs);
  while (!WriteAndReplace(target, bytes, error, &replacing)) {
    if (!replacing || deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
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
