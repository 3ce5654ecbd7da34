#pragma once
// The steps of reading and replacing a file that each system takes its own
// way, for files.cpp: defined in files_posix.cpp and in files_win32.cpp.

#include "common/files.h"

#include <QFile>
#include <QString>

namespace vexa {

// Opens the path in `file` for reading when it names a regular file, without
// ever waiting on something that is none; Done when `file` is open.
FileRead OpenRegularFile(const QString& path, QFile& file);

// Marks the new file open in `file` as held by its writer until it is closed,
// as WriterHoldOn tells.
void HoldWhileWriting(QFile& file);

// Forces the bytes written to `file` onto the disk.
bool SyncToDisk(QFile& file);

// Puts the written file open in `file` in the place of `target`, and closes it.
// On failure `reason` says why, and the file stays where it was.
bool MoveOver(QFile& file, const QString& target, QString* reason);

}  // namespace vexa
