#pragma once
// Message boxes and dialogs opened modally during a test are closed by a timer,
// so the test drives the real window without a person at the keyboard.

#include <QMessageBox>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace vexa {
class formBezel;
}

namespace vexa::test {

struct SeenMessage {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString detailedText;
  QRect frame;       // where the box stood, frame included
  QRect screenArea;  // the available area of its screen
};

// Runs `action`; every message box that opens meanwhile is recorded and closed.
std::vector<SeenMessage> CloseMessageBoxes(const std::function<void()>& action);

// Runs `action`; the first modal widget that opens meanwhile is handed to
// `onModal` (which must close it, e.g. with a key click), then the action goes on.
void WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& onModal);

// Runs `action` (Play with the bezel on); the bezel that opens meanwhile is
// handed to `inBezel` and closed afterwards, should it still be open. False
// when what opened was no bezel (it is closed unseen) or nothing opened.
bool WithBezel(const std::function<void()>& action, const std::function<void(formBezel&)>& inBezel);

}  // namespace vexa::test
