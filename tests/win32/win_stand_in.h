#pragma once
// Drives the Windows stand-in emulator (tests/stand_in_win) from a test:
// installs it in an emulator folder as "Vexa.exe", tells it what to do through
// its "stand_in.txt", reads what each start recorded in "stand_in_runs.txt", and
// ends every start it recorded when the test is over.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <windows.h>

#ifndef VEXA_STAND_IN_WIN
#error "VEXA_STAND_IN_WIN (the stand-in's path) comes from tests/win32/CMakeLists.txt"
#endif

namespace vexa::test {

struct WinStandInRun {
  qint64 pid = 0;
  QString commandLine;
  QString workingFolder;
  QStringList arguments;
};

class WinStandIn {
 public:
  // `folder` ends in the folder separator.
  explicit WinStandIn(const QString& folder) : folder_(folder) {}
  ~WinStandIn() { KillAll(); }
  WinStandIn(const WinStandIn&) = delete;
  WinStandIn& operator=(const WinStandIn&) = delete;

  // Copies the stand-in to the folder's "Vexa.exe", made `length` bytes long
  // when given (the release is told by the length; the loader ignores the tail).
  bool Install(qint64 length = 0) const {
    const QString exe = folder_ + QStringLiteral("Vexa.exe");
    QFile::remove(exe);
    if (!QFile::copy(QStringLiteral(VEXA_STAND_IN_WIN), exe)) return false;
    QFile file(exe);
    if (length <= 0) return true;
    if (!file.open(QIODevice::ReadWrite) || file.size() > length) return false;
    return file.resize(length);
  }

  // The control file's lines, e.g. {"print=ERROR: no roms", "window=1.1"}.
  bool Tell(const QStringList& lines) const {
    QFile file(folder_ + QStringLiteral("stand_in.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) > 0;
  }

  QStringList RecordLines() const {
    QFile file(folder_ + QStringLiteral("stand_in_runs.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  // Every start recorded so far, in order.
  QList<WinStandInRun> Runs() const {
    QList<WinStandInRun> runs;
    WinStandInRun run;
    bool open = false;
    for (const QString& line : RecordLines()) {
      if (line.startsWith(QStringLiteral("start pid="))) {
        run = WinStandInRun{};
        run.pid = line.mid(10).toLongLong();
        open = true;
      } else if (open && line.startsWith(QStringLiteral("cmdline="))) {
        run.commandLine = line.mid(8);
      } else if (open && line.startsWith(QStringLiteral("cwd="))) {
        run.workingFolder = line.mid(4);
      } else if (open && line.startsWith(QStringLiteral("arg="))) {
        run.arguments << line.mid(4);
      } else if (open && line == QStringLiteral("end")) {
        runs << run;
        open = false;
      }
    }
    return runs;
  }

  // The recorded lines that begin with `what` ("window", "key", "close").
  QStringList Events(const QString& what) const {
    QStringList found;
    for (const QString& line : RecordLines()) {
      if (line.startsWith(what + u' ')) found << line;
    }
    return found;
  }

  bool WaitFor(const QString& what, qsizetype count = 1, int timeoutMs = 10000) const {
    for (int waited = 0; Events(what).size() < count; waited += 20) {
      if (waited >= timeoutMs) return false;
      QThread::msleep(20);
    }
    return true;
  }

  void KillAll() const {
    for (const WinStandInRun& run : Runs()) {
      if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(run.pid))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
      }
    }
  }

 private:
  QString folder_;
};

}  // namespace vexa::test
