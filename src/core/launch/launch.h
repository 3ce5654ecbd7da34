#pragma once
// The parts of starting a game that need no window: which configuration files
// go with it, the batch line and the emulator's arguments, the wait for signs
// of life, and what its output says.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace vexa {

// What one start passes to the emulator.
struct LaunchPlan {
  int gameNumber = 0;
  QString configFile;          // for "--use-config-file="; empty when none is passed
  QString rendererConfigFile;  // for "--use-renderer-cfg-file="; empty when none is passed
};

// The game number of the entry; the emulator configuration (the per-game copy
// when per-game settings are on and it exists, else "vexa.cfg") and the renderer
// configuration ("glide_renderer.cfg" or its copy with the Glide renderer
// chosen, else "renderer.cfg" or its copy), each only when the file exists.
LaunchPlan PlanLaunch(const QString& appPath, const QString& entryText, bool useGameSetting, bool glideRenderer);

// With per-game settings on and the entry's controller copy present, copies it
// over appPath + "controller.cfg". True when it was copied.
bool ApplyControllerCopy(const QString& appPath, const QString& entryText, bool useGameSetting);

// The arguments as the emulator reads them on Windows: the number, then
// ` --use-config-file="path"` and ` --use-renderer-cfg-file="path"` for the files passed.
QString ArgumentText(const LaunchPlan& plan);

// The same arguments one by one, paths without quotes, for a start without a shell.
QStringList EmulatorArguments(const LaunchPlan& plan);

// The batch file's only line: the quoted emulator path, a space, the argument
// text and " >output.txt", every "%" doubled so that the command interpreter
// keeps it literal.
QString BatchLine(const QString& emulatorPath, const LaunchPlan& plan);

// The batch file's bytes: the line ended by CR LF, in the system's code page.
QByteArray BatchFileBytes(const QString& emulatorPath, const LaunchPlan& plan);

// What the emulator printed, taken in pieces so that an output of any length
// costs a bounded amount of memory: its length, whether "ERROR" occurs anywhere
// in it (the upper-case word anywhere means the start failed), the line that
// holds the first "ERROR", and its last part.
inline constexpr qsizetype kOutputTailBytes = 256 * 1024;
inline constexpr qsizetype kErrorLineBytes = 1024;  // kept on each side of the word

struct OutputSummary {
  qint64 size = 0;
  bool reportsError = false;
  QByteArray errorLine;  // without its line end
  QByteArray tail;       // the last kOutputTailBytes at most

  bool isEmpty() const { return size == 0; }
  bool isWhole() const { return tail.size() == size; }
};

class OutputScanner {
 public:
  // The next piece of the output; "ERROR" may be split between two pieces.
  void Feed(QByteArrayView piece);
  const OutputSummary& summary() const { return summary_; }

 private:
  void ExtendErrorLine(qsizetype from);
  OutputSummary summary_;
  bool errorLineOpen_ = false;
};

// The output file read from its start in pieces; empty when it is missing or
// not a regular file.
OutputSummary ScanOutputFile(const QString& path);

// The message of an output that reports an error. A short output is shown
// whole, as it is. A longer one shows its last lines, after the line holding
// "ERROR" when that is not among them, and hands what was kept of it to
// `details`, to be read scrolling.
struct ErrorReport {
  QString text;
  QString details;  // empty when the text is the whole output
};
inline constexpr int kReportLines = 15;
inline constexpr int kReportLineLength = 200;
ErrorReport ReportOfOutput(const OutputSummary& output);

// The bezel window's caption for the entry: "VeXa - " + its title part.
QString BezelCaption(const QString& entryText);

// The wait after a start: at most kMaxWaitPasses passes; each runs `pass`, then
// reads the output and looks for the emulator's window, and the wait ends as
// soon as the output is not empty or the window is there.
inline constexpr int kMaxWaitPasses = 11;

struct WaitOutcome {
  OutputSummary output;  // what the last pass read
  bool windowFound = false;
  int passes = 0;
};

WaitOutcome WaitForEmulator(const std::function<void()>& pass, const std::function<OutputSummary()>& readOutput,
                            const std::function<bool()>& emulatorWindowOpen);

}  // namespace vexa
