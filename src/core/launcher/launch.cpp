/*
 * Turns a list entry into an emulator start. PlanLaunch picks the game number and configuration
 * files, and ArgumentText and EmulatorArguments render them for a shell or a direct start.
 * BatchLine wraps them in a one-line batch file that sends output to output.txt. WaitForEmulator
 * polls through caller-supplied callbacks until output or a window appears, and OutputReportsError
 * then reads that output.
 */
#include "core/launcher/launch.h"

#include "common/text.h"
#include "core/launcher/catalogue.h"
#include "core/launcher/config_set.h"

namespace vexa {

LaunchPlan PlanLaunch(const QString& appPath, const QString& entryText, bool useGameSetting, bool glideRenderer) {
  LaunchPlan plan;
  plan.gameNumber = GameNumber(entryText);
  // ChooseFileToRead may point at a per-game copy; a path that does not exist is dropped, so no
  // flag ever names a missing file.
  const QString config = ChooseFileToRead(appPath, entryText, useGameSetting, ConfigFile::Emulator);
  if (FileExists(config)) plan.configFile = config;
  const QString renderer = ChooseFileToRead(appPath, entryText, useGameSetting,
                                            glideRenderer ? ConfigFile::GlideRenderer : ConfigFile::Renderer);
  if (FileExists(renderer)) plan.rendererConfigFile = renderer;
  return plan;
}

bool ApplyControllerCopy(const QString& appPath, const QString& entryText, bool useGameSetting) {
  // Without per-game settings the main controller.cfg is left as it is.
  if (!useGameSetting) return false;
  const auto copy = PerGameCopyPath(appPath, entryText, ConfigFile::Controller);
  return copy && FileExists(*copy) && CopyFileOver(*copy, MainFilePath(appPath, ConfigFile::Controller));
}

QString ArgumentText(const LaunchPlan& plan) {
  QString text = QString::number(plan.gameNumber);
  if (!plan.configFile.isEmpty()) {
    text += QStringLiteral(" --use-config-file=\"") + plan.configFile + QLatin1Char('"');
  }
  if (!plan.rendererConfigFile.isEmpty()) {
    text += QStringLiteral(" --use-renderer-cfg-file=\"") + plan.rendererConfigFile + QLatin1Char('"');
  }
  return text;
}

QStringList EmulatorArguments(const LaunchPlan& plan) {
  // Unlike ArgumentText, no quotes are added, since each path is already a separate argument.
  QStringList arguments{QString::number(plan.gameNumber)};
  if (!plan.configFile.isEmpty()) arguments << QStringLiteral("--use-config-file=") + plan.configFile;
  if (!plan.rendererConfigFile.isEmpty()) {
    arguments << QStringLiteral("--use-renderer-cfg-file=") + plan.rendererConfigFile;
  }
  return arguments;
}

QString BatchLine(const QString& emulatorPath, const LaunchPlan& plan) {
  QString line = QLatin1Char('"') + emulatorPath + QStringLiteral("\" ") + ArgumentText(plan) +
                 QStringLiteral(" >output.txt");
#ifdef _WIN32
  // Applied to the whole line, paths included: a path "a%b" is written "a%%b".
  line.replace(QLatin1Char('%'), QStringLiteral("%%"));
#endif
  return line;
}

QByteArray BatchFileBytes(const QString& emulatorPath, const LaunchPlan& plan) {
  return JoinCrLf({BatchLine(emulatorPath, plan)});
}

bool OutputReportsError(const QString& output) {
  return output.contains(QLatin1String("ERROR"), Qt::CaseSensitive);
}

QString BezelCaption(const QString& entryText) {
  return QStringLiteral("VeXa - ") + TitlePart(entryText);
}

WaitOutcome WaitForEmulator(const std::function<void()>& pass, const std::function<QString()>& readOutput,
                            const std::function<bool()>& emulatorWindowOpen) {
  WaitOutcome outcome;
  // The first pass always runs. With neither sign of life, the loop stops after kMaxWaitPasses
  // with windowFound false and output empty.
  do {
    pass();
    outcome.output = readOutput();
    outcome.windowFound = emulatorWindowOpen();
    ++outcome.passes;
  } while (outcome.output.isEmpty() && !outcome.windowFound && outcome.passes < kMaxWaitPasses);
  return outcome;
}

}  // namespace vexa
