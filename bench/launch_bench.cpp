// "Play": from the Enter key in the game list to the emulator running, against
// a bare posix_spawn of the same program from the same process. The emulator
// here prints the moment it runs into its output file, which the front end
// captures, so each start is timed from the key press to the program's first
// instruction. The goal is a ratio of at most 1.2. The former start
// (QProcess::startDetached) is timed too, for comparison.
//
// Usage: launch_bench [runs]   (41 runs by default; the starts of one run follow
// each other, so that a busy machine weighs on all three alike)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "common/settings_store.h"
#include "common/files.h"
#include "main_window/form_main.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#ifndef VEXA_LAUNCH_BENCH_EMULATOR
#error "VEXA_LAUNCH_BENCH_EMULATOR (the small emulator's path) comes from bench/CMakeLists.txt"
#endif

namespace {

using namespace vexa;

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The moment the emulator printed, once its output is there; the bench ends
// when it never comes.
qint64 StartedAt(const QString& output) {
  for (int i = 0; i < 2000; ++i) {
    const QByteArray bytes = ReadFileBytes(output).trimmed();
    if (!bytes.isEmpty()) return bytes.toLongLong();
    QThread::usleep(500);
  }
  std::fprintf(stderr, "the emulator did not run\n");
  std::exit(2);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The same program, started bare: its output to the file, nothing else.
double SpawnMs(const QByteArray& program, const QByteArray& output) {
  QFile::remove(QString::fromLocal8Bit(output));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  char* argv[] = {const_cast<char*>(program.constData()), nullptr};
  const qint64 begin = NowNs();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "posix_spawn failed\n");
    std::exit(2);
  }
  posix_spawn_file_actions_destroy(&actions);
  const qint64 started = StartedAt(QString::fromLocal8Bit(output));
  waitpid(pid, nullptr, 0);
  return static_cast<double>(started - begin) / 1e6;
}

// The former way: a detached QProcess.
double StartDetachedMs(const QString& program, const QString& output) {
  QFile::remove(output);
  QProcess process;
  process.setProgram(program);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(output, QIODevice::Truncate);
  const qint64 begin = NowNs();
  if (!process.startDetached()) std::exit(2);
  return static_cast<double>(StartedAt(output) - begin) / 1e6;
}

// Enter in the game list of the real main window.
double PlayMs(formMain& window, const QString& output) {
  const qint64 begin = NowNs();
  QTest::keyClick(window.cmbGames, Qt::Key_Return);
  return static_cast<double>(StartedAt(output) - begin) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;

  QTemporaryDir root;
  const QString appPath = root.path() + QStringLiteral("/emu/");
  QDir().mkpath(appPath + QStringLiteral("roms"));
  const QString emulator = appPath + QStringLiteral("Vexa.exe");
  if (!QFile::copy(QStringLiteral(VEXA_LAUNCH_BENCH_EMULATOR), emulator)) {
    std::fprintf(stderr, "cannot copy the emulator\n");
    return 2;
  }
  // The files a game start passes, as a user's folder has them.
  WriteFileAtomic(appPath + QStringLiteral("vexa.cfg"), "--use-sound=yes\r\n");
  WriteFileAtomic(appPath + QStringLiteral("renderer.cfg"), "[Video]\r\n");
  const QString output = appPath + QStringLiteral("output.txt");
  const QString bare = root.path() + QStringLiteral("/bare.txt");

  IniSettingsStore settings(root.path() + QStringLiteral("/VexaFE.ini"));
  settings.Set(QStringLiteral("Settings"), QStringLiteral("AppPath"), appPath);
  NullPlatform platform;
  formMain window(settings, platform, Layout::Wide);
  window.Load();
  // The wait begins with a pass in which the front end sleeps, as it does for a
  // second by default; the emulator prints at once, so the wait ends after it.
  window.SetLaunchPassLength(100);
  window.show();
  QApplication::processEvents();
  window.cmbGames->setFocus();

  std::vector<double> play, spawn, detached;
  const QByteArray program = QFile::encodeName(emulator);
  // One of each first, so that none pays alone for what the first start loads.
  PlayMs(window, output);
  SpawnMs(program, QFile::encodeName(bare));
  StartDetachedMs(emulator, bare);
  // A start's aftermath (a forked copy of this process going away) must not
  // weigh on the next start: each begins after a pause.
  const auto settle = [] { QThread::msleep(50); };
  for (int i = 0; i < runs; ++i) {
    play.push_back(PlayMs(window, output));
    settle();
    spawn.push_back(SpawnMs(program, QFile::encodeName(bare)));
    settle();
    detached.push_back(StartDetachedMs(emulator, bare));
    settle();
  }
  const double ratio = Median(play) / Median(spawn);
  std::printf("%d runs, until the emulator runs    median      least\n", runs);
  std::printf("  Enter in the game list:          %8.3f ms %8.3f ms\n", Median(play), Least(play));
  std::printf("  bare posix_spawn:                %8.3f ms %8.3f ms\n", Median(spawn), Least(spawn));
  std::printf("  QProcess::startDetached:         %8.3f ms %8.3f ms\n", Median(detached), Least(detached));
  std::printf("Enter / bare posix_spawn: %.2f (goal: at most 1.2 -> %s)\n", ratio, ratio <= 1.2 ? "met" : "NOT met");
  return ratio <= 1.2 ? 0 : 1;
}
