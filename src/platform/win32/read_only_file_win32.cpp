#include "platform/read_only_file.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>

namespace vexa {

ReadOnlyFile::ReadOnlyFile(const QString& path) {
  // Backup semantics open a folder too, so that it is told apart from a file
  // that cannot be read. Sharing everything: a reader keeps nobody out.
  const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                    GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    kind_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? OpenedKind::Missing : OpenedKind::Failed;
    error_ = qt_error_string(static_cast<int>(error));
    return;
  }
  // A pipe or a device ("NUL", "COM1") is no file, whatever the name says.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    kind_ = OpenedKind::NotAFile;
    CloseHandle(handle);
    return;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) {
    error_ = qt_error_string(static_cast<int>(GetLastError()));
    CloseHandle(handle);
    return;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    kind_ = OpenedKind::Folder;
    CloseHandle(handle);
    return;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    error_ = qt_error_string(static_cast<int>(GetLastError()));
    CloseHandle(handle);
    return;
  }
  kind_ = OpenedKind::File;
  fd_ = fd;
  size_ = static_cast<qint64>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
}

ReadOnlyFile::~ReadOnlyFile() {
  // Closes the handle too.
  if (fd_ >= 0) _close(fd_);
}

}  // namespace vexa
