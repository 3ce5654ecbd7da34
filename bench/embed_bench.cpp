// How fast the front end reacts to the emulator's window on X11, through the
// real windows: the time from the window being shown to the bezel holding it
// (shown after the bezel opened, or during Play's wait, before it), and to
// Play's wait ending. Each is measured with the window system telling
// of the window (as the front end runs) and, as the baseline, with polling
// only (the bezel's 500 ms retry, Play's one-second passes).
//
// Needs an X server (run it under xvfb-run, with or without a window manager):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bench/embed_bench [runs]
// The "emulator" is a window of the benchmark's own, on a connection of its
// own, shown at a random moment; 15 runs by default.

#include "common/settings_store.h"
#include "core/catalogue/emulator.h"
#include "dialogs/bezel/form_bezel.h"
#include "main_window/form_main.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace vexa;

namespace {

// A platform that passes everything to another one but tells of no window
// change, so its users fall back on polling (for comparing the two).
class PollingPlatform : public Platform {
 public:
  explicit PollingPlatform(Platform& inner) : inner_(inner) {}
  quintptr FindTopLevelWindow(const QString& title) override { return inner_.FindTopLevelWindow(title); }
  QList<quintptr> TopLevelWindows(const QString& title) override { return inner_.TopLevelWindows(title); }
  bool ShellOpen(const QString& target) override { return inner_.ShellOpen(target); }
  Started StartEmulator(const EmulatorStart& start, QString* error = nullptr) override {
    return inner_.StartEmulator(start, error);
  }
  EmbeddedFrame EmbeddedWindowFrame() override { return inner_.EmbeddedWindowFrame(); }
  bool EmbedWindow(quintptr window, quintptr host) override { return inner_.EmbedWindow(window, host); }
  bool MoveEmbeddedWindow(quintptr window, const QRect& place) override {
    return inner_.MoveEmbeddedWindow(window, place);
  }
  void FocusEmbeddedWindow(quintptr window) override { inner_.FocusEmbeddedWindow(window); }
  std::unique_ptr<WindowWatch> WatchFocus(quintptr window, std::function<void()> gained) override {
    return inner_.WatchFocus(window, std::move(gained));
  }
  void ReleaseWindow(quintptr window) override { inner_.ReleaseWindow(window); }
  void KeepEscapeKey(quintptr window) override { inner_.KeepEscapeKey(window); }

 private:
  Platform& inner_;
};

// A window titled as the emulator's, created hidden and shown on demand.
class FakeEmulatorWindow {
 public:
  FakeEmulatorWindow() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    w_ = xcb_generate_id(c_);
    const uint32_t black = screen->black_pixel;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w_, screen->root, 100, 100, 320, 240, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &black);
    const QByteArray title(kEmulatorWindowTitle11.data(), kEmulatorWindowTitle11.size());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(title.size()), title.constData());
    Sync();
  }
  ~FakeEmulatorWindow() {
    xcb_destroy_window(c_, w_);
    Sync();
    xcb_disconnect(c_);
  }
  void Show() {
    xcb_map_window(c_, w_);
    Sync();
  }

 private:
  void Sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  xcb_connection_t* c_;
  xcb_window_t w_ = 0;
};

struct Stats {
  double median = 0, max = 0;
  int misses = 0;
};

Stats Summarise(std::vector<double> values, int misses) {
  Stats s;
  s.misses = misses;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.median = values[values.size() / 2];
  s.max = values.back();
  return s;
}

// From the window shown (after the bezel has opened) to the bezel holding it.
Stats BezelTakesItIn(Platform& shell, SettingsStore& settings, int runs) {
  std::vector<double> times;
  int misses = 0;
  for (int run = 0; run < runs; ++run) {
    DialogContext context;
    context.Settings = &settings;
    context.Shell = &shell;
    context.EntryText = QStringLiteral("1 Bench");
    formBezel bezel(context, QStringLiteral("VeXa - Bench"), QString());
    bezel.resize(1024, 768);
    bezel.show();
    if (!QTest::qWaitForWindowExposed(&bezel)) {
      ++misses;
      continue;
    }
    FakeEmulatorWindow window;
    QTest::qWait(100 + QRandomGenerator::global()->bounded(500));
    QElapsedTimer clock;
    window.Show();
    clock.start();
    QDeadlineTimer deadline(3000);
    while (!bezel.EmulatorWindow && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    if (bezel.EmulatorWindow) {
      times.push_back(clock.nsecsElapsed() / 1e6);
    } else {
      ++misses;
    }
    bezel.close();
  }
  return Summarise(times, misses);
}

// From the window shown, mid-wait, to Play's wait ending.
Stats PlayWaitEnds(Platform& shell, SettingsStore& settings, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    formMain w(settings, shell, Layout::Wide);
    w.Load();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) continue;  // not measured
    FakeEmulatorWindow window;
    QElapsedTimer clock;
    QTimer::singleShot(200 + QRandomGenerator::global()->bounded(700), &w, [&] {
      window.Show();
      clock.start();
    });
    w.Command1->click();  // returns when the wait is over
    times.push_back(clock.isValid() ? clock.nsecsElapsed() / 1e6 : -1);
  }
  return Summarise(times, 0);
}

// From the window shown, mid-wait, to the bezel that Play then opens holding it.
Stats PlayThenBezelHoldsIt(Platform& shell, SettingsStore& settings, int runs) {
  std::vector<double> times;
  int misses = 0;
  for (int run = 0; run < runs; ++run) {
    formMain w(settings, shell, Layout::Wide);
    w.Load();
    w.UseBezel = 1;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
      ++misses;
      continue;
    }
    FakeEmulatorWindow window;
    QElapsedTimer clock;
    QTimer::singleShot(200 + QRandomGenerator::global()->bounded(700), &w, [&] {
      window.Show();
      clock.start();
    });
    double held = -1;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* bezel = qobject_cast<formBezel*>(QApplication::activeModalWidget());
      if (!bezel) return;
      if (bezel->EmulatorWindow && held < 0) held = clock.nsecsElapsed() / 1e6;
      if (held >= 0 || (clock.isValid() && clock.hasExpired(3000))) bezel->close();
    });
    watch.start();
    w.Command1->click();  // returns when the bezel has closed
    watch.stop();
    if (held >= 0) {
      times.push_back(held);
    } else {
      ++misses;
    }
  }
  return Summarise(times, misses);
}

void Print(const char* what, const Stats& told, const Stats& polled) {
  std::printf("%-44s told: median %7.1f ms, max %7.1f ms%s | polling: median %7.1f ms, max %7.1f ms\n", what,
              told.median, told.max, told.misses ? " (some missed)" : "", polled.median, polled.max);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  std::unique_ptr<Platform> x11 = CreateX11Platform();
  if (!x11) {
    std::fprintf(stderr, "needs an X server\n");
    return 1;
  }
  PollingPlatform polling(*x11);

  // An emulator folder whose "emulator" starts and ends at once, writing
  // nothing: the wait ends on the window alone.
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/");
  QFile exe(folder + QStringLiteral("Vexa.exe"));
  if (!exe.open(QIODevice::WriteOnly) || exe.write("#!/bin/sh\nexit 0\n") < 0) return 1;
  exe.close();
  exe.setPermissions(exe.permissions() | QFile::ExeOwner);
  IniSettingsStore settings(dir.path() + QStringLiteral("/VexaFE.ini"));
  settings.Set(QStringLiteral("Settings"), QStringLiteral("AppPath"), folder);
  settings.Set(QStringLiteral("Settings"), QStringLiteral("LastUsedVersion"), QStringLiteral("0.9"));

  std::printf("%d runs each; the window is shown at a random moment\n", runs);
  Print("window shown -> held by the open bezel", BezelTakesItIn(*x11, settings, runs),
        BezelTakesItIn(polling, settings, runs));
  Print("window shown -> Play's wait over", PlayWaitEnds(*x11, settings, runs), PlayWaitEnds(polling, settings, runs));
  Print("window shown mid-wait -> held by Play's bezel", PlayThenBezelHoldsIt(*x11, settings, runs),
        PlayThenBezelHoldsIt(polling, settings, runs));
  return 0;
}
