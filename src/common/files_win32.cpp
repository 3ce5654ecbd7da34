// Files on Windows.

#include "common/files.h"

#include "common/files_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable
#endif
#include <io.h>
#include <windows.h>

namespace vexa {

const QChar kSep = u'\\';

// File names know no case here: a folder name is taken lower-cased.
QString FoldFileNameCase(const QString& name) { return name.toLower(); }

// Windows cannot replace a file while someone reads it (the other front end,
// the emulator, a virus scanner), nor open it for a moment while it is being
// replaced; they hold it for moments.
const int kBusyFileRetryMs = 1000;

FileRead OpenRegularFile(const QString& path, QFile& file) {
  const QFileInfo info(path);
  if (!info.exists()) return FileRead::Missing;
  if (info.isDir()) return FileRead::Folder;
  if (!info.isFile()) return FileRead::NotRegularFile;
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) return FileRead::Failed;
  return FileRead::Done;
}

WriterHold WriterHoldOn(const QString& path) {
  // A writer's handle shares no writing: one that would share none fails beside it.
  const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? WriterHold::Held : WriterHold::Unknown;
  }
  CloseHandle(handle);
  return WriterHold::None;
}

// The handle open for writing is the hold itself.
void HoldWhileWriting(QFile&) {}

bool SyncToDisk(QFile& file) {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
}

bool MoveOver(QFile& file, const QString& target, QString* reason) {
  // Closed first: the handle Qt opened would keep the file from being moved.
  file.close();
  if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(file.fileName()).utf16()),
                   reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *reason = qt_error_string(static_cast<int>(GetLastError()));
    return false;
  }
  return true;
}

QStringList FolderEntriesNamed(const QString& folder, const QSet<QString>& lowerCaseNames) {
  QStringList found;
  if (folder.isEmpty() || lowerCaseNames.isEmpty()) return found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    if (lowerCaseNames.contains(it.fileName().toLower())) found.append(it.fileName());
  }
  return found;
}

}  // namespace vexa
