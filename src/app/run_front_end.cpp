#include "app/run_front_end.h"

#include "common/settings_store.h"
#include "core/launcher/single_instance.h"
#include "platform/platform.h"

#include <QApplication>
#include <QScreen>

namespace vexa {

int RunFrontEnd(int argc, char** argv, Layout layout) {
  // In a Wayland session the front end runs through XWayland, where the
  // emulator's window (an X11 one) can be taken into the bezel.
  const QByteArray qtPlatform = PreferredQtPlatform([](const char* name) { return qgetenv(name); });
  if (!qtPlatform.isEmpty()) qputenv("QT_QPA_PLATFORM", qtPlatform);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);

  // A second start of the same program ends here, silently.
  SingleInstance instance(layout == Layout::Wide ? QStringLiteral("VexaFE2") : QStringLiteral("VexaFE"));
  if (!instance.TryAcquire()) return 0;

  SettingsStore settings;
  std::unique_ptr<Platform> platform = CreatePlatform();
  formMain window(settings, *platform, layout);
  window.Load();
  if (const QScreen* screen = window.screen()) {
    // Centred on the screen, as the window was designed.
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  window.show();
  return app.exec();
}

}  // namespace vexa
