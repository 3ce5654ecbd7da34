#pragma once
// The setup dialog: the emulator's general settings ("vexa.cfg") and the front
// end's own switches. The main window opens it from its Setup command, and at
// start-up, after a release change, builds it without showing it and runs its
// Accept so that "vexa.cfg" gets the new release's lines.

#include "widgets/dialog_context.h"
#include "widgets/dialog_controls.h"
#include "core/settings/emulator_settings.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace vexa {

class formConfig : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog in its designed state, then runs the opening steps: the
  // options of the release, the chosen file, the host's switches and the
  // settings. It opens over `context.Owner`; `context.Settings` must be set.
  formConfig(const DialogContext& context, SetupHost& host);
  ~formConfig() override;

  // Accept: writes "vexa.cfg" (and the per-game copy), saves the front end's
  // settings and switches, and closes. When the file cannot be written nothing
  // else is applied and false is returned; a message box says why unless
  // `silent`, and the dialog stays open.
  bool Accept(bool silent = false);

  // "Reset to Default"'s presets: 0 "Use Default Settings", 1 "Strider 2 (USA) Settings".
  void ApplyPreset(int index);

  // Lets the user pick a folder; empty when cancelled or not a file-system folder.
  QString BrowseFolder(const QString& prompt);

  // The record as the controls show it, and the controls set from a record.
  EmulatorSettings TakeSettings() const;
  void ShowSettings(const EmulatorSettings& s);

  // Controls, named as the tests know them. Text1 only has the indices 2, 4, 8, 11.
  std::array<QCheckBox*, 16> Check1{};
  std::array<DigitBox*, 12> Text1{};
  QCheckBox* Check2 = nullptr;  // "&List Only Available Roms"
  QCheckBox* Check3 = nullptr;  // "Auto Start Trainer"
  QCheckBox* chkJoystick = nullptr;  // "Use Joystick in the Front End"
  QLabel* Label1 = nullptr;
  QLineEdit* txtPath = nullptr;
  QPushButton* Command3 = nullptr;  // "..."
  QPushButton* btnVideo = nullptr;
  QPushButton* btnController = nullptr;
  QPushButton* Command4 = nullptr;  // "Reset to Default"
  QPushButton* Command1 = nullptr;  // "Accept"
  QPushButton* Command2 = nullptr;  // "Cancel"
  QMenu* mnuDefaults = nullptr;
  std::array<QAction*, 2> mnuDefault{};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BindControls();
  void Open();
  void ResetToDefault();
  void PickRomsFolder();
  void SetTabOrder();

  DialogContext context_;
  SetupHost& host_;
  QString appPath_;
  QGridLayout* columns_ = nullptr;
  std::vector<FieldBinding<EmulatorSettings>> fields_;
};

}  // namespace vexa
