#pragma once
// What a dialog (and the bezel window) needs of the front end, handed in by
// whoever opens it. The dialogs never see the main window itself.

#include "core/frontend/frontend_settings.h"

#include <QIcon>
#include <QString>

class QWidget;

namespace vexa {

class Joysticks;
class Platform;
class SettingsStore;

struct DialogContext {
  QWidget* Owner = nullptr;   // the window the dialog opens over, modally
  QString AppPath;            // the emulator folder, ending in the folder separator
  QString VexaVer;            // the emulator release
  QString EntryText;          // the selected game's list line; empty when none is selected
  FrontEndSwitches Switches;  // as the front end has them when the dialog opens
  QIcon Icon;
  SettingsStore* Settings = nullptr;  // the front end's own settings
  Platform* Shell = nullptr;          // opening addresses, finding other programs' windows
  Joysticks* Pads = nullptr;          // the joysticks; null where there are none to read
};

// What the setup dialog asks of the window that opened it: its switches, and the
// two dialogs its "Video" and "Controller" buttons open.
class SetupHost {
 public:
  virtual ~SetupHost() = default;
  virtual FrontEndSwitches Switches() const = 0;
  virtual void SetSwitches(const FrontEndSwitches& switches) = 0;
  virtual void ShowVideoDialog() = 0;
  virtual void ShowControllerDialog() = 0;
};

}  // namespace vexa
