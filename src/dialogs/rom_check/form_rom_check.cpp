/*
 * Runs the ROM archive check on a detached worker thread and shows its progress and the games with
 * a problem. The window copies the items and check function into a shared Run record that the
 * thread also holds. A timer drains the queued results under the Run's mutex, adds rows, updates
 * the bar and label, and calls Finish once the thread records its end. StopCheck, called from done
 * and the destructor, sets the cancel flag and drops the window's share, so the thread finishes on
 * its own copy. Results come back as indices into items_, which stays unchanged for the window's
 * life.
 */
#include "dialogs/rom_check/form_rom_check.h"

#include "common/names.h"
#include "core/catalogue/catalogue.h"
#include "widgets/config_dialog.h"
#include "widgets/dialog_controls.h"
#include "widgets/screen_reader_name.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vexa {

namespace {

// Range of the bar: bytes read are scaled to 0..1000 steps.
constexpr int kProgressSteps = 1000;
// Often enough to look smooth, seldom enough to cost nothing.
constexpr int kProgressIntervalMs = 100;

}  // namespace

// The thread holds this, not the window: a window closed or gone meanwhile
// costs the thread nothing, and a thread that takes its time holds up no window.
struct formRomCheck::Run {
  std::vector<RomCheckItem> items;  // the thread's own copy
  Check check;
  RomCheckProgress progress;
  std::mutex mutex;  // guards what follows
  std::vector<std::pair<size_t, RomCheckResult>> results;  // not yet taken by the window
  // Set last, under the mutex, after every result is queued, so the window has all results in hand
  // by the time it sees this.
  std::optional<bool> ended;                               // whether it completed, once it ended
};

formRomCheck::formRomCheck(const DialogContext& context, Check check)
    : QDialog(context.Owner), context_(context), check_(std::move(check)) {
  setObjectName(QStringLiteral("formRomCheck"));
  setWindowTitle(QStringLiteral("Check ROM Archives"));
  // Built once; the indices the check reports refer to this list, and the thread works on a copy
  // of it.
  items_ = RomCheckItems(BuildGameTable(context.VexaVer, context.AppPath), FindRomsFolder(context.AppPath));
  BuildControls();
  LayOutControls();
  SetUpConfigDialog(this, context.Owner, context.Icon);
}

formRomCheck::~formRomCheck() { StopCheck(); }

void formRomCheck::Show(const DialogContext& context) {
  if (!RomCheckAvailable()) {
    QMessageBox::information(context.Owner, QString(kProgramTitle),
                             QStringLiteral("Checking ROM archives is not available in this build: it has no zip reader."));
    return;
  }
  formRomCheck dialog(context);
  dialog.exec();
}

void formRomCheck::BuildControls() {
  Label1 = NewLabel(QStringLiteral("Label1"), QStringLiteral("Checking the ROM archives..."), this);
  Label1->setWordWrap(true);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, kProgressSteps);
  ProgressBar1->setValue(0);
  SetScreenReaderName(ProgressBar1, QStringLiteral("Progress"));

  lstProblems = new QTreeWidget(this);
  lstProblems->setObjectName(QStringLiteral("lstProblems"));
  lstProblems->setHeaderLabels({QStringLiteral("Game"), QStringLiteral("Archive"), QStringLiteral("Problem")});
  lstProblems->setRootIsDecorated(false);
  lstProblems->setUniformRowHeights(true);
  lstProblems->setMinimumSize(720, 240);
  lstProblems->header()->setStretchLastSection(true);
  lstProblems->setColumnWidth(0, 220);
  lstProblems->setColumnWidth(1, 110);
  SetScreenReaderName(lstProblems, QStringLiteral("Games with a problem"));

  Frame1 = NewRule(QStringLiteral("Frame1"), this);
  Command1 = NewButton(QStringLiteral("Command1"), QStringLiteral("Cancel"), this);
  Command1->setDefault(true);
  // Checking() stays true after a Cancel until the timer sees the thread's end and Finish runs, so
  // a second press only sets the flag again.
  connect(Command1, &QPushButton::clicked, this, [this] {
    // Cancel stops the check and keeps the window, with what was found so far.
    if (Checking()) run_->progress.Cancel = true;
    else accept();
  });

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressIntervalMs);
  connect(progressTimer_, &QTimer::timeout, this, &formRomCheck::ShowProgress);
}

void formRomCheck::LayOutControls() {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Command1);

  auto* all = new QVBoxLayout(this);
  all->addWidget(Label1);
  all->addWidget(ProgressBar1);
  all->addWidget(lstProblems);
  all->addWidget(Frame1);
  all->addLayout(buttons);
}

void formRomCheck::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent can come again after the window is hidden and shown; started_ limits it to one
  // check.
  if (!started_) StartCheck();
}

bool formRomCheck::Checking() const { return checking_; }

void formRomCheck::StartCheck() {
  started_ = true;
  checking_ = true;
  Command1->setFocus();
  run_ = std::make_shared<Run>();
  run_->items = items_;
  run_->check = check_;
  // The lambda holds its own shared_ptr, so the Run outlives the window's reset in StopCheck or
  // Finish.
  std::thread([run = run_] {
    const bool completed = run->check(run->items, run->progress, [&run](size_t index, const RomCheckResult& result) {
      const std::lock_guard lock(run->mutex);
      run->results.emplace_back(index, result);
    });
    const std::lock_guard lock(run->mutex);
    run->ended = completed;
  }).detach();
  // The news is taken on the timer only, never inside show(): a check that
  // ends at once still ends after the window has shown.
  progressTimer_->start();
}

void formRomCheck::StopCheck() {
  if (!run_) return;
  // The check looks at the flag between blocks of an archive, and ends soon.
  run_->progress.Cancel = true;
  // The timer is stopped in the same call, so ShowProgress, which uses run_ unchecked, never runs
  // after this reset.
  run_.reset();
  progressTimer_->stop();
  checking_ = false;
}

void formRomCheck::done(int result) {
  // Accept, reject and closing all pass through done, so the thread is told to stop before the
  // window goes.
  StopCheck();
  QDialog::done(result);
}

void formRomCheck::AddResult(size_t index, const RomCheckResult& result) {
  // Counts every result, fine or not; Finish takes the problems as checked_ minus fine_.
  ++checked_;
  if (result.Status == RomStatus::Fine) {
    ++fine_;
    return;
  }
  const RomCheckItem& item = items_[index];
  auto* row = new QTreeWidgetItem(lstProblems, {item.EntryText, QFileInfo(item.ArchivePath).fileName(),
                                                DescribeRomCheckResult(result)});
  row->setToolTip(1, item.ArchivePath);
  row->setToolTip(2, row->text(2));
  // The first problem row becomes current, so the keyboard lands on it when the list gets focus.
  if (!lstProblems->currentItem()) lstProblems->setCurrentItem(row);
}

void formRomCheck::ShowProgress() {
  std::vector<std::pair<size_t, RomCheckResult>> results;
  std::optional<bool> ended;
  {
    const std::lock_guard lock(run_->mutex);
    // The swap takes the whole queue and leaves the thread an empty one, keeping the lock short;
    // rows are built outside it.
    results.swap(run_->results);
    ended = run_->ended;
  }
  for (const auto& [index, result] : results) AddResult(index, result);

  const RomCheckProgress& progress = run_->progress;
  const qint64 total = progress.BytesTotal;
  const qint64 done = progress.BytesDone;
  // Example: 300 of 1200 bytes gives 300*1000/1200 = 250; a total of 0 shows 0 rather than
  // dividing by zero. The qint64 product keeps done*1000 from overflowing int.
  ProgressBar1->setValue(total > 0 ? static_cast<int>(done * kProgressSteps / total) : 0);
  const int archives = progress.ArchivesTotal;
  if (archives > 0) {
    Label1->setText(QStringLiteral("Checking the ROM archives: %1 of %2 done...")
                        .arg(std::min<int>(progress.ArchivesDone, archives))
                        .arg(archives));
  }
  // Finish runs after this drain's rows are added, so its counts include the last results.
  if (ended) Finish(*ended);
}

void formRomCheck::Finish(bool completed) {
  run_.reset();
  checking_ = false;
  progressTimer_->stop();
  const int games = static_cast<int>(items_.size());
  // After a cancel, checked_ can be below games: 3 fine of 5 checked gives 2 problems out of, say,
  // 8 games.
  const int problems = checked_ - fine_;
  QString text;
  if (games == 0) {
    text = QStringLiteral("No game of the list has a ROM archive to check.");
  } else {
    text = completed ? QStringLiteral("%1 games checked").arg(games)
                     : QStringLiteral("Cancelled: %1 of %2 games checked").arg(checked_).arg(games);
    text += QStringLiteral(": %1 fine, %2 with a problem.").arg(fine_).arg(problems);
  }
  Label1->setText(text);
  // A cancelled run leaves the bar where it stopped.
  if (completed) ProgressBar1->setValue(kProgressSteps);
  Command1->setText(QStringLiteral("Close"));
  // The list is where the keyboard goes on from here, when it has anything to show.
  if (problems > 0) lstProblems->setFocus();
  else Command1->setFocus();
  emit CheckEnded();
}

}  // namespace vexa
