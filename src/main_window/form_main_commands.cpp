// The main window's commands: the setup, video and controller dialogs from the
// menus and the Setup button, and the setup dialog's hidden run after a release
// change.
#include "main_window/form_main.h"

#include "common/files.h"
#include "dialogs/controller/form_controller.h"
#include "dialogs/settings/form_config.h"
#include "dialogs/video/form_glide.h"
#include "dialogs/video/form_video.h"
#include "widgets/pad_navigation.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace vexa {

namespace {

// The Setup button's right click: a press of the right button, with the
// keyboard modifiers held at that moment.
class RightPress : public QObject {
 public:
  RightPress(QWidget* button, std::function<void(Qt::KeyboardModifiers)> action)
      : QObject(button), action_(std::move(action)) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() == Qt::RightButton && static_cast<QWidget*>(watched)->isEnabled()) {
        action_(press->modifiers());
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(Qt::KeyboardModifiers)> action_;
};

}  // namespace

void formMain::ConnectCommands() {
  connect(btnSetup, &QPushButton::clicked, this, &formMain::ShowSetupDialog);
  new RightPress(btnSetup, [this](Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
      ShowControllerDialog();
    } else {
      ShowVideoDialog();
    }
  });
  connect(mnuOptionsVideo, &QAction::triggered, this, [this] { ShowVideoDialog(); });
  connect(mnuController, &QAction::triggered, this, [this] { ShowControllerDialog(); });
  connect(mnuOptionsSetup, &QAction::triggered, this, &formMain::ShowSetupDialog);
}

void formMain::ShowSetupDialog() {
  FollowStoredSwitches();  // shows what the other program saved since
  {
    formConfig dialog(Context(), *this);
    dialog.exec();
  }
  // The roms folder or the filter may have changed, Accepted or not. The game
  // that was selected stays selected when it is still listed, so that the next
  // edit is not silently made to another game's copy.
  const QString entry = SelectedEntryText();
  const int row = cmbGames->currentRow();
  LoadGameList();
  if (!entry.isEmpty()) {
    if (row < cmbGames->count() && cmbGames->item(row)->text() == entry) {
      cmbGames->setCurrentRow(row);
    } else if (const auto same = cmbGames->findItems(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
               !same.isEmpty()) {
      cmbGames->setCurrentItem(same.first());
    }
  }
  // A list that was empty at start-up may have games now, and the other way round.
  const bool games = cmbGames->count() > 0;
  cmbGames->setEnabled(games);
  Command1->setEnabled(games && FileExists(emulatorPath_));
}

void formMain::ShowVideoDialog() {
  // The dialog of the renderer that is selected.
  if (Option3->isChecked()) {
    formGlide::Show(Context());
  } else {
    formVideo::Show(Context());
  }
}

void formMain::ShowControllerDialog() {
  formController::Show(Context());
}

void formMain::RewriteEmulatorConfigForRelease() {
  // The setup dialog, never shown: its opening reads the old file, its Accept
  // writes the new release's lines. Nothing is reported from here.
  formConfig dialog(Context(), *this);
  dialog.Accept(/*silent=*/true);
}

DialogContext formMain::Context(QWidget* owner) const {
  DialogContext context;
  context.Owner = owner ? owner : const_cast<formMain*>(this);
  context.AppPath = AppPath;
  context.VexaVer = VexaVer;
  context.EntryText = SelectedEntryText();
  context.Switches = switches_;
  context.Icon = windowIcon();
  context.Settings = &settings_;
  context.Shell = &platform_;
  context.Pads = pad_->joysticks();
  return context;
}

FrontEndSwitches formMain::Switches() const { return switches_; }

void formMain::SetSwitches(const FrontEndSwitches& switches) {
  switches_ = switches;
  UpdateJoystickReading();
}

}  // namespace vexa
