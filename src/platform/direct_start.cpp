#include "platform/direct_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vexa {

namespace {

#ifndef _WIN32
bool IsWindowsProgram(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}
#endif

bool Fail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

// QProcess names the failing call ("execv: No such file or directory"); the
// user only needs the system's words.
QString Reason(const QString& processError) {
  const qsizetype colon = processError.indexOf(QStringLiteral(": "));
  const bool namesCall = colon > 0 && !processError.left(colon).contains(QLatin1Char(' '));
  return namesCall ? processError.mid(colon + 2) : processError;
}

}  // namespace

bool StartDirectly(const EmulatorStart& start, QString* error) {
  if (start.program.isEmpty()) return Fail(error, QStringLiteral("No program was named."));
  // Absolute, so that neither the PATH nor the new working folder changes
  // which program runs.
  QString program = QFileInfo(start.program).absoluteFilePath();
  QStringList arguments = start.arguments;
#ifndef _WIN32
  if (IsWindowsProgram(program)) {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (wine.isEmpty()) {
      return Fail(error, QStringLiteral("It is a Windows program, and wine, which is needed to run it here, "
                                        "was not found on the PATH."));
    }
    arguments.prepend(program);
    program = wine;
  }
#endif
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!start.workingFolder.isEmpty()) process.setWorkingDirectory(QDir(start.workingFolder).absolutePath());
  process.setStandardInputFile(QProcess::nullDevice());
  if (!start.outputFile.isEmpty()) process.setStandardOutputFile(start.outputFile, QIODevice::Truncate);
  if (!process.startDetached()) return Fail(error, Reason(process.errorString()));
  return true;
}

}  // namespace vexa
