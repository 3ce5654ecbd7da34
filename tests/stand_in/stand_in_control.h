#pragma once
// Drives the stand-in emulator from a test: installs it where the front end
// looks for the emulator, tells it what to do, reads what each start recorded,
// and kills every stand-in it started when the test ends.
//
// Settings go through the environment, which each start inherits; one StandIn
// at a time per test program.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#ifndef VEXA_STAND_IN
#error "VEXA_STAND_IN (the stand-in's path) comes from tests/stand_in/CMakeLists.txt"
#endif

namespace vexa::test {

struct StandInRun {
  qint64 pid = 0;
  QString workingFolder;
  QStringList arguments;
};

class StandIn {
 public:
  StandIn() {
    Reset();
    qputenv("VEXA_STAND_IN_RECORD", RecordPath().toLocal8Bit());
    qputenv("VEXA_STAND_IN_KEYS", KeysPath().toLocal8Bit());
  }
  ~StandIn() {
    KillAll();
    Reset();
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  static QString ProgramPath() { return QStringLiteral(VEXA_STAND_IN); }

  // Copies the program to `path`, e.g. the emulator folder's "Vexa.exe".
  static bool InstallAs(const QString& path) {
    QFile::remove(path);
    return QFile::copy(ProgramPath(), path);
  }

  // What the next starts print on standard output.
  void SetOutput(const QByteArray& text) const { qputenv("VEXA_STAND_IN_OUTPUT", text); }
  // ... this long after their start.
  void SetOutputDelay(qint64 ms) const { qputenv("VEXA_STAND_IN_OUTPUT_DELAY_MS", QByteArray::number(ms)); }
  // ... then `bytes` of filler lines and `end`.
  void SetFiller(qint64 bytes, const QByteArray& end) const {
    qputenv("VEXA_STAND_IN_FILLER_BYTES", QByteArray::number(bytes));
    qputenv("VEXA_STAND_IN_OUTPUT_END", end);
  }

  // The next starts open a window with this title, after `delayMs` or at a given time.
  void SetWindow(const QString& title, qint64 delayMs) const {
    qputenv("VEXA_STAND_IN_WINDOW_TITLE", title.toUtf8());
    qputenv("VEXA_STAND_IN_WINDOW_DELAY_MS", QByteArray::number(delayMs));
  }
  void SetWindowAt(const QString& title, const QDateTime& when) const {
    qputenv("VEXA_STAND_IN_WINDOW_TITLE", title.toUtf8());
    qputenv("VEXA_STAND_IN_WINDOW_AT_MS", QByteArray::number(when.toMSecsSinceEpoch()));
  }

  // The next starts end by themselves after this long.
  void SetLifetime(qint64 ms) const { qputenv("VEXA_STAND_IN_LIFETIME_MS", QByteArray::number(ms)); }

  // The keys typed into the stand-in's window so far, as text.
  QByteArray KeysTyped() const {
    QFile file(KeysPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Every start recorded so far, in order.
  QList<StandInRun> Runs() const {
    QList<StandInRun> runs;
    QFile file(RecordPath());
    if (!file.open(QIODevice::ReadOnly)) return runs;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (object.isEmpty()) continue;  // empty, or still being written
      StandInRun run;
      run.pid = object.value("pid").toInteger();
      run.workingFolder = object.value("cwd").toString();
      for (const QJsonValue& arg : object.value("args").toArray()) run.arguments << arg.toString();
      runs << run;
    }
    return runs;
  }

  // A start is asynchronous: waits until `count` starts are recorded.
  bool WaitForRuns(qsizetype count, int timeoutMs = 10000) const {
    for (int waited = 0; Runs().size() < count; waited += 10) {
      if (waited >= timeoutMs) return false;
      QThread::msleep(10);
    }
    return true;
  }

  void KillAll() const {
    for (const StandInRun& run : Runs()) {
      if (run.pid <= 0) continue;
#ifdef _WIN32
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(run.pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
      }
#else
      ::kill(static_cast<pid_t>(run.pid), SIGKILL);
#endif
    }
  }

 private:
  QString RecordPath() const { return dir_.filePath(QStringLiteral("runs.jsonl")); }
  QString KeysPath() const { return dir_.filePath(QStringLiteral("keys.txt")); }

  static void Reset() {
    for (const char* name : {"VEXA_STAND_IN_RECORD", "VEXA_STAND_IN_KEYS", "VEXA_STAND_IN_OUTPUT", "VEXA_STAND_IN_OUTPUT_DELAY_MS", "VEXA_STAND_IN_FILLER_BYTES",
                             "VEXA_STAND_IN_OUTPUT_END", "VEXA_STAND_IN_WINDOW_TITLE",
                             "VEXA_STAND_IN_WINDOW_DELAY_MS", "VEXA_STAND_IN_WINDOW_AT_MS", "VEXA_STAND_IN_LIFETIME_MS"}) {
      qunsetenv(name);
    }
  }

  QTemporaryDir dir_;
};

}  // namespace vexa::test
