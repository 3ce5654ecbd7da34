#include "platform/platform.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include <QDir>

namespace vexa {

QString ShortPathOf(const QString& path) {
  const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
  wchar_t buffer[1024] = {};
  const DWORD n = GetShortPathNameW(wide.c_str(), buffer, static_cast<DWORD>(std::size(buffer)));
  if (n == 0 || n >= std::size(buffer) || buffer[0] == 0) return path;
  return QString::fromWCharArray(buffer);
}

namespace {

class Win32Platform : public Platform {
 public:
  quintptr FindTopLevelWindow(const QString& title) override {
    const std::wstring wide = title.toStdWString();
    return reinterpret_cast<quintptr>(FindWindowW(nullptr, wide.c_str()));
  }

  bool ShellOpen(const QString& target) override {
    const bool isAddress = target.contains(QStringLiteral("://"));
    const std::wstring wide = (isAddress ? target : QDir::toNativeSeparators(target)).toStdWString();
    const HINSTANCE r = ShellExecuteW(nullptr, nullptr, wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(r) > 32;
  }
};

}  // namespace

std::unique_ptr<Platform> CreatePlatform() {
  return std::make_unique<Win32Platform>();
}

}  // namespace vexa
#endif
