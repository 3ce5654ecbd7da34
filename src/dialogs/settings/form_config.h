#pragma once
// The setup dialog: the emulator's general settings ("vexa.cfg") and the front
// end's own switches. The main window opens it from its Setup command, and at
// start-up, after a release change, builds it without showing it and runs its
// Accept so that "vexa.cfg" gets the new release's lines.

#include "core/frontend/frontend_settings.h"
#include "core/settings/emulator_settings.h"
#include "widgets/config_dialog.h"

#include <QString>

#include <array>
#include <vector>

class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace vexa {

class formConfig : public ConfigDialog<formConfig, EmulatorSettings> {
  Q_OBJECT

 public:
  // Builds the dialog in its designed state, then runs the opening steps: the
  // options of the release, the chosen file, the host's switches and the
  // settings. It opens over `context.Owner`; `context.Settings` must be set.
  // Accept writes "vexa.cfg" (and the per-game copy), then saves the front
  // end's settings and switches.
  formConfig(const DialogContext& context, SetupHost& host);
  ~formConfig() override;

  // "Reset to Default"'s presets: 0 "Use Default Settings", 1 "Strider 2 (USA) Settings".
  void ApplyPreset(int index);

  // Lets the user pick a folder; empty when cancelled or not a file-system folder.
  QString BrowseFolder(const QString& prompt);

  // Controls, named as the tests know them. Text1 only has the indices 2, 4, 8, 11;
  // Check1(13) to Check1(15) and chkJoystick are boxes of the front end's switches.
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
  void ResetToDefault();
  void PickRomsFolder();
  void SetTabOrder();

  // The release's options before the file is read; the host's switches and the
  // front end's settings after it.
  void PrepareOpening() override;
  void FinishOpening() override;
  bool Save(const QString& path, const EmulatorSettings& s, const QDateTime& now, QString* error) override;
  void AfterSaving(bool silent) override;

  SetupHost& host_;
  // The front end's switches: a box each, in the order declared, and their table.
  std::array<QCheckBox*, std::size(kFrontEndSwitches)> switchBoxes_{};
  std::vector<FieldBinding<FrontEndSwitches>> switchFields_;
  QString appPath_;
  QGridLayout* columns_ = nullptr;
};

}  // namespace vexa
