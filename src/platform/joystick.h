#pragma once
// Joysticks and game pads, as the front end sees them: each direction and
// button pressed or released, from whichever joystick is attached, plugged in
// or out while the program runs. Windows never talk to the device library;
// they get these changes as signals on the window thread.

#include <QObject>
#include <QPointer>

#include <memory>

namespace vexa {

enum class PadDirection { Up, Left, Right, Down };

// What a game pad's own layout calls a button, where the device library knows
// the pad; None for every other button and for plain joysticks.
enum class PadRole { None, A, B, X, Y, Back, Start };

// One change of one joystick's input.
struct PadInput {
  enum class Kind { Direction, Button };

  int joystick = 0;  // 1 for the first joystick attached, 2 for the second, ...
  Kind kind = Kind::Button;
  PadDirection direction = PadDirection::Up;  // for a direction
  int button = 0;                             // for a button: 1, 2, ... in the device's own order
  PadRole role = PadRole::None;               // for a button
  bool pressed = false;                       // pressed, else released
};

class Joysticks : public QObject {
  Q_OBJECT

 public:
  ~Joysticks() override = default;

  // Reading goes on while at least one lease returned here is held. With none,
  // every device is closed and nothing is read, so that a game started
  // meanwhile has the joysticks to itself.
  [[nodiscard]] std::shared_ptr<void> KeepReading();
  bool Reading() const { return leases_ > 0; }

  // How many joysticks are open now (none while nothing is read).
  virtual int Count() const = 0;

 signals:
  void Input(const vexa::PadInput& input);
  void CountChanged(int count);

 protected:
  virtual void StartReading() = 0;
  virtual void StopReading() = 0;

 private:
  int leases_ = 0;
};

// Sees no joystick and reads nothing: the front end without a device library,
// and tests that need no joystick.
class NullJoysticks : public Joysticks {
 public:
  int Count() const override { return 0; }

 protected:
  void StartReading() override {}
  void StopReading() override {}
};

// The system's joysticks (SDL2 where the build has it), else the null ones.
std::unique_ptr<Joysticks> CreateJoysticks();

}  // namespace vexa

Q_DECLARE_METATYPE(vexa::PadInput)
