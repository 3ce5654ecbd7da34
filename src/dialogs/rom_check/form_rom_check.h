#pragma once
// The "Check ROM Archives" window: reads every game's ROM archive through off
// the window's thread, with a progress bar and Cancel, then lists the games
// whose archive has a problem and counts the fine ones. The window never waits
// for that thread: it collects the thread's news on a timer.

#include "core/roms/rom_check.h"
#include "widgets/dialog_context.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace vexa {

class formRomCheck : public QDialog {
  Q_OBJECT

 public:
  // What runs on the worker thread: CheckRomArchives, or a stand-in in tests.
  using Check = std::function<bool(const std::vector<RomCheckItem>& items, RomCheckProgress& progress,
                                   const std::function<void(size_t, const RomCheckResult&)>& onResult)>;

  // Finds the games to check (the catalogue of the context's release and
  // emulator folder, and its ROM folder); the check starts when the window is
  // first shown.
  explicit formRomCheck(const DialogContext& context, Check check = CheckRomArchives);
  // Tells a running check to stop, and leaves it to end on its own.
  ~formRomCheck() override;

  // Opens the window modally over the main window and discards it on closing.
  // A build without a zip reader says so in a message box instead.
  static void Show(const DialogContext& context);

  // From the start of the check until the window shows how it ended.
  bool Checking() const;
  const std::vector<RomCheckItem>& Items() const { return items_; }

  // Controls, by their names.
  QLabel* Label1 = nullptr;             // what is going on, then the counts
  QProgressBar* ProgressBar1 = nullptr; // bytes of the archives read
  QTreeWidget* lstProblems = nullptr;   // the games with a problem: game, archive, what is wrong
  QFrame* Frame1 = nullptr;
  QPushButton* Command1 = nullptr;      // "Cancel" while checking, then "Close"

 signals:
  // The check ended, done or cancelled; the window shows its results.
  void CheckEnded();

 public slots:
  // Closing while the check runs tells it to stop, and closes at once.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void LayOutControls();
  void StartCheck();
  void StopCheck();
  void AddResult(size_t index, const RomCheckResult& result);
  void ShowProgress();
  void Finish(bool completed);

  // What the window and the checking thread share; the thread keeps it alive.
  struct Run;

  DialogContext context_;
  Check check_;
  std::vector<RomCheckItem> items_;
  std::shared_ptr<Run> run_;  // while checking
  QTimer* progressTimer_ = nullptr;
  bool started_ = false;
  bool checking_ = false;  // from the start until the window has taken the end
  int checked_ = 0;
  int fine_ = 0;
};

}  // namespace vexa
