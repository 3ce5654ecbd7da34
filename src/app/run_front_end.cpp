#include "app/run_front_end.h"

#include "common/settings_store.h"
#include "core/launcher/single_instance.h"
#include "platform/joystick.h"
#include "platform/platform.h"

#include <QApplication>
#include <QScreen>

namespace vexa {

int RunFrontEnd(int argc, char** argv, Layout layout) {
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);

  // A second start of the same program ends here, silently.
  SingleInstance instance(layout == Layout::Wide ? QStringLiteral("VexaFE2") : QStringLiteral("VexaFE"));
  if (!instance.TryAcquire()) return 0;

  SettingsStore settings;
  std::unique_ptr<Platform> platform = CreatePlatform();
  std::unique_ptr<Joysticks> joysticks = CreateJoysticks();
  formMain window(settings, *platform, layout);
  window.SetJoysticks(joysticks.get());
  window.Load();
  if (const QScreen* screen = window.screen()) {
    // Centred on the screen, as the window was designed.
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  window.show();
  return app.exec();
}

}  // namespace vexa
