#pragma once
// Leaving with the pad alone: two buttons that games do not play with, held
// together on one joystick for a second. They are the pad's Back (Select) and
// Start where the pad's layout is known, else buttons 9 and 10.

#include "platform/joystick.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <set>

namespace vexa {

class PadExitHold : public QObject {
  Q_OBJECT

 public:
  static constexpr int kHoldMs = 1000;

  explicit PadExitHold(QObject* parent = nullptr, int holdMs = kHoldMs);

  // Takes every change of every joystick; the others' buttons are ignored.
  void Feed(const PadInput& input);

 signals:
  // The two buttons were held together for the whole time.
  void Held();

 private:
  struct Pressed {
    std::set<int> buttons;
    std::set<PadRole> roles;
  };
  bool Holding() const;

  std::map<int, Pressed> pressed_;  // by joystick
  QTimer timer_;
};

}  // namespace vexa
