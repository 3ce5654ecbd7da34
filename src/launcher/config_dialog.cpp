/*
 * Shared helpers for the settings dialogs: setting a dialog's window flags, size and position,
 * choosing which file to read for the selected game, and writing the main file before refreshing
 * the per-game copy.
 */
#include "launcher/config_dialog.h"

#include "common/names.h"
#include "launcher/form_main.h"

#include <QDialog>
#include <QMessageBox>

namespace vexa {

void SetUpConfigDialog(QDialog* dialog, QWidget* owner) {
  dialog->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->adjustSize();
  // The fixed size is at least the layout's size hint, so a dialog cannot shrink below what its
  // controls need.
  dialog->setFixedSize(dialog->sizeHint().expandedTo(dialog->size()));
  if (owner) {
    const QRect frame = owner->window()->frameGeometry();
    // Centres the dialog on the owner's top-level frame.
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
  }
}

QString ConfigFileToRead(const formMain& main, ConfigFile file) {
  return ChooseFileToRead(main.AppPath, main.SelectedEntryText(), main.UseGameSetting != 0, file);
}

bool SaveConfigFile(QWidget* dialog, const formMain& main, ConfigFile file,
                    const std::function<bool(const QString& path, QString* error)>& save, bool silent) {
  const QString path = MainFilePath(main.AppPath, file);
  QString error;
  if (!save(path, &error)) {
    if (!silent) {
      QMessageBox::information(dialog, QString(kProgramTitle),
                               QStringLiteral("The file '%1' could not be written:\n%2").arg(path, error));
    }
    return false;
  }
  // The per-game copy is refreshed only after the main file is written; a failed save returns
  // before reaching this line.
  RefreshPerGameCopy(main.AppPath, main.SelectedEntryText(), main.UseGameSetting != 0, file);
  return true;
}

}  // namespace vexa
