#include "platform/console.h"

#include <QByteArray>

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace vexa {

#ifdef _WIN32
namespace {

// No handle from the starter, or one that leads to no file, pipe or console.
bool LeadsNowhere(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

DWORD StandardHandleOf(std::FILE* stream) { return stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE; }

}  // namespace
#endif

void UseStartersConsole() {
#ifdef _WIN32
  const bool output = LeadsNowhere(STD_OUTPUT_HANDLE);
  const bool error = LeadsNowhere(STD_ERROR_HANDLE);
  if (!output && !error) return;
  // Refused when there is no such console, or when this program is attached
  // to one already (wine attaches a window program to its starter's console).
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return;
  // Kept open for the rest of the run; PrintText writes there.
  if (output) SetStdHandle(STD_OUTPUT_HANDLE, console);
  if (error) SetStdHandle(STD_ERROR_HANDLE, console);
#endif
}

void PrintText(std::FILE* stream, const QString& text) {
#ifdef _WIN32
  const HANDLE handle = GetStdHandle(StandardHandleOf(stream));
  DWORD mode = 0;
  if (handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::fflush(stream);
    const std::wstring wide = text.toStdWString();
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#endif
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
}

}  // namespace vexa
