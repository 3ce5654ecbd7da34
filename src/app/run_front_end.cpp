#include "app/run_front_end.h"

#include "app/deferred_icon_style.h"

#include "common/settings_store.h"
#include "core/launcher/single_instance.h"
#include "platform/joystick.h"
#include "platform/platform.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace vexa {

int RunFrontEnd(int argc, char** argv, Layout layout) {
  // In a Wayland session the front end runs through XWayland, where the
  // emulator's window (an X11 one) can be taken into the bezel.
  const QByteArray qtPlatform = PreferredQtPlatform([](const char* name) { return qgetenv(name); });
  if (!qtPlatform.isEmpty()) qputenv("QT_QPA_PLATFORM", qtPlatform);
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(true);
  QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));

  // A second start of the same program ends here, silently.
  std::optional<SingleInstance> instance(std::in_place,
                                         layout == Layout::Wide ? QStringLiteral("VexaFE2") : QStringLiteral("VexaFE"));
  if (!instance->TryAcquire()) return 0;

  const std::unique_ptr<SettingsStore> settings = CreateSettingsStore();
  std::unique_ptr<Platform> platform = CreatePlatform();
  std::unique_ptr<Joysticks> joysticks = CreateJoysticks();
  formMain window(*settings, *platform, layout);
  window.SetJoysticks(joysticks.get());
  window.Load();
  if (const QScreen* screen = window.screen()) {
    // Centred on the screen, as the window was designed.
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
  window.show();
  const int code = app.exec();

  // The window saved the state as it closed; from here on the program may be
  // started again.
  instance.reset();
  // A preview picture still being decoded (a large one takes seconds and much
  // memory) is not waited for: nothing of it is kept, and the user who closed
  // the window expects the program gone.
  if (!window.StopPreviewDecoding()) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}

}  // namespace vexa
