// Which platform objects the front end gets: by the window system Qt runs on
// and by what the build has.
#include "common/settings_store.h"
#include "platform/joystick.h"
#include "platform/platform.h"

#ifdef VEXA_HAVE_SDL2
#include "platform/sdl/sdl_joysticks.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace vexa {

std::unique_ptr<Platform> CreatePlatform() {
#ifdef _WIN32
  return CreateWin32Platform();
#else
  // The platform Qt really runs on decides: under Wayland (or offscreen) there
  // is no X11 window of ours to take another program's window into.
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    if (auto x11 = CreateX11Platform()) return x11;
  }
  return std::make_unique<NullPlatform>();
#endif
}

namespace {

QString PortableSettingsPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/VexaFE.ini"); }

}  // namespace

bool PortableSetUp() {
  // Whatever bears the name (a folder, a link to a device or to nowhere) is
  // meant as the settings: the store says what is wrong with it, rather than
  // the user's own settings being used and changed behind the user's back.
  const QFileInfo file(PortableSettingsPath());
  return file.exists() || file.isSymLink();
}

std::unique_ptr<SettingsStore> CreateSettingsStore() {
  // On every system: the settings travel with the folder.
  if (PortableSetUp()) {
    return std::make_unique<IniSettingsStore>(PortableSettingsPath(), IniSettingsStore::Origin::Portable);
  }
#ifdef _WIN32
  return CreateRegistrySettingsStore();
#else
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return std::make_unique<IniSettingsStore>(base + QStringLiteral("/VexaFE/VexaFE.ini"));
#endif
}

std::unique_ptr<Joysticks> CreateJoysticks() {
#ifdef VEXA_HAVE_SDL2
  return std::make_unique<SdlJoysticks>();
#else
  return std::make_unique<NullJoysticks>();
#endif
}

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
