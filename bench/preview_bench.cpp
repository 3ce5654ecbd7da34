// How fast the preview shows a large picture, through the real main window
// (offscreen): the time from selecting a game to its picture being on the
// preview, beside a full-size QImage load of the same 12-megapixel JPEG; then
// the Down key held through 200 games that all have such a picture.
//
// Usage: preview_bench [runs]   (9 runs by default; the median is reported)

#include "common/settings_store.h"
#include "common/files.h"
#include "core/catalogue/catalogue.h"
#include "core/preview/preview.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "widgets/click_label.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace vexa;

constexpr qint64 kRelease11Length = 664064;  // 71 built-in games
constexpr int kGames = 200;
constexpr int kKeyRepeatMs = 33;  // a fast key repeat, 30 a second

// 4000 x 3000 of gradients, shapes and noise, so that the JPEG holds detail to
// decode, as a photograph does.
void WriteLargeJpeg(const QString& path, QColor tint) {
  QImage image(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgb((x / 16) & 0xFF, (y / 12) & 0xFF, (x + y) & 0xFF);
  }
  QPainter painter(&image);
  QRandomGenerator random(7);
  for (int i = 0; i < 4000; ++i) {
    painter.setBrush(QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    painter.drawEllipse(random.bounded(4000), random.bounded(3000), random.bounded(200), random.bounded(200));
  }
  painter.fillRect(0, 0, 400, 300, tint);
  painter.end();
  if (!image.save(path, "JPG", 90)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Ms(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

// Sleeps until the decoded picture's arrival wakes the event loop: a busy wait
// would take a core from the decoder.
bool WaitForPreview(const formMain& w) {
  QDeadlineTimer deadline(30000);
  QTimer wake;
  wake.start(100);
  while (w.PreviewLoading() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return !w.PreviewLoading() && !w.Image1->pixmap().isNull();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

  QTemporaryDir root;
  const QString appPath = root.path() + "/emu" + kSep;
  QDir(root.path()).mkpath("emu/shots");
  QFile exe(appPath + "Vexa.exe");
  if (!exe.open(QIODevice::WriteOnly) || !exe.resize(kRelease11Length)) return 1;
  exe.close();
  // Games 72 to 200 come from the extra list; every game has a picture, all
  // of them links to two large JPEGs that differ, so that each step decodes.
  QFile list(appPath + "gamelist.txt");
  if (!list.open(QIODevice::WriteOnly)) return 1;
  for (int n = 72; n <= kGames; ++n) list.write(QString("%1 Extra Game %1|extra%1\r\n").arg(n).toLatin1());
  list.close();
  const QString even = appPath + "large_even.jpg";
  const QString odd = appPath + "large_odd.jpg";
  WriteLargeJpeg(even, Qt::red);
  WriteLargeJpeg(odd, Qt::blue);
  std::printf("picture: 4000 x 3000 JPEG, %lld bytes\n", static_cast<long long>(QFileInfo(even).size()));

  IniSettingsStore settings(root.path() + "/config/VexaFE.ini");
  settings.Set("Settings", "AppPath", appPath);
  settings.Set("Settings", "LastUsedVersion", "1.1");
  NullPlatform platform;
  formMain w(settings, platform, Layout::Wide);
  w.Load();
  for (int n = 1; n <= kGames; ++n) {
    const QString romset = RomsetOfSlot(w.gameTable(), n);
    QFile::link(n % 2 ? odd : even, appPath + "shots" + kSep + romset + ".jpg");
  }
  if (w.cmbGames->count() != kGames) {
    std::fprintf(stderr, "expected %d games, got %d\n", kGames, w.cmbGames->count());
    return 1;
  }
  w.show();

  // Selection to picture on the preview, against a full-size load.
  std::vector<double> full;
  std::vector<double> decode;
  std::vector<double> preview;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer clock;
    clock.start();
    const QImage image(run % 2 ? odd : even);
    full.push_back(Ms(clock));
    if (image.isNull()) return 1;

    clock.restart();
    if (DecodePreview(run % 2 ? odd : even, w.Image1->size()).isNull()) return 1;
    decode.push_back(Ms(clock));

    clock.restart();
    w.cmbGames->setCurrentRow(run % 2 ? 2 : 1);
    if (!WaitForPreview(w)) return 1;
    preview.push_back(Ms(clock));
  }
  const double fullMs = Median(full);
  const double previewMs = Median(preview);
  std::printf("full-size QImage load:          %8.1f ms (median of %d)\n", fullMs, runs);
  std::printf("decode at the preview's size:   %8.1f ms (median of %d, at %d x %d)\n", Median(decode), runs,
              w.Image1->width(), w.Image1->height());
  std::printf("selection to preview shown:     %8.1f ms (median of %d)\n", previewMs, runs);
  std::printf("ratio:                          %8.3f (goal: at most 0.3)\n", previewMs / fullMs);

  // The Down key held through every game at the key repeat's pace.
  w.cmbGames->setCurrentRow(0);
  WaitForPreview(w);
  std::vector<double> handling;
  int late = 0;
  QElapsedTimer total;
  total.start();
  for (int n = 1; n < kGames; ++n) {
    QElapsedTimer key;
    key.start();
    QTest::keyClick(w.cmbGames, Qt::Key_Down);
    QCoreApplication::processEvents();
    handling.push_back(Ms(key));
    if (key.elapsed() >= kKeyRepeatMs) ++late;
    while (key.elapsed() < kKeyRepeatMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  const double keysMs = Ms(total);
  QElapsedTimer settle;
  settle.start();
  const bool shown = WaitForPreview(w);
  const double settleMs = Ms(settle);
  std::printf("Down through %d games, one key every %d ms: %.0f ms in all\n", kGames, kKeyRepeatMs, keysMs);
  std::printf("  window thread per key: median %.2f ms, worst %.2f ms; keys not handled within the repeat: %d\n",
              Median(handling), *std::max_element(handling.begin(), handling.end()), late);
  std::printf("  last game's picture on the preview %.1f ms after the last key (%s), selected line %d\n", settleMs,
              shown ? "shown" : "NOT shown", w.cmbGames->currentRow() + 1);
  return shown && w.cmbGames->currentRow() == kGames - 1 ? 0 : 1;
}
