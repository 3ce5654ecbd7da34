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

}  // namespace

bool StartDirectly(const EmulatorStart& start) {
  if (start.program.isEmpty()) return false;
  // Absolute, so that neither the PATH nor the new working folder changes
  // which program runs.
  QString program = QFileInfo(start.program).absoluteFilePath();
  QStringList arguments = start.arguments;
#ifndef _WIN32
  if (IsWindowsProgram(program)) {
    const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (!wine.isEmpty()) {
      arguments.prepend(program);
      program = wine;
    }
  }
#endif
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  if (!start.workingFolder.isEmpty()) process.setWorkingDirectory(QDir(start.workingFolder).absolutePath());
  process.setStandardInputFile(QProcess::nullDevice());
  if (!start.outputFile.isEmpty()) process.setStandardOutputFile(start.outputFile, QIODevice::Truncate);
  return process.startDetached();
}

}  // namespace vexa
