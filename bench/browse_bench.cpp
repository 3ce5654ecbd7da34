// What holding the Down key through the game list costs when the games have
// pictures, against the same list without any: the process's CPU time (every
// thread, the decoder's too) for one pass through 200 games at a fast key
// repeat, the last game's picture shown. The goal is a ratio of at most 1.2.
//
// The pictures are what a screenshot folder holds: one small JPEG per game,
// and a set of three in a folder for every tenth game.
//
// Usage: browse_bench [runs]   (5 runs by default; the median is reported)
// Runs offscreen unless QT_QPA_PLATFORM says otherwise.

#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "widgets/click_label.h"

#include "bench_support.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace vexa;
using bench::CpuSeconds;

constexpr qint64 kRelease11Length = 664064;  // 71 built-in games
constexpr int kGames = 200;
constexpr int kKeyRepeatMs = 33;  // a fast key repeat, 30 a second

// Waits without spinning, so that the wait itself costs no CPU time.
void Sleep(int ms) {
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// An arcade screenshot's size, with some detail to decode.
QByteArray Screenshot(int seed) {
  QImage image(384, 224, QImage::Format_RGB32);
  image.fill(QColor::fromHsv(seed * 37 % 360, 200, 200));
  QPainter painter(&image);
  for (int i = 0; i < 40; ++i) {
    painter.fillRect((seed * 13 + i * 29) % 384, (seed * 7 + i * 17) % 224, 24, 16,
                     QColor::fromHsv((seed + i) * 53 % 360, 255, 255));
  }
  painter.end();
  return bench::JpegBytes(image);
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

// An emulator folder of 200 games, with a picture for every one or none at all.
QString MakeFolder(const QTemporaryDir& root, const QString& name, bool pictures) {
  const QString app = root.path() + u'/' + name + u'/';
  QDir().mkpath(app + QStringLiteral("shots"));
  Write(app + QStringLiteral("Vexa.exe"), QByteArray(kRelease11Length, '\0'));
  QByteArray list;
  for (int n = 72; n <= kGames; ++n) list += QStringLiteral("%1 Extra Game %1|extra%1\r\n").arg(n).toLatin1();
  Write(app + QStringLiteral("gamelist.txt"), list);
  if (!pictures) return app;
  const QStringList& table = ReleaseTable(QStringLiteral("1.1"));
  for (int n = 1; n <= kGames; ++n) {
    const QString romset = n <= table.size() ? table[n - 1].section(u'|', 1) : QStringLiteral("extra%1").arg(n);
    Write(app + QStringLiteral("shots/") + romset + QStringLiteral(".jpg"), Screenshot(n));
    if (n % 10 == 0) {
      QDir().mkpath(app + QStringLiteral("shots/") + romset);
      for (int i = 1; i <= 3; ++i) {
        Write(app + QStringLiteral("shots/%1/%2.jpg").arg(romset).arg(i), Screenshot(n * 10 + i));
      }
    }
  }
  return app;
}

bool WaitForPreview(const formMain& w) {
  QDeadlineTimer deadline(30000);
  while (w.PreviewLoading() && !deadline.hasExpired()) Sleep(2);
  return !w.PreviewLoading();
}

struct Pass {
  double cpu = 0;      // seconds of CPU time
  double perKey = 0;   // median milliseconds of the window thread per key
};

// One pass of the Down key through the whole list, from its first line.
Pass Browse(formMain& w) {
  w.cmbGames->setCurrentRow(0);
  WaitForPreview(w);
  Sleep(200);
  std::vector<double> handling;
  const double before = CpuSeconds();
  for (int n = 1; n < kGames; ++n) {
    QElapsedTimer key;
    key.start();
    QTest::keyClick(w.cmbGames, Qt::Key_Down);
    QCoreApplication::processEvents();
    handling.push_back(key.nsecsElapsed() / 1e6);
    Sleep(kKeyRepeatMs - static_cast<int>(key.elapsed()));
  }
  WaitForPreview(w);
  QCoreApplication::processEvents();
  Pass pass;
  pass.cpu = CpuSeconds() - before;
  std::sort(handling.begin(), handling.end());
  pass.perKey = handling[handling.size() / 2];
  if (w.cmbGames->currentRow() != kGames - 1) {
    std::fprintf(stderr, "the pass ended on line %d\n", w.cmbGames->currentRow() + 1);
    std::exit(1);
  }
  return pass;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  QTemporaryDir root;
  NullPlatform platform;
  struct Side {
    const char* name;
    bool pictures;
    std::vector<double> cpu;
    std::vector<double> perKey;
  };
  Side sides[] = {{"without pictures", false, {}, {}}, {"with pictures", true, {}, {}}};
  std::vector<std::unique_ptr<SettingsStore>> stores;
  std::vector<std::unique_ptr<formMain>> windows;
  for (Side& side : sides) {
    const QString folder = MakeFolder(root, side.pictures ? "pictures" : "plain", side.pictures);
    stores.push_back(std::make_unique<IniSettingsStore>(root.path() + "/config-" + side.name + "/VexaFE.ini"));
    stores.back()->Set("Settings", "AppPath", folder);
    stores.back()->Set("Settings", "LastUsedVersion", "1.1");
    windows.push_back(std::make_unique<formMain>(*stores.back(), platform, Layout::Wide));
    windows.back()->Load();
    if (windows.back()->cmbGames->count() != kGames) {
      std::fprintf(stderr, "expected %d games, got %d\n", kGames, windows.back()->cmbGames->count());
      return 1;
    }
    windows.back()->show();
  }
  // The two sides take turns, so that whatever else the machine does weighs on both alike.
  for (int run = 0; run < runs; ++run) {
    for (int i = 0; i < 2; ++i) {
      const Pass pass = Browse(*windows[i]);
      sides[i].cpu.push_back(pass.cpu);
      sides[i].perKey.push_back(pass.perKey);
    }
  }
  for (const Side& side : sides) {
    std::printf("%-17s CPU %7.1f ms a pass (median of %d), window thread %.2f ms a key\n", side.name,
                Median(side.cpu) * 1000, runs, Median(side.perKey));
  }
  const double ratio = Median(sides[1].cpu) / Median(sides[0].cpu);
  std::printf("Down through %d games, one key every %d ms: ratio %.2f (goal: at most 1.2)\n", kGames, kKeyRepeatMs,
              ratio);
  return 0;
}
