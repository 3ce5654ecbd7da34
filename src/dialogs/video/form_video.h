#pragma once
// The video dialog for the Direct3D / OpenGL renderer ("renderer.cfg").

#include "core/video/renderer_settings.h"
#include "widgets/config_dialog.h"

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace vexa {

// The Direct3D and OpenGL renderers' settings (window caption "Texture
// Filtering"). Built afresh at each opening (Show); Accept writes the file.
class formVideo : public ConfigDialog<formVideo, RendererSettings> {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: designed states, the lists' initial
  // choices, then the file that applies to the main window's selected game.
  explicit formVideo(const DialogContext& context);
  ~formVideo() override;

  // Controls, by their names; arrays are addressed by the controls' indexes
  // (Text1[1] and Label1[0..1] do not exist).
  std::array<QCheckBox*, 13> Check1{};
  std::array<DigitBox*, 4> Text1{};
  std::array<QLabel*, 4> Label1{};
  QComboBox* Combo1 = nullptr;
  QLabel* Label2 = nullptr;
  std::array<QPushButton*, 2> Option1{};
  QLabel* Label3 = nullptr;
  QComboBox* cmbFiltering = nullptr;
  QComboBox* cmbTextureType = nullptr;
  QComboBox* cmbCaching = nullptr;
  QComboBox* cmbTurnDisplay = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cmbBlending = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* cmbScanLines = nullptr;
  QPushButton* Command3 = nullptr;  // "Reset to Default"
  QPushButton* Command1 = nullptr;  // "Accept"
  QPushButton* Command2 = nullptr;  // "Cancel"
  QFrame* Frame1 = nullptr;

 private:
  void BuildControls();
  void LayOutControls();
  void BindFields();
  void ConnectHandlers();
  // Each list's designed item, chosen as the user would (its handler runs).
  void ChooseDesignedItems();
  void SelectColorDepth(int option);
  void ResetToDefault();

  void PrepareOpening() override;
  bool Save(const QString& path, const RendererSettings& settings, const QDateTime& now, QString* error) override;
};

}  // namespace vexa
