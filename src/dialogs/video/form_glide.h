#pragma once
// The Glide dialog: the Glide renderer plug-in's settings ("glide_renderer.cfg"),
// with the five toggle-key lists.

#include "core/video/glide_renderer_settings.h"
#include "widgets/config_dialog.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace vexa {

// Built afresh at each opening (Show); Accept writes the file.
class formGlide : public ConfigDialog<formGlide, GlideRendererSettings> {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: designed states, the key lists, the
  // initial choices, then the file that applies to the main window's selected game.
  explicit formGlide(const DialogContext& context);
  ~formGlide() override;

  // Controls, by their names; arrays are addressed by the controls' indexes
  // (only Text1[6] and cmbKey[1..5] exist).
  std::array<QCheckBox*, 8> Check1{};
  QComboBox* cmbResolution = nullptr;
  QComboBox* cmbFiltering = nullptr;
  std::array<DigitBox*, 7> Text1{};
  QComboBox* cmbOffScreenDrawing = nullptr;  // hidden unless the file sets it
  QLabel* Label1 = nullptr;                  // "Toggle Keys:"
  std::array<QComboBox*, 6> cmbKey{};
  QPushButton* Command3 = nullptr;  // "Reset to Default"
  QPushButton* Command1 = nullptr;  // "Accept"
  QPushButton* Command2 = nullptr;  // "Cancel"
  QFrame* Frame1 = nullptr;

 private:
  void BuildControls();
  void LayOutControls();
  void BindFields();
  void ConnectHandlers();
  void ResetToDefault();

  void PrepareOpening() override;
  bool Save(const QString& path, const GlideRendererSettings& settings, const QDateTime& now,
            QString* error) override;
};

}  // namespace vexa
