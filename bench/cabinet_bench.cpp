// The cabinet window under a real X server (run it under xvfb-run at the
// screen size to measure, e.g. -s "-screen 0 1920x1080x24"), SDL read for
// real with a virtual joystick in place of a device:
//   1. a pad direction to the next game's picture on the screen: pictures seen
//      once before (the way back up the list), and 12-megapixel JPEGs seen for
//      the first time; beside the same move by a key press, the window's own
//      share without the pad;
//   2. the CPU the window spends idle: the desktop window idle (the baseline),
//      the cabinet without the attract show, and with it;
//   3. the resident memory while the pad moves 1,000 times through a list of
//      games with pictures.
//
// Usage: cabinet_bench [idle seconds]   (10 s by default)

#include "cabinet/form_cabinet.h"
#include "common/settings_store.h"
#include "core/catalogue/catalogue.h"
#include "main_window/form_main.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_joysticks.h"

#include <SDL.h>

#include "bench_support.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace vexa;
using bench::CpuSeconds;
using bench::Stats;
using bench::Summarise;

long ResidentKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

// A picture with detail all over, as a screenshot has: JPEG does not make it small.
QByteArray Picture(QSize size, int seed) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QRandomGenerator random(static_cast<quint32>(seed));
  image.fill(QColor::fromHsv(seed * 37 % 360, 160, 120));
  for (int i = 0; i < 400; ++i) {
    painter.fillRect(random.bounded(size.width()), random.bounded(size.height()), random.bounded(size.width() / 4) + 8,
                     random.bounded(size.height() / 4) + 8, QColor::fromRgb(random.generate()));
  }
  painter.end();
  return bench::JpegBytes(image);
}

bool Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return done();
}

class Bench {
 public:
  explicit Bench(const QString& folder) : settings_(std::make_unique<IniSettingsStore>(folder + "/settings.ini")) {
    settings_->Set("Settings", "AppPath", folder + "/");
    settings_->Set("Settings", "LastUsedVersion", "0.9");
    platform_ = CreatePlatform();
    main_ = std::make_unique<formMain>(*settings_, *platform_, Layout::Wide);
    main_->Load();
    main_->SetJoysticks(&pads_);
  }
  ~Bench() { delete cabinet_; }

  formMain& Main() { return *main_; }
  SdlJoysticks& Pads() { return pads_; }

  formCabinet& Open() {
    cabinet_ = new formCabinet(*main_);
    QObject::connect(cabinet_, &formCabinet::PictureShown, [this] { ++pictures_; });
    cabinet_->Enter();
    if (!QTest::qWaitForWindowActive(cabinet_)) std::fprintf(stderr, "the cabinet did not become active\n");
    return *cabinet_;
  }
  int Pictures() const { return pictures_; }

 private:
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Platform> platform_;
  SdlJoysticks pads_;
  std::unique_ptr<formMain> main_;
  formCabinet* cabinet_ = nullptr;
  int pictures_ = 0;
};

// One tap of the pad (or a key): the time until the next picture is on the screen.
// Taps `apartMs` apart: a player's single moves come more than 100 ms apart,
// faster ones are taken for a held direction (whose pictures wait until it rests).
double Tap(Bench& bench, SDL_Joystick* stick, Uint8 hat, int key, int apartMs = 150) {
  const int before = bench.Pictures();
  QElapsedTimer clock;
  clock.start();
  if (stick) {
    SDL_JoystickSetVirtualHat(stick, 0, hat);
  } else {
    QTest::keyClick(QApplication::activeWindow(), static_cast<Qt::Key>(key));
  }
  WaitUntil([&] { return bench.Pictures() > before; });
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  if (stick) {
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_CENTERED);
  }
  QTest::qWait(apartMs);
  return ms;
}

void Print(const char* what, const Stats& s) {
  std::printf("  %-58s median %7.2f ms   p95 %7.2f ms   max %7.2f ms\n", what, s.median, s.p95, s.max);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 16, 1);
  SDL_Joystick* stick = SDL_JoystickOpen(index);

  QTemporaryDir dir;
  const QString folder = dir.path();
  Write(folder + "/Vexa.exe", QByteArray(1024, 'x'));
  const QStringList rows = ReleaseTable(QStringLiteral("0.9"));
  QDir().mkpath(folder + "/shots");
  // Screenshot-sized pictures for every game but the last eight, which have
  // 12-megapixel ones.
  const int big = 8;
  for (int i = 0; i < rows.size(); ++i) {
    const QSize size = i >= rows.size() - big ? QSize(4000, 3000) : QSize(640, 480);
    Write(folder + "/shots/" + rows[i].section('|', 1) + ".jpg", Picture(size, i));
  }

  Bench bench(folder);
  formCabinet& cabinet = bench.Open();
  const QSize screen = cabinet.size() * cabinet.devicePixelRatioF();
  std::printf("cabinet window %dx%d device pixels, %d games, the last %d with 12-megapixel pictures\n",
              screen.width(), screen.height(), static_cast<int>(rows.size()), big);
  WaitUntil([&] { return bench.Pads().Count() == 1; });
  WaitUntil([&] { return bench.Pictures() > 0; });

  // 1. Down through the small pictures (first seen), then back up (seen once).
  const int smallCount = static_cast<int>(rows.size()) - big;
  std::vector<double> first, seen, seenKey, bigFirst;
  for (int i = 1; i < smallCount; ++i) first.push_back(Tap(bench, stick, SDL_HAT_DOWN, 0));
  for (int i = 1; i < smallCount; ++i) seen.push_back(Tap(bench, stick, SDL_HAT_UP, 0));
  for (int i = 1; i < smallCount; ++i) seenKey.push_back(Tap(bench, nullptr, 0, i % 2 ? Qt::Key_Down : Qt::Key_Up));
  // To the last small one, then into the 12-megapixel ones.
  while (bench.Main().cmbGames->currentRow() < smallCount - 1) Tap(bench, nullptr, 0, Qt::Key_Down);
  for (int i = 0; i < big; ++i) bigFirst.push_back(Tap(bench, stick, SDL_HAT_DOWN, 0));
  std::printf("1. pad direction to the next game's picture on the screen\n");
  Print("640x480 pictures, first seen (pad)", Summarise(first));
  Print("640x480 pictures, seen once before (pad)", Summarise(seen));
  Print("the same, by a key press (baseline: no pad)", Summarise(seenKey));
  Print("4000x3000 JPEGs, first seen (pad)", Summarise(bigFirst));

  // 2. Idle CPU.
  const auto idle = [&](const char* what) {
    QTest::qWait(1000);
    const double before = CpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(idleSeconds * 1000);
    const double percent = (CpuSeconds() - before) / (static_cast<double>(clock.elapsed()) / 1000) * 100;
    std::printf("  %-58s %6.2f %% of one core\n", what, percent);
  };
  std::printf("2. CPU while idle (%d s each)\n", idleSeconds);
  cabinet.SetAttractTimes(0, formCabinet::kAttractPictureMs);
  idle("the cabinet, no attract show");
  cabinet.SetAttractTimes(1, formCabinet::kAttractPictureMs);
  WaitUntil([&] { return cabinet.Attracting(); });
  idle("the cabinet, attract show running");
  cabinet.SetAttractTimes(0, formCabinet::kAttractPictureMs);
  QTest::keyClick(&cabinet, Qt::Key_Down);  // wakes it
  cabinet.Leave();
  if (!QTest::qWaitForWindowExposed(&bench.Main())) std::fprintf(stderr, "the desktop window did not show\n");
  idle("the desktop window (baseline)");

  // 3. Memory over 1,000 moves, down and back up the whole list.
  formCabinet& again = bench.Open();
  again.SetAttractTimes(0, formCabinet::kAttractPictureMs);
  std::printf("3. resident memory while the pad moves through the list\n");
  const int count = bench.Main().cmbGames->count();
  int direction = 1;
  for (int move = 0; move <= 1000; ++move) {
    if (move % 200 == 0) std::printf("  after %4d moves: %7ld KiB\n", move, ResidentKib());
    if (move == 1000) break;
    const int row = bench.Main().cmbGames->currentRow();
    if (row + direction < 0 || row + direction >= count) direction = -direction;
    Tap(bench, stick, direction > 0 ? SDL_HAT_DOWN : SDL_HAT_UP, 0, 30);
  }
  SDL_JoystickClose(stick);
  return 0;
}
