#pragma once
// File operations: reading whole regular files without ever blocking on a fifo,
// replacing a file atomically, and small checks and copies that fail quietly and
// only say whether they worked. What differs by system is defined in
// files_posix.cpp and in files_win32.cpp, the build taking its system's.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vexa {

// The folder separator of paths the front end builds: "\\" on Windows, "/" elsewhere.
extern const QChar kSep;

// A folder name as the system's file names compare: lower-cased on Windows,
// whose file names know no case; unchanged elsewhere, where the case is part
// of the name.
QString FoldFileNameCase(const QString& name);

// How long a file that another program holds for a moment is tried again: on
// Windows a file can be neither opened nor replaced while another program
// replaces or reads it; elsewhere nothing holds a file so, and nothing waits.
extern const int kBusyFileRetryMs;

// True when the file exists and is longer than zero bytes; false when it is
// missing, empty or cannot be measured.
bool FileExists(const QString& path);

// True when something (file or folder) exists at the path.
bool PathExists(const QString& path);

// True when the path names a regular file (after following links). Nothing else
// is read: a fifo would block the reader, a device may never end.
bool IsRegularFile(const QString& path);

// What reading a whole file found. The kind is that of what was opened, not of
// what the path named a moment before: a fifo put in a file's place meanwhile
// is refused, never read.
enum class FileRead { Done, Missing, Folder, NotRegularFile, Failed };
// Reads all bytes of the regular file at the path into `bytes` (empty unless
// Done). Opens without waiting (a fifo would block the opener for ever).
FileRead ReadRegularFile(const QString& path, QByteArray* bytes);

// All bytes of a regular file; empty when it is missing, no regular file, or
// cannot be read.
QByteArray ReadFileBytes(const QString& path);

// What reading a file that may be absent found; true when it was read.
// Absent: nothing is at the path, or the file is empty (FileExists is false).
// Unreadable: something is there that cannot be read: a folder, a fifo or
// device, a file the system will not open or read for us.
struct ReadOutcome {
  enum Kind { Read, Absent, Unreadable };
  Kind kind = Absent;
  explicit operator bool() const { return kind == Read; }
};

// Reads all bytes of the file into `bytes` when it exists (FileExists); they
// are empty otherwise.
ReadOutcome ReadExistingFile(const QString& path, QByteArray* bytes);

// Whether a program holds the file while it writes it: the hold an atomic write
// keeps on its new file, and QLockFile on its lock file (Unix: flock, or a POSIX
// lock on a network file system; Windows: a handle that shares no writing).
// Unknown when the system cannot tell, or the file cannot be opened.
enum class WriterHold { None, Held, Unknown };
WriterHold WriterHoldOn(const QString& path);

// Replaces the file atomically: the new content takes the old one's place only
// once it is complete and flushed. A symbolic link is followed to the regular
// file it names (the link stays); a link to anything else, a path that is no
// regular file, and a read-only file are refused. On failure the old file is
// left as it was and, when given, `error` receives the reason.
// The new content is written to "<name>.~<process id>-<count>.tmp" beside the
// file, held while it is written. Such files of the same target that a killed
// program left behind (held by nobody, untouched for a while) are removed first.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The entries of a folder whose names, lower-cased, are among `lowerCaseNames`,
// as they are spelt on disk. The folder is listed once and no entry is looked
// at (no stat per entry), so a folder of tens of thousands costs little.
QStringList FolderEntriesNamed(const QString& folder, const QSet<QString>& lowerCaseNames);

// Copies source over target (replacing it), byte for byte. Fails quietly.
bool CopyFileOver(const QString& source, const QString& target);

// Deletes a file. A missing file counts as success.
bool DeleteFileQuiet(const QString& path);

}  // namespace vexa
