// "--play": from the program being started to the emulator running, for a
// launcher that starts a game through the front end, against starting the
// program and pressing Enter as soon as its window is mapped, run by run in
// turn. The emulator here prints the moment it runs (launch_bench_emulator).
//
// Usage: xvfb-run -a play_command_bench [runs]   (15 by default; the real
// window system, as a launcher would start it). The benchmark holds a
// connection to the X server of its own for the whole run: Xvfb by default
// starts afresh each time its last client leaves, which would be timed with
// every start.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fprintf(stderr, "play_command_bench: no DISPLAY; run it under xvfb-run -a\n");
    return 1;
  }
  xcb_connection_t* holder = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(holder)) {
    std::fprintf(stderr, "play_command_bench: the X server does not answer\n");
    return 1;
  }
  QTemporaryDir home;
  const QString emu = home.path() + "/emu/";
  const QString runtime = home.path() + "/runtime";
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QDir().mkpath(emu);
  if (!QFile::copy(VEXA_LAUNCH_BENCH_EMULATOR, emu + "Vexa.exe") ||
      !Write(home.path() + "/config/VexaFE/VexaFE.ini", ("[Settings]\nAppPath=" + emu + "\nUseJoystick=0\nLastUsedGame=1\n").toUtf8())) {
    std::fprintf(stderr, "play_command_bench: cannot lay out the emulator folder\n");
    return 1;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  env.insert("XDG_RUNTIME_DIR", runtime);

  // The window's side: the program started bare, its window mapped, given the
  // keyboard and Enter pressed (xdotool, as fast as a press can come), the
  // restored game being game 2 as well.
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(holder)).data;
  const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(holder, screen->root, XCB_CW_EVENT_MASK, &substructure);
  xcb_flush(holder);
  const QString xdotool = QStandardPaths::findExecutable("xdotool");
  if (xdotool.isEmpty()) {
    std::fprintf(stderr, "play_command_bench: xdotool is needed to press Enter\n");
    return 1;
  }
  const auto emulatorRan = [&](long long started, double* result) {
    QFile output(emu + "output.txt");
    for (int wait = 0; wait < 5000; ++wait) {
      if (output.open(QIODevice::ReadOnly)) {
        const QByteArray text = output.readAll().trimmed();
        output.close();
        if (!text.isEmpty()) {
          *result = static_cast<double>(text.toLongLong() - started) / 1e6;
          return true;
        }
      }
      QThread::msleep(1);
    }
    return false;
  };

  std::vector<double> play;
  std::vector<double> window;
  for (int i = 0; i < runs; ++i) {
    QFile::remove(emu + "output.txt");
    {
      QProcess program;
      program.setProcessEnvironment(env);
      const long long started = MonotonicNs();
      program.start(VEXA_FE2_PROGRAM, {"--play", "2"});
      double ms = 0;
      if (!program.waitForFinished(30000) || program.exitCode() != 0 || !emulatorRan(started, &ms)) {
        std::fprintf(stderr, "play_command_bench: --play failed: %s\n", program.readAllStandardError().constData());
        return 1;
      }
      play.push_back(ms);
    }
    QFile::remove(emu + "output.txt");
    {
      while (xcb_generic_event_t* stale = xcb_poll_for_event(holder)) free(stale);
      QProcess program;
      program.setProcessEnvironment(env);
      const long long started = MonotonicNs();
      program.start(VEXA_FE2_PROGRAM, {});
      xcb_window_t shown = 0;
      while (!shown) {
        xcb_generic_event_t* event = xcb_wait_for_event(holder);
        if (!event) return 1;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
          if (!map->override_redirect) shown = map->window;
        }
        free(event);
      }
      xcb_set_input_focus(holder, XCB_INPUT_FOCUS_POINTER_ROOT, shown, XCB_CURRENT_TIME);
      xcb_flush(holder);
      QProcess::execute(xdotool, {"key", "Return"});
      double ms = 0;
      const bool ran = emulatorRan(started, &ms);
      program.terminate();
      program.waitForFinished(10000);
      if (!ran) {
        std::fprintf(stderr, "play_command_bench: Enter in the window started nothing\n");
        return 1;
      }
      window.push_back(ms);
    }
  }
  const auto report = [](const char* what, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("  %-44s median %6.1f ms, least %6.1f ms, most %6.1f ms\n", what, ms[ms.size() / 2], ms.front(),
                ms.back());
  };
  std::printf("%d interleaved runs, from process start to the emulator running:\n", runs);
  report("VexaFE2 --play 2", play);
  report("VexaFE2, its window mapped, then Enter", window);
  std::printf("--play / window and Enter: %.2f (goal: at most 1.0)\n", play[play.size() / 2] / window[window.size() / 2]);
  xcb_disconnect(holder);
  return 0;
}
