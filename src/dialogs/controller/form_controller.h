#pragma once
// The controller dialog ("controller.cfg"): the keys of both players' 21 slots,
// auto-fire per button, the plug-in's DirectX and Kaillera options, the layout
// presets, and the combo editor on a panel over the dialog's face.

#include "core/controller/controller_settings.h"
#include "dialogs/controller/combo_editor.h"
#include "widgets/config_dialog.h"

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace vexa {

class ClickLabel;
class KeyCapture;

// Built afresh at each opening (Show); Accept writes the file.
class formController : public ConfigDialog<formController, ControllerSettings> {
  Q_OBJECT

 public:
  // Builds the dialog and runs its opening: the keyboard layout for player 1,
  // then the file that applies to the selected game, then the plug-in's options.
  explicit formController(const DialogContext& context);
  ~formController() override;

  // The record as the dialog holds it: both players, the shown one's part,
  // the combo texts and "Use Kaillera" as their controls show them.
  ControllerSettings Settings() const override;
  // The whole record; the controls show its part of the current player.
  void ShowSettings(const ControllerSettings& settings) override;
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

  // The combo editor over the face; its controls are its own (frmCombos->btnAdd).
  ComboEditor* frmCombos = nullptr;

 private:
  void BuildFace(QWidget* face);
  void NameKeyControls();
  void BindFields();
  void ConnectHandlers();

  // Every key list filled anew; the slots get the current player's keyboard
  // layout, chosen as the user would choose it, and the combo editor's list
  // the last "null".
  void FillKeyLists();
  // "Use DirectX" and "Use Kaillera" by the plug-in's date and the Kaillera client.
  void SetPluginOptions();
  void SwitchPlayer(int player);
  void ApplyPreset(int index);
  void SoulEdge();
  void ShowComboEditor(bool show);
  // The keys the lists of slots 0 to 20 show.
  PlayerKeys ShownKeys() const;

  // The opening: the keyboard layout and a blank record before the file is
  // read over it; the plug-in's options after it.
  void PrepareOpening() override;
  ControllerSettings RecordToReadOver() const override { return {}; }
  void FinishOpening() override;
  // A combo definition that would cut the combos section short stops Accept.
  bool ReadyToSave(const ControllerSettings& settings) override;
  bool Save(const QString& path, const ControllerSettings& settings, const QDateTime& now, QString* error) override;

  // Both players' parts; the current player's, while shown, as it was last
  // shown (its controls hold the part the user has made of it since).
  ControllerSettings settings_;
  int currentPlayer_ = 0;
  // The rows of fields_ that show and take the current player's part.
  std::vector<FieldBinding<ControllerSettings>> playerFields_;
  QWidget* face_ = nullptr;
  QStackedLayout* pages_ = nullptr;
  std::unique_ptr<KeyCapture> capture_;
};

}  // namespace vexa
