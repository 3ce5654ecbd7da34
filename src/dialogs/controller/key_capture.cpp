#include "dialogs/controller/key_capture.h"

#include "core/controller/input_keys.h"
#include "platform/joystick.h"
#include "widgets/dialog_controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace vexa {

namespace {

const QString kCaptureHint = QStringLiteral("F2 or right click: press a key or a pad button to assign it");
const QString kCapturePrompt = QStringLiteral("Press a key or a pad button...");

// A key as pressed and as released: by its scan code where the system gives
// one, since Shift coming or going in between changes the Qt key ("2" / "@").
quint64 KeyIdentity(const QKeyEvent* event) {
  if (event->nativeScanCode() != 0) return event->nativeScanCode();
  return (quint64{1} << 32) | static_cast<quint32>(event->key());
}

}  // namespace

KeyCapture::KeyCapture(QWidget* host, std::vector<QComboBox*> lists, Joysticks* pads)
    : host_(host), lists_(std::move(lists)), pads_(pads) {
  for (QComboBox* list : lists_) {
    const QString tip = list->toolTip();
    list->setToolTip(tip.isEmpty() ? kCaptureHint : tip + u'\n' + kCaptureHint);
    list->setPlaceholderText(kCapturePrompt);
    list->installEventFilter(this);
  }
  if (pads_) connect(pads_, &Joysticks::Input, this, &KeyCapture::CapturePad);
}

KeyCapture::~KeyCapture() = default;

void KeyCapture::Start(int list) {
  if (list < 0 || list >= static_cast<int>(lists_.size())) return;
  QComboBox* box = lists_[static_cast<size_t>(list)];
  if (!box->isEnabled() || !box->isVisible()) return;
  if (capturing_ >= 0) End(-1);
  ReleaseHeldKeys();
  capturing_ = list;
  heldList_ = list;
  captureOld_ = box->currentIndex();
  box->setFocus(Qt::OtherFocusReason);
  {
    // The prompt shows in place of the entry; nothing is chosen meanwhile.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(-1);
  }
  QToolTip::hideText();
  ShowPrompt(box);
  if (pads_) padLease_ = pads_->KeepReading();
}

void KeyCapture::ShowPrompt(QComboBox* box) {
  if (!prompt_) {
    prompt_ = new QLabel(kCapturePrompt, host_);
    prompt_->setObjectName(QStringLiteral("capturePrompt"));
    prompt_->setAttribute(Qt::WA_TransparentForMouseEvents);
    prompt_->setStyleSheet(
        QStringLiteral("QLabel { background: #FFFFC0; color: black; border: 1px solid #505050; padding: 0 4px; }"));
  }
  prompt_->setFont(box->font());
  // Over the list, as high as it and at least as wide; kept inside the host.
  QRect place(box->mapTo(host_, QPoint(0, 0)), box->size());
  place.setWidth(std::max(place.width(), prompt_->sizeHint().width()));
  const int listRight = box->mapTo(host_, QPoint(box->width() - 1, 0)).x();
  if (place.right() > host_->width() - 2) place.moveRight(std::max(host_->width() - 2, listRight));
  prompt_->setGeometry(place);
  prompt_->raise();
  prompt_->show();
}

void KeyCapture::End(int key, const QString& note) {
  if (capturing_ < 0) return;
  QComboBox* box = lists_[static_cast<size_t>(capturing_)];
  capturing_ = -1;
  if (heldKeys_.empty()) heldList_ = -1;
  padLease_.reset();
  if (prompt_) prompt_->hide();
  {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(captureOld_);
  }
  if (key >= 0) ChooseItem(box, key);
  if (!note.isEmpty()) QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), note, box);
}

void KeyCapture::CaptureKey(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    End(-1);
    return;
  }
  const int key = KeyOfScanCode(event->nativeScanCode(), SystemScanCodeSet());
  if (key >= 0) {
    End(key);
    return;
  }
  const QString kept = captureOld_ >= 0 ? lists_[static_cast<size_t>(capturing_)]->itemText(captureOld_) : QString();
  End(-1, QStringLiteral("That key has no entry in the list; \"%1\" is kept.").arg(kept));
}

void KeyCapture::CapturePad(const PadInput& input) {
  if (capturing_ < 0 || !input.pressed) return;
  const int key = KeyOfPadInput(input);
  if (key >= 0) {
    End(key);
    return;
  }
  const QString kept = captureOld_ >= 0 ? lists_[static_cast<size_t>(capturing_)]->itemText(captureOld_) : QString();
  End(-1, QStringLiteral("Only the first two joysticks and their buttons 1 to 16 have entries; \"%1\" is kept.")
              .arg(kept));
}

void KeyCapture::ReleaseHeldKeys() {
  heldList_ = -1;
  heldKeys_.clear();
}

bool KeyCapture::FilterHeldKeys(int list, QEvent* event) {
  const bool waiting = list == capturing_;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // X11 gives a held key's repeat as a release and a press at the same
      // moment, and Qt does not always flag the first of them. (By the Qt key:
      // the shortcut check that comes before a press may carry no scan code.)
      const bool repeat = key->isAutoRepeat() ||
                          (key->timestamp() != 0 && key->key() == releasedKey_ && key->timestamp() == releasedAt_);
      if (!waiting && heldKeys_.empty() && !repeat) {
        // Every key is up and this one is new: the list's own again.
        heldList_ = -1;
        return false;
      }
      if (event->type() == QEvent::ShortcutOverride) {
        // Every key is for the list now: no mnemonic, default button or Esc of the dialog.
        event->accept();
        return true;
      }
      // A repeat of a key held since before the wait marks it as down too.
      const bool fresh = heldKeys_.insert(KeyIdentity(key)).second && !repeat;
      if (fresh && waiting) CaptureKey(key);
      return true;
    }
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) {
        heldKeys_.erase(KeyIdentity(key));
        releasedKey_ = key->key();
        releasedAt_ = key->timestamp();
      }
      return true;
    }
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      // The keys' releases go elsewhere now.
      End(-1);
      ReleaseHeldKeys();
      return false;
    default:
      return false;
  }
}

bool KeyCapture::eventFilter(QObject* watched, QEvent* event) {
  const auto at = std::find(lists_.begin(), lists_.end(), watched);
  if (at == lists_.end()) return QObject::eventFilter(watched, event);
  const int list = static_cast<int>(at - lists_.begin());
  if (list == heldList_) {
    const bool waiting = list == capturing_;
    if (FilterHeldKeys(list, event)) return true;
    // The click that ends a wait starts no other one.
    if (waiting) return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
      Start(list);
      // F2 is down as the wait begins: its repeats are no press.
      if (capturing_ == list) heldKeys_.insert(KeyIdentity(key));
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonPress) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      Start(list);
      return true;
    }
  } else if (event->type() == QEvent::ContextMenu) {
    return true;  // the right click is taken by the press above
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vexa
