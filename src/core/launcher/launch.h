#pragma once
// The parts of starting a game that need no window: which configuration files
// go with it, the batch line and the emulator's arguments, the wait for signs
// of life, and what its output says.

#include <QByteArray>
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
// text and " >output.txt". On Windows every "%" is doubled so that the command
// interpreter keeps it literal.
QString BatchLine(const QString& emulatorPath, const LaunchPlan& plan);

// The batch file's bytes: the line ended by CR LF, in the system's code page.
QByteArray BatchFileBytes(const QString& emulatorPath, const LaunchPlan& plan);

// The upper-case word "ERROR" anywhere in the output means the start failed.
bool OutputReportsError(const QString& output);

// The bezel window's caption for the entry: "VeXa - " + its title part.
QString BezelCaption(const QString& entryText);

// The wait after a start: at most kMaxWaitPasses passes; each runs `pass`, then
// reads the output and looks for the emulator's window, and the wait ends as
// soon as the output is not empty or the window is there.
inline constexpr int kMaxWaitPasses = 11;

struct WaitOutcome {
  QString output;  // what the last pass read
  bool windowFound = false;
  int passes = 0;
};

WaitOutcome WaitForEmulator(const std::function<void()>& pass, const std::function<QString()>& readOutput,
                            const std::function<bool()>& emulatorWindowOpen);

}  // namespace vexa
