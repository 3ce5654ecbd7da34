// "--play": from the program being started to the emulator running, for a
// launcher that starts a game through the front end. The emulator here prints
// the moment it runs (launch_bench_emulator). Compare the median with starting
// the program and pressing Enter: window_start_bench's start to the window
// mapped plus launch_bench's Enter to the emulator running, run beside it.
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
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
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
      !Write(home.path() + "/config/VexaFE/VexaFE.ini", ("[Settings]\nAppPath=" + emu + "\nUseJoystick=0\n").toUtf8())) {
    std::fprintf(stderr, "play_command_bench: cannot lay out the emulator folder\n");
    return 1;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", home.path() + "/config");
  env.insert("XDG_RUNTIME_DIR", runtime);

  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QFile::remove(emu + "output.txt");
    QProcess program;
    program.setProcessEnvironment(env);
    const long long started = MonotonicNs();
    program.start(VEXA_FE2_PROGRAM, {"--play", "2"});
    if (!program.waitForFinished(30000) || program.exitCode() != 0) {
      std::fprintf(stderr, "play_command_bench: the start failed: %s\n", program.readAllStandardError().constData());
      return 1;
    }
    QFile output(emu + "output.txt");
    if (!output.open(QIODevice::ReadOnly)) return 1;
    const long long running = output.readAll().trimmed().toLongLong();
    ms.push_back(static_cast<double>(running - started) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%d runs, VexaFE2 --play from process start to the emulator running: median %.1f ms, least %.1f ms, "
              "most %.1f ms\n",
              runs, ms[ms.size() / 2], ms.front(), ms.back());
  xcb_disconnect(holder);
  return 0;
}
