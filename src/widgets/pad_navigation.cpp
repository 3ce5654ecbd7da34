/*
 * Turns joystick input into moves, plays and other button calls on a window through the callbacks
 * in Window, and reads the joysticks only while it holds the lease that Joysticks::KeepReading
 * returns. UpdateReading takes or drops that lease whenever the joysticks, the switch or the
 * application state change, and dropping it also lets go of the held direction. A pressed
 * direction steps once and starts the repeat timer with the pause. Each timeout sets the interval
 * to the keyboard rate and steps again, until the direction is released or step returns false.
 */
#include "widgets/pad_navigation.h"

#include "core/controller/pad_actions.h"
#include "platform/joystick.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace vexa {

namespace {

// A held direction repeats as a held key does: after a pause, then at the
// keyboard's repeat rate.
constexpr int kRepeatDelayMs = 500;

int RepeatIntervalMs() {
  // The rate is in repeats per second. For example, 30 gives 1000 / 30 = 33 ms, any rate above 100
  // is held at 10 ms, and a rate of 0 or less falls back to 33 ms.
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
  return rate > 0 ? std::max(1000 / rate, 10) : 33;
}

}  // namespace

PadNavigation::PadNavigation(Window window, QObject* parent) : QObject(parent), window_(std::move(window)) {
  repeat_ = new QTimer(this);
  repeat_->setObjectName(QStringLiteral("padRepeat"));
  // The first timeout comes after kRepeatDelayMs. Setting the interval here makes every later one
  // come at the repeat rate, read afresh each time.
  connect(repeat_, &QTimer::timeout, this, [this] {
    repeat_->setInterval(RepeatIntervalMs());
    Step();
  });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &PadNavigation::UpdateReading);
}

void PadNavigation::SetJoysticks(Joysticks* joysticks) {
  // The old set is disconnected and its lease dropped before the new one is taken. Otherwise input
  // from the old set would still arrive, and its lease would keep it reading.
  if (joysticks_) joysticks_->disconnect(this);
  lease_.reset();
  joysticks_ = joysticks;
  if (joysticks_) connect(joysticks_, &Joysticks::Input, this, &PadNavigation::InputReceived);
  UpdateReading();
}

void PadNavigation::SetOn(bool on) {
  on_ = on;
  UpdateReading();
}

void PadNavigation::UpdateReading() {
  if (joysticks_ && on_ && QGuiApplication::applicationState() == Qt::ApplicationActive) {
    if (!lease_) lease_ = joysticks_->KeepReading();
    return;
  }
  lease_.reset();
  LetGo();
}

void PadNavigation::InputReceived(const PadInput& input) {
  const bool direction = input.kind == PadInput::Kind::Direction;
  const bool plays = PadActionOf(input) == PadAction::Play;
  // Releases are handled with or without a lease. Releasing another direction leaves the held one
  // repeating. Every release other than a direction or play reaches the window, as its `button`
  // contract needs.
  if (!input.pressed) {
    if (direction && static_cast<int>(input.direction) == direction_) LetGo();
    if (!direction && !plays && window_.button) window_.button(input);
    return;
  }
  // A press needs both the lease and the window's consent. Without them it is dropped, so a later
  // release may come with no press before it.
  if (!lease_ || !window_.takesPresses()) return;
  if (direction) {
    direction_ = static_cast<int>(input.direction);
    Step();
    // start restarts a running timer, so a newly pressed direction replaces the held one and waits
    // out the full pause.
    repeat_->start(kRepeatDelayMs);
  } else if (plays) {
    // Letting go first means no repeat step moves the list after the game is asked to play.
    LetGo();
    window_.play();
  } else if (window_.button) {
    window_.button(input);
  }
}

void PadNavigation::Step() {
  if (direction_ >= 0 && !window_.step(direction_)) repeat_->stop();
}

void PadNavigation::LetGo() {
  direction_ = -1;
  repeat_->stop();
}

}  // namespace vexa
