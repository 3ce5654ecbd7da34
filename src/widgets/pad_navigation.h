#pragma once
// The joysticks driving a window: a direction moves through its list (held, it
// repeats as a held key does), button 1 or a game pad's A plays. They are read
// while the window's switch is on and the program is in front, so that a game
// in a window of its own has them alone.

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

namespace vexa {

class Joysticks;
struct PadInput;

class PadNavigation : public QObject {
  Q_OBJECT

 public:
  // What the navigation asks of the window it drives.
  struct Window {
    // Whether a press may drive the window now.
    std::function<bool()> takesPresses;
    // One move for a direction (0 up, 1 left, 2 right, 3 down); false when the
    // window takes no moves now, which lets the held direction go.
    std::function<bool(int direction)> step;
    std::function<void()> play;
    // Every other button: pressed while the window takes presses, released
    // always (so that what counts held buttons never misses a release). May
    // be left empty.
    std::function<void(const PadInput& input)> button = {};
  };

  explicit PadNavigation(Window window, QObject* parent = nullptr);

  // The joysticks to read; none when null.
  void SetJoysticks(Joysticks* joysticks);
  Joysticks* joysticks() const { return joysticks_; }
  // Whether the joysticks drive the window now (its switch on, the program in front).
  bool Reading() const { return lease_ != nullptr; }
  // The window's switch: whether the joysticks may drive it at all.
  void SetOn(bool on);

 private:
  // Reading the joysticks or not, by the switch and whether the program is in front.
  void UpdateReading();
  void InputReceived(const PadInput& input);
  void Step();
  void LetGo();  // the direction held is let go

  Window window_;
  bool on_ = true;
  Joysticks* joysticks_ = nullptr;
  std::shared_ptr<void> lease_;  // held while the joysticks drive the window
  QTimer* repeat_ = nullptr;     // repeats the direction held
  int direction_ = -1;           // the direction held; -1 when none is
};

}  // namespace vexa
