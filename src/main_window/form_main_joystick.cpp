// The main window driven by a joystick: the directions move through the game
// list, button 1 (or a game pad's A) plays the selected game. Reading the
// joysticks and repeating a held direction is the pad navigation's; what a
// move does to the list is the window's.
#include "main_window/form_main.h"

#include "widgets/pad_navigation.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace vexa {

void formMain::ConnectPad() {
  pad_ = std::make_unique<PadNavigation>(PadNavigation::Window{
      // Only the window itself is driven: not while a dialog, a message box or
      // the bezel is open over it, nor while a game is being started.
      .takesPresses = [this] {
        return !launching_ && !cabinetShown_ && isEnabled() && !QApplication::activeModalWidget();
      },
      .step = [this](int direction) { return PadStep(direction); },
      .play = [this] { Command1->click(); },  // does nothing while "Play" is disabled
  });
}

void formMain::SetJoysticks(Joysticks* joysticks) { pad_->SetJoysticks(joysticks); }

void formMain::UpdateJoystickReading() { pad_->SetOn(UseJoystick != 0); }

bool formMain::PadStep(int direction) {
  const int count = cmbGames->count();
  if (count == 0 || !cmbGames->isEnabled()) return true;
  if (launching_ || QApplication::activeModalWidget()) return false;
  // Left and right turn a page, as Page Up and Page Down do in the list.
  const int rowHeight = std::max(cmbGames->sizeHintForRow(0), 1);
  const int page = std::max(cmbGames->viewport()->height() / rowHeight - 1, 1);
  const int steps[] = {-1, -page, page, 1};
  const int row = std::clamp(cmbGames->currentRow() + steps[direction], 0, count - 1);
  if (row != cmbGames->currentRow()) cmbGames->setCurrentRow(row);
  return true;
}

}  // namespace vexa
