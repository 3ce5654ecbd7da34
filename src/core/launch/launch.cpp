/*
 * Turns an entry into a launch plan and renders that plan as a batch line or as an argument list.
 * It then waits for the emulator in a bounded number of passes and scans the emulator's output in
 * pieces. OutputScanner keeps a running summary of size, a bounded tail and the first error line.
 * ScanOutputFile fills that summary from the file, and ReportOfOutput turns it into a short
 * message with the kept tail as details.
 */
#include "core/launch/launch.h"

#include "common/files.h"
#include "common/text.h"
#include "core/catalogue/catalogue.h"
#include "core/launch/config_set.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vexa {

LaunchPlan PlanLaunch(const QString& appPath, const QString& entryText, bool useGameSetting, bool glideRenderer) {
  LaunchPlan plan;
  plan.gameNumber = GameNumber(entryText);
  const QString config = ChooseFileToRead(appPath, entryText, useGameSetting, ConfigFile::Emulator);
  // A file that does not exist is left out of the plan, so no option names it.
  if (FileExists(config)) plan.configFile = config;
  const QString renderer = ChooseFileToRead(appPath, entryText, useGameSetting,
                                            glideRenderer ? ConfigFile::GlideRenderer : ConfigFile::Renderer);
  if (FileExists(renderer)) plan.rendererConfigFile = renderer;
  return plan;
}

bool ApplyControllerCopy(const QString& appPath, const QString& entryText, bool useGameSetting) {
  if (!useGameSetting) return false;
  const auto copy = PerGameCopyPath(appPath, entryText, ConfigFile::Controller);
  // Short-circuits: nothing is copied when the entry cannot name a file or has no copy.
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
  QStringList arguments{QString::number(plan.gameNumber)};
  // Each path is a single argument of its own, so it needs no quotes.
  if (!plan.configFile.isEmpty()) arguments << QStringLiteral("--use-config-file=") + plan.configFile;
  if (!plan.rendererConfigFile.isEmpty()) {
    arguments << QStringLiteral("--use-renderer-cfg-file=") + plan.rendererConfigFile;
  }
  return arguments;
}

QString BatchLine(const QString& emulatorPath, const LaunchPlan& plan) {
  QString line = QLatin1Char('"') + emulatorPath + QStringLiteral("\" ") + ArgumentText(plan) +
                 QStringLiteral(" >output.txt");
  // The command interpreter would read "%PATH%" as a variable.
  return line.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

QByteArray BatchFileBytes(const QString& emulatorPath, const LaunchPlan& plan) {
  return JoinCrLf({BatchLine(emulatorPath, plan)});
}

namespace {

constexpr QByteArrayView kErrorWord = "ERROR";

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

}  // namespace

void OutputScanner::Feed(QByteArrayView piece) {
  if (piece.isEmpty()) return;
  QByteArray& tail = summary_.tail;
  // The word may have begun at the end of the previous piece.
  const qsizetype searchFrom = std::max<qsizetype>(0, tail.size() - (kErrorWord.size() - 1));
  const qsizetype pieceStart = tail.size();
  tail.append(piece);
  summary_.size += piece.size();
  // An error line whose end has not been seen yet continues with the new piece's bytes.
  if (errorLineOpen_) ExtendErrorLine(pieceStart);
  if (!summary_.reportsError) {
    const qsizetype at = tail.indexOf(kErrorWord, searchFrom);
    if (at >= 0) {
      summary_.reportsError = true;
      qsizetype start = at;
      while (start > 0 && at - start < kErrorLineBytes && !IsLineEnd(tail.at(start - 1))) --start;
      summary_.errorLine = tail.mid(start, at - start);
      errorLineOpen_ = true;
      ExtendErrorLine(at);
    }
  }
  // Trimmed only after the search, so the search saw the whole new piece.
  if (tail.size() > kOutputTailBytes) tail.remove(0, tail.size() - kOutputTailBytes);
}

void OutputScanner::ExtendErrorLine(qsizetype from) {
  // Up to the line's end, which may come with a later piece, or to the limit.
  const QByteArray& tail = summary_.tail;
  // Caps the line at 1024 bytes before the word, the five-byte word and 1024 bytes after. For
  // example, a line already holding 1024 bytes before the word leaves room for 1029 more.
  const qsizetype room = 2 * kErrorLineBytes + kErrorWord.size() - summary_.errorLine.size();
  qsizetype end = from;
  while (end < tail.size() && end - from < room && !IsLineEnd(tail.at(end))) ++end;
  summary_.errorLine.append(tail.constData() + from, end - from);
  // Stopping short of the tail's end means a line end or the cap was reached, so later pieces add
  // nothing.
  if (end < tail.size()) errorLineOpen_ = false;
}

OutputSummary ScanOutputFile(const QString& path) {
  OutputScanner scanner;
  QFile file(path);
  // Only a regular file: reading a pipe put in its place would never end.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return scanner.summary();
  // One reused 1 MiB buffer; only the n bytes actually read are fed.
  QByteArray piece(1024 * 1024, Qt::Uninitialized);
  for (qint64 n; (n = file.read(piece.data(), piece.size())) > 0;) scanner.Feed(QByteArrayView(piece.constData(), n));
  return scanner.summary();
}

ErrorReport ReportOfOutput(const OutputSummary& output) {
  // A tail that begins inside a line shows that line from its next start only.
  QByteArrayView kept = output.tail;
  // An output larger than its tail has lost its start, so the partial first line is dropped. A
  // tail with no newline keeps nothing.
  if (!output.isWhole()) {
    const qsizetype lineEnd = kept.indexOf('\n');
    kept = lineEnd >= 0 ? kept.sliced(lineEnd + 1) : QByteArrayView();
  }
  const QString keptText = DecodeText(kept.toByteArray());
  const QStringList lines = SplitLines(keptText);
  const bool linesFit =
      std::all_of(lines.begin(), lines.end(), [](const QString& line) { return line.size() <= kReportLineLength; });
  // A whole output of at most 15 lines, each at most 200 characters, is shown as it stands with no
  // details.
  if (output.isWhole() && lines.size() <= kReportLines && linesFit) return {keptText, {}};

  const auto shortened = [](QString line) {
    if (line.size() > kReportLineLength) line = line.left(kReportLineLength) + QStringLiteral("...");
    return line;
  };
  QStringList shown;
  bool errorShown = false;
  // Only the last kReportLines lines are shown, and each is cut to 200 characters plus "...".
  for (qsizetype i = std::max<qsizetype>(0, lines.size() - kReportLines); i < lines.size(); ++i) {
    errorShown = errorShown || lines[i].contains(QLatin1String(kErrorWord.data(), kErrorWord.size()));
    shown << shortened(lines[i]);
  }
  // The two prepends put the error line first, then a "..." line, then the last lines.
  if (!errorShown && output.reportsError) {
    shown.prepend(QStringLiteral("..."));
    shown.prepend(shortened(DecodeText(output.errorLine)));
  }
  ErrorReport report;
  report.text = shown.join(QLatin1Char('\n'));
  report.details = keptText;
  if (!output.isWhole()) {
    // The count is every byte before the kept text: the trimmed start plus the dropped partial
    // line.
    report.details.prepend(QStringLiteral("[The first %1 bytes are left out here; output.txt holds them all.]\n")
                               .arg(output.size - kept.size()));
  }
  return report;
}

QString BezelCaption(const QString& entryText) {
  return QStringLiteral("VeXa - ") + TitlePart(entryText);
}

WaitOutcome WaitForEmulator(const std::function<void()>& pass, const std::function<OutputSummary()>& readOutput,
                            const std::function<bool()>& emulatorWindowOpen) {
  WaitOutcome outcome;
  // A do-while, so at least one pass runs. The loop stops once there is output, once the window is
  // found, or after the eleventh pass.
  do {
    pass();
    outcome.output = readOutput();
    outcome.windowFound = emulatorWindowOpen();
    ++outcome.passes;
  } while (outcome.output.isEmpty() && !outcome.windowFound && outcome.passes < kMaxWaitPasses);
  return outcome;
}

}  // namespace vexa
