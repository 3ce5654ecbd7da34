#pragma once
// Press to assign, for the controller dialog's key lists: a list waits for the
// next fresh press of a key (no repeat, no key that was already down) or a pad
// button, which becomes its entry as a choice in the list would. Esc, a click
// elsewhere or the focus leaving cancels. F2 or a right click on a list starts it.

#include <QObject>
#include <QString>

#include <memory>
#include <set>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QWidget;

namespace vexa {

class Joysticks;
struct PadInput;

class KeyCapture : public QObject {
  Q_OBJECT

 public:
  // Watches `lists`, children of `host`, over which the prompt shows. `pads`,
  // when given, are read while a list waits. Each list's tool tip gets the hint
  // of how to assign by pressing below what it says already.
  KeyCapture(QWidget* host, std::vector<QComboBox*> lists, Joysticks* pads);
  ~KeyCapture() override;

  // Key list `list` (an index into the lists) waits for a press.
  void Start(int list);
  // The list waiting for a press; -1 when none is.
  int Waiting() const { return capturing_; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Ends the wait: `key` becomes the list's entry, as a choice in the list
  // would; -1 keeps the entry it had. `note`, when given, says why.
  void End(int key, const QString& note = {});
  void CaptureKey(const QKeyEvent* event);
  // The waiting or held list's key events; true when the event is taken.
  bool FilterHeldKeys(int list, QEvent* event);
  void ReleaseHeldKeys();
  void CapturePad(const PadInput& input);
  void ShowPrompt(QComboBox* box);

  QWidget* host_;
  std::vector<QComboBox*> lists_;
  Joysticks* pads_;
  int capturing_ = -1;  // the list waiting for a press
  int captureOld_ = -1;  // its entry before the wait
  // The list that waits or took the press, and the keys down on it since the
  // wait began (F2 that started it included): a repeat or a second press of
  // one of them is no fresh press, and the list takes no key of its own until
  // all of them are up and a new key comes, so a key pressed with the taken one
  // (C of Alt+C, a rolled-over key, a repeat of Esc) is not a choice in the list.
  int heldList_ = -1;
  std::set<quint64> heldKeys_;
  // The last key let go on it, and when (see FilterHeldKeys).
  int releasedKey_ = 0;
  quint64 releasedAt_ = 0;
  // The prompt over the waiting list, wider than the list where the list is too narrow for it.
  QLabel* prompt_ = nullptr;
  std::shared_ptr<void> padLease_;  // the joysticks are read while a list waits
};

}  // namespace vexa
