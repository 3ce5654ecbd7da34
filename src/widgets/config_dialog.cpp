/*
 * Sets up the configuration dialogs' window, chooses the file they read and writes the main file
 * on Accept, then refreshes the per-game copy. Unread or unwritable files are reported in message
 * boxes titled with the program's name. SetUpConfigDialog centres the dialog first, then
 * KeepOnScreen moves it back only as far as the screen requires.
 */
#include "widgets/config_dialog.h"

#include "common/names.h"

#include <QDialog>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace vexa {

namespace {

// Centred on a main window near the top of the screen, a tall dialog would put
// its title bar out of reach.
void KeepOnScreen(QWidget* dialog, const QWidget* owner) {
  const QScreen* screen = owner ? owner->screen() : dialog->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The std::max keeps the upper bound at or above the lower one, as std::clamp requires, when the
  // dialog is wider than the screen. Example: a screen spanning x 0..1919 and a 600-wide dialog at
  // x 1500 give an upper bound of 1320, so the dialog moves to 1320.
  dialog->move(std::clamp(dialog->x(), area.left(), std::max(area.left(), area.right() + 1 - dialog->width())),
               std::clamp(dialog->y(), area.top(), std::max(area.top(), area.bottom() + 1 - dialog->height())));
}

}  // namespace

void SetUpConfigDialog(QDialog* dialog, QWidget* owner, const QIcon& icon) {
  if (!icon.isNull()) dialog->setWindowIcon(icon);
  dialog->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->adjustSize();
  // Each dimension takes the larger of the hint and the adjusted size.
  dialog->setFixedSize(dialog->sizeHint().expandedTo(dialog->size()));
  if (owner) {
    const QRect frame = owner->window()->frameGeometry();
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
  KeepOnScreen(dialog, owner);
}

QString ConfigFileToRead(const DialogContext& context, ConfigFile file) {
  return ChooseFileToRead(context.AppPath, context.EntryText, context.Switches.UseGameSetting != 0, file);
}

bool SaveConfigFile(QWidget* dialog, const DialogContext& context, ConfigFile file,
                    const std::function<bool(const QString& path, QString* error)>& save, bool silent) {
  const QString path = MainFilePath(context.AppPath, file);
  QString error;
  if (!save(path, &error)) {
    if (!silent) {
      QMessageBox::information(dialog, QString(kProgramTitle),
                               QStringLiteral("The file '%1' could not be written:\n%2").arg(path, error));
    }
    return false;
  }
  // This runs only after a successful write, so a failed save leaves the per-game copy untouched.
  RefreshPerGameCopy(context.AppPath, context.EntryText, context.Switches.UseGameSetting != 0, file);
  return true;
}

void SayFileUnread(QWidget* dialog, const QString& path) {
  QMessageBox::information(dialog, QString(kProgramTitle),
                           QStringLiteral("The file '%1' could not be read, so the settings shown are not its own.")
                               .arg(path));
}

}  // namespace vexa
