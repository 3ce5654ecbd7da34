// "Play": the main window's part of starting a game. What needs no window
// (files, batch line, arguments, the wait's rule) is in launch.h.
#include "main_window/form_main.h"

#include "common/names.h"
#include "common/files.h"
#include "widgets/click_label.h"
#include "core/catalogue/emulator.h"
#include "core/launch/launch.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace vexa {

namespace {

// Enter anywhere in the window presses "Play", the window's default button; a
// main window has no dialog to do that for it. It sees the keys that the
// focused control leaves (the list, the renderer options, ...). A focused push
// button that is no option ("&Setup") is pressed itself, as in a dialog.
class EnterPresses : public QObject {
 public:
  EnterPresses(QWidget* window, QPushButton* button) : QObject(window), window_(window), button_(button) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(window_->focusWidget());
        QPushButton* pressed = focused && !focused->isCheckable() ? focused : button_;
        if (!key->isAutoRepeat()) pressed->click();  // does nothing while it is disabled
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  QPushButton* button_;
};

// While the front end waits for the emulator its window keeps painting but
// takes no input: input meant for it is dropped (so an impatient second click
// starts no second game), and a request to close it is kept for after the wait.
class InputBlocker : public QObject {
 public:
  InputBlocker(QWidget* window, bool* closeRequested) : window_(window), closeRequested_(closeRequested) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~InputBlocker() override {
    // Input the window system held back during the wait arrives now, and is dropped too.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!BelongsToWindow(watched)) return false;
    if (event->type() == QEvent::Close && watched == window_) {
      event->ignore();
      *closeRequested_ = true;
      return true;
    }
    return IsInput(event->type());
  }

 private:
  bool BelongsToWindow(const QObject* object) const {
    for (; object; object = object->parent()) {
      if (object == window_) return true;
    }
    return false;
  }

  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
      case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu:
      case QEvent::TouchBegin: case QEvent::TouchUpdate: case QEvent::TouchEnd:
      case QEvent::TabletPress: case QEvent::TabletRelease: case QEvent::TabletMove:
        return true;
      default:
        return false;
    }
  }

  QWidget* window_;
  bool* closeRequested_;
};

}  // namespace

void formMain::ConnectPlay() {
  connect(Command1, &QPushButton::clicked, this, &formMain::Play);
  // The preview starts the game whether or not "Play" is enabled.
  connect(Image1, &ClickLabel::clicked, this, &formMain::Play);
  new EnterPresses(this, Command1);
}

void formMain::Report(const QString& title, const QString& text, const QString& details) {
  if (report_) {
    report_(details.isEmpty() ? text : text + u'\n' + details);
    return;
  }
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);  // a program's words, never markup
  // A long output stays readable and the box stays on the screen.
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

Started formMain::StartProgram(const EmulatorStart& start) {
  QString reason;
  if (const Started started = platform_.StartEmulator(start, &reason)) return started;
  Report(QString(kProgramTitle), QStringLiteral("The program '%1' could not be started:\n%2").arg(start.program, reason));
  return {};
}

PlayOutcome formMain::PlayFromCommandLine(const GameLine& game) {
  // Selected when the list shows it, as a player would have it; the list's
  // filters stay as the player set them.
  for (int line = 0; line < lines_.size(); ++line) {
    if (lines_[line].entryText != game.entryText) continue;
    if (const int row = shown_.indexOf(line); row >= 0) cmbGames->setCurrentRow(row);
    break;
  }
  return PlayEntry(game.entryText, game.Key());
}

void formMain::Play() { PlayEntry(SelectedEntryText(), SelectedKey()); }

PlayOutcome formMain::PlayEntry(const QString& entry, const QString& key) {
  PlayOutcome outcome;
  // One start at a time; and with no game selected there is nothing to start.
  if (launching_ || entry.isEmpty()) return outcome;
  launching_ = true;
  const auto done = qScopeGuard([this] { launching_ = false; });
  // The bezel's background is the preview's picture, which rests while the cabinet shows.
  if (previewStale_) ShowPreview();
  lastLaunchPasses_ = 0;
  FollowStoredSwitches();  // the other program may have saved others since
  const bool perGame = UseGameSetting != 0;

  tmrImages->stop();  // until the next selection
  ApplyControllerCopy(AppPath, entry, perGame);
  const LaunchPlan plan = PlanLaunch(AppPath, entry, perGame, Option3->isChecked());

  const QString outputPath = AppPath + QStringLiteral("output.txt");
  DeleteFileQuiet(outputPath);

  EmulatorStart start;
  start.program = emulatorPath_;
  start.arguments = EmulatorArguments(plan);
  start.argumentText = ArgumentText(plan);
  start.workingFolder = AppPath;
  start.batchText = BatchFileBytes(emulatorPath_, plan);
  start.outputFile = outputPath;
  // A window of an earlier game, still open, is no sign that this one started.
  const QList<quintptr> earlier = EmulatorWindows();
  // Nothing runs: neither wait nor hand over for a game that did not start.
  const Started started = StartProgram(start);
  if (!started) return outcome;
  outcome.started = true;
  outcome.ended = started.ended;
  RecordGameStart(key, started.ended);

  // With no output to watch, hand over at once.
  bool closeRequested = false;
  if (started.outputCaptured) {
    const OutputSummary output = WaitForSignsOfLife(earlier, &closeRequested);
    if (output.reportsError) {
      const ErrorReport report = ReportOfOutput(output);
      Report(windowTitle(), report.text, report.details);
      outcome.failed = true;
      if (closeRequested) playWindow_->close();
      return outcome;
    }
  }

  if (UseBezel) {
    ShowBezel(entry, earlier);
    outcome.bezelShown = true;
  } else if (CloseFrontend && playWindow_ != this) {
    // The cabinet's start: it closes, and the front end with it.
    playWindow_->close();
    return outcome;
  } else if (CloseFrontend && !report_) {
    // (A start from the command line ends with the game instead.)
    close();
    return outcome;
  }
  if (closeRequested) playWindow_->close();
  return outcome;
}

QList<quintptr> formMain::EmulatorWindows() {
  return platform_.TopLevelWindows(QString(kEmulatorWindowTitle09)) +
         platform_.TopLevelWindows(QString(kEmulatorWindowTitle11));
}

OutputSummary formMain::WaitForSignsOfLife(const QList<quintptr>& earlier, bool* closeRequested) {
  const QString outputPath = AppPath + QStringLiteral("output.txt");
  // Busy over every window of the front end until the wait is over, however it ends.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
  const InputBlocker blocker(playWindow_, closeRequested);
  // New rather than owned by the started process: on Windows that process is
  // the command interpreter, which starts the emulator.
  const auto windowOpen = [this, &earlier] {
    const QList<quintptr> now = EmulatorWindows();
    return std::any_of(now.begin(), now.end(), [&earlier](quintptr window) { return !earlier.contains(window); });
  };
  // The emulator's window ends the pass in which it shows, as soon as the
  // window system tells of it; the passes remain for the output, and for
  // systems that do not tell.
  QEventLoop* pass = nullptr;
  bool windowSeen = false;
  const std::unique_ptr<WindowWatch> watch = platform_.WatchWindows([&] {
    if (pass && !windowSeen && windowOpen()) {
      windowSeen = true;
      pass->quit();
    }
  });
  // A new one already there (a quick start) needs no pass of its own.
  if (watch) windowSeen = windowOpen();
  const WaitOutcome outcome = WaitForEmulator(
      [this, &pass, &windowSeen] {
        if (windowSeen) return;
        // Paint and timers go on; input waits for the blocker.
        QEventLoop loop;
        QTimer::singleShot(launchPassMs_, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        pass = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        pass = nullptr;
      },
      [&outputPath] { return ScanOutputFile(outputPath); },
      [&] { return windowSeen || windowOpen(); });
  lastLaunchPasses_ = outcome.passes;
  return outcome.output;
}

}  // namespace vexa
