// The joysticks through the real windows (offscreen), SDL read for real with a
// virtual joystick in place of a device:
//   1. press to assign: from the SDL button event to the controller dialog's
//      list showing the new entry, beside the same from a key press (the
//      window's own share) and beside a reader that polls every millisecond;
//   2. the CPU the front end spends idle with its main window shown: without
//      joysticks (the baseline), reading an attached joystick, not reading it,
//      and, for comparison, a thread blocked in SDL_WaitEventTimeout, which
//      SDL serves by looking at the devices every millisecond.
//
// Usage: joystick_bench [presses] [idle seconds]   (100 presses, 10 s by default)

#include "common/settings_store.h"
#include "core/controller/input_keys.h"
#include "dialogs/controller/form_controller.h"
#include "main_window/form_main.h"
#include "platform/joystick.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_joysticks.h"

#include <SDL.h>

#include "bench_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace vexa;
using bench::CpuSeconds;
using bench::Stats;
using bench::Summarise;

void Print(const char* what, const Stats& s) {
  std::printf("  %-52s median %6.2f ms   p95 %6.2f ms   max %6.2f ms\n", what, s.median, s.p95, s.max);
}

bool WaitUntil(const std::function<bool()>& done, int ms = 3000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// The time from setting a virtual button to the dialog's list showing it. The
// joystick is read all along (as while the main window is in front), and each
// press comes `pauseMs` plus a random part of the reading interval after the
// last one, as a player's presses fall anywhere between two readings.
std::vector<double> PadToEntry(formController& d, SdlJoysticks& pads, SDL_Joystick* joystick, int presses,
                               int pauseMs) {
  std::vector<double> ms;
  const auto lease = pads.KeepReading();
  if (!WaitUntil([&] { return pads.Count() >= 1; })) return ms;
  for (int i = 0; i < presses; ++i) {
    const int button = 1 + i % 16;
    d.StartCapture(8);
    QTest::qWait(pauseMs + QRandomGenerator::global()->bounded(40));
    QElapsedTimer clock;
    clock.start();
    SDL_JoystickSetVirtualButton(joystick, button - 1, 1);
    while (d.CapturingList() >= 0 && clock.elapsed() < 3000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    SDL_JoystickSetVirtualButton(joystick, button - 1, 0);
  }
  return ms;
}

std::vector<double> KeyToEntry(formController& d, int presses) {
  std::vector<double> ms;
  for (int i = 0; i < presses; ++i) {
    d.StartCapture(8);
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, 111, 0, 0);  // X11's Up
    QApplication::sendEvent(d.cmbKey[8], &press);
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  return ms;
}

double IdleCpuPercent(int seconds) {
  // Past the time after which an untouched joystick is read at the idle pace.
  QTest::qWait(static_cast<int>(SdlJoysticks::kIdleAfter.count()) + 500);
  const double before = CpuSeconds();
  QElapsedTimer clock;
  clock.start();
  QTest::qWait(seconds * 1000);
  return (CpuSeconds() - before) / (static_cast<double>(clock.elapsed()) / 1000.0) * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const int idleSeconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

  QTemporaryDir folder;
  IniSettingsStore settings(folder.filePath(QStringLiteral("VexaFE.ini")));
  NullPlatform platform;
  DialogContext context;
  context.AppPath = folder.path() + QLatin1Char('/');
  context.Shell = &platform;
  context.Settings = &settings;

  std::printf("Press to assign, %d presses each:\n", presses);
  {
    formController d(context);
    d.show();
    Print("key press -> entry (the window's share)", Summarise(KeyToEntry(d, presses)));
  }
  for (const auto interval : {SdlJoysticks::kPollInterval, std::chrono::milliseconds(1)}) {
    SdlJoysticks pads(interval);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    context.Pads = &pads;
    formController d(context);
    d.show();
    char what[80];
    std::snprintf(what, sizeof what, "SDL button -> entry, in use (every %lld ms)",
                  static_cast<long long>(interval.count()));
    Print(what, Summarise(PadToEntry(d, pads, joystick, presses, 0)));
    if (interval == SdlJoysticks::kPollInterval) {
      std::snprintf(what, sizeof what, "SDL button -> entry, after a pause (every %lld ms)",
                    static_cast<long long>(SdlJoysticks::kIdlePollInterval.count()));
      const int pause = static_cast<int>(SdlJoysticks::kIdleAfter.count()) + 200;
      Print(what, Summarise(PadToEntry(d, pads, joystick, std::max(presses / 10, 3), pause)));
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
  }

  std::printf("Idle CPU over %d s with the main window shown (all threads, %% of one core):\n", idleSeconds);
  formMain window(settings, platform, Layout::Wide);
  window.show();
  QApplication::setActiveWindow(&window);
  if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "the main window did not become active\n");
  std::printf("  %-52s %6.3f %%\n", "no joysticks (baseline)", IdleCpuPercent(idleSeconds));
  {
    SdlJoysticks pads;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
    window.SetJoysticks(&pads);
    WaitUntil([&] { return pads.Count() == 1; });
    std::printf("  %-52s %6.3f %%   (%s)\n", "a joystick attached and read", IdleCpuPercent(idleSeconds),
                pads.Reading() ? "reading" : "NOT reading");
    FrontEndSwitches off = window.Switches();
    off.UseJoystick = false;
    window.SetSwitches(off);
    std::printf("  %-52s %6.3f %%   (%s)\n", "the switch off: nothing read", IdleCpuPercent(idleSeconds),
                pads.Reading() ? "reading" : "not reading");
    window.SetJoysticks(nullptr);
    SDL_JoystickDetachVirtual(index);
  }
  {
    // What the reader would cost if it waited in SDL_WaitEventTimeout.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    std::atomic<bool> quit{false};
    std::thread waiter([&] {
      SDL_Event event;
      while (!quit) SDL_WaitEventTimeout(&event, 100);
    });
    std::printf("  %-52s %6.3f %%\n", "for comparison: SDL_WaitEventTimeout", IdleCpuPercent(idleSeconds));
    quit = true;
    waiter.join();
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  return 0;
}
