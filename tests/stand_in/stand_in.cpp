// A stand-in for the emulator, started for real by the window tests. It records
// how it was started, prints a chosen text, can open a window with a chosen
// title, and stays until its window is closed or it is killed; its lifetime is
// bounded so that a failed test leaves nothing running for long.
//
// Told what to do by the environment:
//   VEXA_STAND_IN_RECORD           a file to which each start appends one JSON line:
//                                  {"pid": ..., "cwd": "...", "args": [...]}
//   VEXA_STAND_IN_OUTPUT           text written to standard output at once, or
//   VEXA_STAND_IN_OUTPUT_DELAY_MS  ... this many milliseconds after the start
//   VEXA_STAND_IN_FILLER_BYTES     ... followed by this many bytes of filler lines
//   VEXA_STAND_IN_OUTPUT_END       ... followed by this text
//   VEXA_STAND_IN_WINDOW_TITLE     open a top-level window with this title ...
//   VEXA_STAND_IN_WINDOW_DELAY_MS  ... this many milliseconds after the start, or
//   VEXA_STAND_IN_WINDOW_AT_MS     ... at this time (milliseconds since the epoch)
//   VEXA_STAND_IN_LIFETIME_MS      quit after this long (default 60000)
//   VEXA_STAND_IN_KEYS             a file to which the window appends the text of each key pressed in it
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

qint64 EnvNumber(const char* name, qint64 fallback) {
  bool ok = false;
  const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
  return ok ? value : fallback;
}

void Record(int argc, char** argv) {
  const QString path = qEnvironmentVariable("VEXA_STAND_IN_RECORD");
  if (path.isEmpty()) return;
  QJsonArray args;
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
  QJsonObject run{{"pid", QCoreApplication::applicationPid()}, {"cwd", QDir::currentPath()}, {"args", args}};
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    file.write(QJsonDocument(run).toJson(QJsonDocument::Compact) + '\n');
  }
}

void Write(const QByteArray& bytes) {
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// Lines of 64 bytes, the last one cut to make up the count.
void WriteFiller(qint64 bytes) {
  QByteArray block;
  for (int i = 0; i < 1024; ++i) block += QByteArray("filler line ").append(QByteArray(51, '.')).append('\n');
  for (; bytes > 0; bytes -= block.size()) Write(bytes >= block.size() ? block : block.left(bytes));
}

// A game screen that shows where it is cut: a red line along each edge and a
// cross through the middle.
class Screen : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(20, 40, 120));
    p.setPen(Qt::red);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawLine(rect().topLeft(), rect().bottomRight());
    p.drawLine(rect().topRight(), rect().bottomLeft());
    p.drawText(rect(), Qt::AlignCenter, windowTitle());
  }
  void keyPressEvent(QKeyEvent* event) override {
    QFile file(qEnvironmentVariable("VEXA_STAND_IN_KEYS"));
    if (!file.fileName().isEmpty() && file.open(QIODevice::WriteOnly | QIODevice::Append)) {
      file.write(event->text().toUtf8());
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Exactly the bytes it is told to write: no CR before each LF.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  Record(argc, argv);
  QThread::msleep(static_cast<unsigned long>(qBound(qint64{0}, EnvNumber("VEXA_STAND_IN_OUTPUT_DELAY_MS", 0), qint64{60000})));
  Write(qgetenv("VEXA_STAND_IN_OUTPUT"));
  WriteFiller(EnvNumber("VEXA_STAND_IN_FILLER_BYTES", 0));
  Write(qgetenv("VEXA_STAND_IN_OUTPUT_END"));
  std::fflush(stdout);

  const QString title = qEnvironmentVariable("VEXA_STAND_IN_WINDOW_TITLE");
  const qint64 lifetime = EnvNumber("VEXA_STAND_IN_LIFETIME_MS", 60000);
  if (title.isEmpty()) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(lifetime, &app, &QCoreApplication::quit);
    return app.exec();
  }

  QApplication app(argc, argv);
  QTimer::singleShot(lifetime, &app, &QCoreApplication::quit);
  qint64 delay = EnvNumber("VEXA_STAND_IN_WINDOW_DELAY_MS", 0);
  const qint64 at = EnvNumber("VEXA_STAND_IN_WINDOW_AT_MS", 0);
  if (at > 0) delay = at - QDateTime::currentMSecsSinceEpoch();
  // The window exists from the start, untitled and hidden, so that it appears
  // on time: only its title and its showing wait.
  Screen window;
  window.resize(320, 240);
  window.winId();
  QTimer::singleShot(static_cast<int>(qBound(qint64{0}, delay, qint64{3600000})), &window, [&window, title] {
    window.setWindowTitle(title);
    window.show();
  });
  return app.exec();
}
