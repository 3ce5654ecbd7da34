#include "platform/platform.h"

namespace vexa {

QByteArray PreferredQtPlatform(const std::function<QByteArray(const char*)>& env) {
#ifdef _WIN32
  (void)env;
  return {};
#else
  if (!env("QT_QPA_PLATFORM").isEmpty()) return {};
  // A Wayland session: either variable says so (WAYLAND_DISPLAY may be unset
  // when the compositor's socket has its default name).
  const bool wayland = !env("WAYLAND_DISPLAY").isEmpty() || env("XDG_SESSION_TYPE") == "wayland";
  if (!wayland || env("DISPLAY").isEmpty()) return {};
  return QByteArrayLiteral("xcb");
#endif
}

}  // namespace vexa
