#pragma once
// What the three configuration dialogs (and the controller dialog) share: the
// window's kind and place, the file each one reads, and Accept's write of the
// main file followed by the per-game copy.

#include "core/launcher/config_set.h"
#include "widgets/dialog_context.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace vexa {

// A fixed-size tool window, modal over its owner and centred on it, then moved
// as far as needed to lie wholly on the owner's screen (its top-left corner
// stays on the screen when the dialog is larger than it). It carries the front
// end's icon when the context has one.
void SetUpConfigDialog(QDialog* dialog, QWidget* owner, const QIcon& icon = {});

// The file the dialog reads for the selected game.
QString ConfigFileToRead(const DialogContext& context, ConfigFile file);

// Accept: `save` writes the main file at the path it is given (false and the
// system's reason on failure). On failure a message box over `dialog` names the
// file and the reason, unless `silent`; the old file stays as it was and false is
// returned so the dialog stays open. On success, with per-game settings on, the
// main file is copied over the selected game's copy.
bool SaveConfigFile(QWidget* dialog, const DialogContext& context, ConfigFile file,
                    const std::function<bool(const QString& path, QString* error)>& save, bool silent = false);

}  // namespace vexa
