// The front end's start with "List Only Available Roms" on, over a roms folder
// of 50,000 files, against the same start over an empty roms folder. A start is
// what the user waits for: a process that builds the application and the main
// window, runs its start-up, shows it and draws it, then ends. Listing the
// folder should cost little beside that: the goal is a ratio of at most 1.2.
//
// Usage: startup_bench [runs] [files]   (21 runs and 50,000 files by default)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise; also reports the
// main window's start-up alone, in process, for the cost of the listing itself.

#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "main_window/form_main.h"
#include "platform/platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace vexa;

// The length by which the front end knows release 1.1, whose table has 71 games.
constexpr qint64 kRelease11Length = 664064;
// Every tenth of the release's 71 games has its archive.
constexpr int kGamesWithArchives = 8;

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// An emulator folder with its roms folder; `files` archives in it, the first
// of them those of every tenth game of the release, in varying case.
QString MakeEmulatorFolder(const QTemporaryDir& root, const QString& name, int files) {
  const QString app = root.path() + u'/' + name + u'/';
  QDir().mkpath(app + QStringLiteral("roms"));
  WriteFile(app + QStringLiteral("Vexa.exe"), QByteArray(kRelease11Length, '\0'));
  const QStringList& table = ReleaseTable(QStringLiteral("1.1"));
  int written = 0;
  for (int i = 0; i < table.size() && written < files; i += 10, ++written) {
    const QString romset = table[i].section(u'|', 1);
    WriteFile(app + QStringLiteral("roms/") + (i % 20 ? romset.toUpper() : romset) + QStringLiteral(".zip"), "PK");
  }
  for (int i = 0; written < files; ++i, ++written) {
    WriteFile(app + QStringLiteral("roms/other%1.zip").arg(i), "PK");
  }
  return app;
}

// The window built, its start-up run, shown and drawn; the seconds it took.
double WindowStartSeconds(const QString& settingsPath) {
  IniSettingsStore settings(settingsPath);
  NullPlatform platform;
  const auto begin = std::chrono::steady_clock::now();
  {
    formMain window(settings, platform, Layout::Wide);
    window.Load();
    window.show();
    QApplication::processEvents();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

QString MakeSettings(const QTemporaryDir& root, const QString& name, const QString& app) {
  const QString path = root.path() + u'/' + name + QStringLiteral(".ini");
  IniSettingsStore settings(path);
  settings.Set(QStringLiteral("Settings"), QStringLiteral("AppPath"), app);
  settings.Set(QStringLiteral("Settings"), QStringLiteral("ListAvailableGames"), QStringLiteral("1"));
  settings.Sync();
  return path;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A whole start in a process of its own (this program, told to start once).
double ProcessStartSeconds(const QString& settingsPath) {
  QElapsedTimer timer;
  timer.start();
  QProcess process;
  process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-once"), settingsPath});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    std::fprintf(stderr, "the start failed\n");
    std::exit(2);
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc == 3 && std::strcmp(argv[1], "--start-once") == 0) {
    int appArgc = 1;
    QApplication app(appArgc, argv);
    WindowStartSeconds(QString::fromLocal8Bit(argv[2]));
    return 0;
  }
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const int files = argc > 2 ? std::max(kGamesWithArchives, std::atoi(argv[2])) : 50000;

  QTemporaryDir root;
  struct Folder {
    int files;
    QString settings;
    std::vector<double> process, window;
  };
  // The folder of many files; the same archives of games alone (the same list
  // shows, so the difference is the listing's own cost); an empty folder (no
  // game listed).
  std::vector<Folder> folders;
  for (const int count : {files, kGamesWithArchives, 0}) {
    const QString name = QStringLiteral("roms%1").arg(count);
    folders.push_back(Folder{count, MakeSettings(root, name, MakeEmulatorFolder(root, name, count)), {}, {}});
  }
  // One start of each first, so that none pays alone for what the first start loads.
  for (Folder& folder : folders) ProcessStartSeconds(folder.settings);
  for (int i = 0; i < runs; ++i) {
    for (Folder& folder : folders) {
      folder.process.push_back(ProcessStartSeconds(folder.settings));
      folder.window.push_back(WindowStartSeconds(folder.settings));
    }
  }
  std::printf("filter on, median of %d runs       whole start   main window's start-up alone\n", runs);
  for (const Folder& folder : folders) {
    std::printf("  %6d files in the roms folder: %8.2f ms   %8.2f ms\n", folder.files,
                Median(folder.process) * 1000, Median(folder.window) * 1000);
  }
  const double many = Median(folders[0].process);
  const double ratio = many / Median(folders[2].process);
  std::printf("whole start, %d files / empty folder:        %.2f (goal: at most 1.2 -> %s)\n", files, ratio,
              ratio <= 1.2 ? "met" : "NOT met");
  std::printf("whole start, %d files / their %d archives alone: %.2f\n", files, kGamesWithArchives,
              many / Median(folders[1].process));
  return ratio <= 1.2 ? 0 : 1;
}
