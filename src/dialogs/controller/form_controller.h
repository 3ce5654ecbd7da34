#pragma once
// The controller dialog ("controller.cfg"): the keys of both players' 21 slots,
// auto-fire per button, the plug-in's DirectX and Kaillera options, the layout
// presets, and the combo editor on a panel over the dialog's face.

#include "core/controller/controller_settings.h"
#include "dialogs/controller/combo_editor.h"
#include "widgets/dialog_context.h"
#include "widgets/dialog_controls.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedLayout;

namespace vexa {

class ClickLabel;
class KeyCapture;

class formController : public QDialog {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: the keyboard layout for player 1,
  // then the file that applies to the selected game, then the plug-in's options.
  explicit formController(const DialogContext& context);
  ~formController() override;

  // Opens the dialog modally over the main window and discards it on closing.
  static void Show(const DialogContext& context);

  // The record as the dialog holds it: both players, with the combo texts and
  // "Use Kaillera" as their controls show them.
  ControllerSettings Settings() const;
  // The player the controls show: 0 (player 1) or 1 (player 2).
  int CurrentPlayer() const { return currentPlayer_; }

  // Press to assign (see KeyCapture): key list `list` (0 to 21) waits for the
  // next fresh press of a key or a pad button, which becomes its entry.
  void StartCapture(int list);
  // The list waiting for a press; -1 when none is.
  int CapturingList() const;

  // Controls of the face. lblKey only has the indices 0 to 4 and 7; cmbKey(21)
  // is the combo editor's key list.
  std::array<QLabel*, 8> lblKey{};
  std::array<QComboBox*, 22> cmbKey{};
  std::array<QPushButton*, 13> Check1{};  // toggle buttons: auto-fire of btn1 to btn13
  std::array<ClickLabel*, 13> lblAuto{};
  QCheckBox* chkAutoFire = nullptr;
  QCheckBox* chkDirectX = nullptr;
  TwoStateCheckBox* chkKaillera = nullptr;
  std::array<QPushButton*, 2> optPlayer{};
  QLabel* Label5 = nullptr;
  std::array<QPushButton*, 5> btnDefault{};
  QPushButton* btnSoulEdge = nullptr;
  QPushButton* btnCombos = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnClose = nullptr;
  std::array<ClickLabel*, 1> lblCredits{};

  // The combo editor, and its controls under the dialog's names for them.
  ComboEditor* frmCombos = nullptr;
  QLabel* Label4 = nullptr;
  QPlainTextEdit* txtCombos = nullptr;
  QPushButton* btnComboHlp = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* cmbPlayer = nullptr;
  QComboBox* cmbCID = nullptr;
  QPushButton* btnAdd = nullptr;
  QLabel* Label1 = nullptr;
  std::array<QPlainTextEdit*, 2> txtCombo{};
  QLabel* Label2 = nullptr;
  QPushButton* btnBack = nullptr;

 private:
  void BuildFace(QWidget* face);
  void BuildComboEditor();
  void NameKeyControls();
  void BindFields();
  void ConnectHandlers();
  void Open();

  // Every key list filled anew; the slots get the current player's keyboard
  // layout, stored as the user's choice would be, and the combo editor's list
  // the last "null".
  void FillKeyLists();
  void LoadControllerCfg();
  // "Use DirectX" and "Use Kaillera" by the plug-in's date and the Kaillera client.
  void SetPluginOptions();
  void SwitchPlayer(int player);
  void ShowAutoFire();
  void ClickAutoFire(int button, bool on);
  void ApplyPreset(int index);
  void SoulEdge();
  void ShowComboEditor(bool show);
  void AcceptSettings();
  // The keys the lists of slots 0 to 20 show.
  PlayerKeys ShownKeys() const;

  DialogContext context_;
  ControllerSettings settings_;
  int currentPlayer_ = 0;  // -1 while a file that was read is not shown yet
  QWidget* face_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  std::vector<FieldBinding<ControllerSettings>> fields_;
  std::unique_ptr<KeyCapture> capture_;
};

}  // namespace vexa
