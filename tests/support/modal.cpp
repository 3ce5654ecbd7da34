/*
 * Runs an action while a 10 ms timer looks for the active modal widget. The timer fires only while
 * the action's own modal loops turn the event loop. CloseMessageBoxes accepts every message box,
 * WithModal passes on only the first modal of any kind, and WithBezel builds on WithModal.
 */
#include "support/modal.h"

#include "dialogs/bezel/form_bezel.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

namespace vexa::test {

std::vector<SeenMessage> CloseMessageBoxes(const std::function<void()>& action) {
  std::vector<SeenMessage> seen;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&seen] {
    // A modal that is not a QMessageBox is neither recorded nor closed here.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      const QScreen* screen = box->screen();
      seen.push_back({box->windowTitle(), box->text(), box->icon(), box->detailedText(), box->frameGeometry(),
                      screen ? screen->availableGeometry() : QRect()});
      box->done(QMessageBox::Ok);
    }
  });
  timer.start();
  action();
  timer.stop();
  return seen;
}

void WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& onModal) {
  QTimer timer;
  timer.setInterval(10);
  bool handled = false;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // Once set, `handled` stays set, so a later modal is never passed to `onModal`.
    if (handled) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      handled = true;
      onModal(modal);
    }
  });
  timer.start();
  action();
  timer.stop();
}

bool WithBezel(const std::function<void()>& action, const std::function<void(formBezel&)>& inBezel) {
  bool opened = false;
  WithModal(action, [&](QWidget* modal) {
    if (auto* bezel = qobject_cast<formBezel*>(modal)) {
      opened = true;
      inBezel(*bezel);
    }
    // Closed whether or not it was a bezel, so that the action can return.
    modal->close();
  });
  return opened;
}

}  // namespace vexa::test
