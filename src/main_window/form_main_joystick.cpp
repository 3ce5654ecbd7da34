// The main window driven by a joystick: the directions move through the game
// list, button 1 (or a game pad's A) plays the selected game.
#include "main_window/form_main.h"

#include "platform/joystick.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>

namespace vexa {

namespace {

// A held direction repeats as a held key does: after a pause, then at the
// keyboard's repeat rate.
constexpr int kRepeatDelayMs = 500;

int RepeatIntervalMs() {
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
  return rate > 0 ? std::max(1000 / rate, 10) : 33;
}

}  // namespace

void formMain::SetJoysticks(Joysticks* joysticks) {
  if (joysticks_) joysticks_->disconnect(this);
  padLease_.reset();
  joysticks_ = joysticks;
  if (!padRepeat_) {
    padRepeat_ = new QTimer(this);
    padRepeat_->setObjectName(QStringLiteral("padRepeat"));
    connect(padRepeat_, &QTimer::timeout, this, [this] {
      padRepeat_->setInterval(RepeatIntervalMs());
      PadStep(padDirection_);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { UpdateJoystickReading(); });
  }
  if (joysticks_) connect(joysticks_, &Joysticks::Input, this, &formMain::PadInputReceived);
  UpdateJoystickReading();
}

void formMain::UpdateJoystickReading() {
  const bool read = joysticks_ && UseJoystick && QGuiApplication::applicationState() == Qt::ApplicationActive;
  if (read) {
    if (!padLease_) padLease_ = joysticks_->KeepReading();
    return;
  }
  padLease_.reset();
  padDirection_ = -1;
  if (padRepeat_) padRepeat_->stop();
}

void formMain::PadInputReceived(const PadInput& input) {
  const bool direction = input.kind == PadInput::Kind::Direction;
  if (!input.pressed) {
    if (direction && static_cast<int>(input.direction) == padDirection_) {
      padDirection_ = -1;
      padRepeat_->stop();
    }
    return;
  }
  // Only the window itself is driven: not while a dialog, a message box or
  // the bezel is open over it, nor while a game is being started.
  if (!padLease_ || launching_ || !isEnabled() || QApplication::activeModalWidget()) return;
  if (direction) {
    padDirection_ = static_cast<int>(input.direction);
    PadStep(padDirection_);
    padRepeat_->start(kRepeatDelayMs);
  } else if (input.button == 1 || input.role == PadRole::A) {
    padDirection_ = -1;
    padRepeat_->stop();
    Command1->click();  // does nothing while "Play" is disabled
  }
}

void formMain::PadStep(int direction) {
  const int count = cmbGames->count();
  if (count == 0 || !cmbGames->isEnabled() || direction < 0) return;
  if (launching_ || QApplication::activeModalWidget()) {
    padRepeat_->stop();
    return;
  }
  // Left and right turn a page, as Page Up and Page Down do in the list.
  const int rowHeight = std::max(cmbGames->sizeHintForRow(0), 1);
  const int page = std::max(cmbGames->viewport()->height() / rowHeight - 1, 1);
  const int steps[] = {-1, -page, page, 1};
  const int row = std::clamp(cmbGames->currentRow() + steps[direction], 0, count - 1);
  if (row != cmbGames->currentRow()) cmbGames->setCurrentRow(row);
}

}  // namespace vexa
