// vexa-demo: a small stand-in for the arcade emulator, for trying the front end
// without one. It takes the emulator's command line, reads the files it is
// given, prints what it loads and opens a window under release 1.1's title that
// plays an attract screen showing the game and the settings it read. Esc or
// closing the window quits.

#include "attract.h"
#include "demo_setup.h"

#include "core/controller/key_list.h"
#include "core/catalogue/emulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace vexa::demo {

namespace {

// X11 reports evdev key codes (plus 8); the controller file stores DirectInput
// codes. They agree for the main block; the extended keys differ.
int DirectInputCode(quint32 nativeScanCode) {
  if (nativeScanCode < 8) return -1;
  const int evdev = static_cast<int>(nativeScanCode) - 8;
  switch (evdev) {
    case 96: return 0x9C;   // keypad Enter
    case 97: return 0x9D;   // right Ctrl
    case 98: return 0xB5;   // keypad /
    case 100: return 0xB8;  // right Alt
    case 102: return 0xC7;  // Home
    case 103: return 0xC8;  // Up
    case 104: return 0xC9;  // Page Up
    case 105: return 0xCB;  // Left
    case 106: return 0xCD;  // Right
    case 107: return 0xCF;  // End
    case 108: return 0xD0;  // Down
    case 109: return 0xD1;  // Page Down
    case 110: return 0xD2;  // Insert
    case 111: return 0xD3;  // Delete
    default: return evdev < 0x80 ? evdev : -1;
  }
}

class DemoWindow : public QWidget {
 public:
  explicit DemoWindow(DemoSetup setup) : setup_(std::move(setup)) {
    setWindowTitle(QString(kEmulatorWindowTitle11));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The game's resolution, shrunk to fit a smaller screen.
    QSize size = setup_.resolution;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      size = size.boundedTo(screen->availableSize() * 9 / 10);
      size = setup_.resolution.scaled(size, Qt::KeepAspectRatio);
    }
    setFixedSize(size);
    for (const auto& [action, key] : setup_.player1Keys) {
      const int position = FindKeyByName(key);
      if (position >= 0) actionsByCode_.insert(KeyList()[position].code, action);
    }
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    tick_.start(16);
    clock_.start();
    fpsClock_.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    ++framesSinceMeasure_;
    if (fpsClock_.elapsed() >= 500) {
      fps_ = framesSinceMeasure_ * 1000.0 / static_cast<double>(fpsClock_.restart());
      framesSinceMeasure_ = 0;
    }
    frame_.seconds = static_cast<double>(clock_.elapsed()) / 1000.0;
    frame_.fps = setup_.showFps ? fps_ : -1;
    QPainter painter(this);
    PaintAttract(painter, rect(), setup_, frame_);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      close();
      return;
    }
    const QString action = actionsByCode_.value(DirectInputCode(event->nativeScanCode()));
    if (action.isEmpty()) return;
    if (action == QLatin1StringView("coin") && !event->isAutoRepeat()) ++frame_.credits;
    if (action == QLatin1StringView("start") && frame_.credits > 0 && !event->isAutoRepeat()) --frame_.credits;
    frame_.pressed.insert(action);
  }

  void keyReleaseEvent(QKeyEvent* event) override {
    if (event->isAutoRepeat()) return;
    frame_.pressed.remove(actionsByCode_.value(DirectInputCode(event->nativeScanCode())));
  }

 private:
  DemoSetup setup_;
  QHash<int, QString> actionsByCode_;
  Frame frame_;
  QTimer tick_;
  QElapsedTimer clock_, fpsClock_;
  int framesSinceMeasure_ = 0;
  double fps_ = 0;
};

}  // namespace

}  // namespace vexa::demo

int main(int argc, char** argv) {
  using namespace vexa::demo;
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // The folder of the program itself, as the emulator finds its controller file
  // beside it. Found before any application object exists, so that an unknown
  // game is reported without a display.
  QString appPath;
  {
    QCoreApplication probe(argc, argv);
    appPath = QCoreApplication::applicationDirPath() + u'/';
  }
  const DemoSetup setup = ReadDemoSetup(arguments, appPath);
  // Like a real emulator's output into a file, the lines reach the file only as
  // the program ends: the front end sees the window before any output. On a
  // terminal they are shown at once.
  QByteArray output;
  for (const QString& line : setup.log) output += line.toLocal8Bit() + '\n';
  const auto print = [&output] {
    std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stdout);
    std::fflush(stdout);
    output.clear();
  };
  if (setup.failed || isatty(fileno(stdout))) print();
  if (setup.failed) return 1;

  QApplication app(argc, argv);
  DemoWindow window(setup);
  window.show();
  const int result = app.exec();
  print();
  return result;
}
