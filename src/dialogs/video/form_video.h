#pragma once
// The video dialog for the Direct3D / OpenGL renderer ("renderer.cfg").

#include "widgets/dialog_context.h"
#include "widgets/dialog_controls.h"
#include "core/video/renderer_settings.h"

#include <QDialog>

#include <array>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace vexa {


// The Direct3D and OpenGL renderers' settings (window caption "Texture
// Filtering"). Built afresh at each opening; Accept writes the file.
class formVideo : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: designed states, the lists' initial
  // choices, then the file that applies to the main window's selected game.
  explicit formVideo(const DialogContext& context);
  ~formVideo() override;

  // Opens the dialog modally over the main window and discards it on closing.
  static void Show(const DialogContext& context);

  // The record as the controls show it, and the controls set from a record.
  RendererSettings Settings() const;
  void ShowSettings(const RendererSettings& settings);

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
  void Open();
  void SelectColorDepth(int option);
  void ResetToDefault();
  void AcceptSettings();

  DialogContext context_;
  std::vector<FieldBinding<RendererSettings>> fields_;
};

}  // namespace vexa
